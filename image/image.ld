/* The file, which is also the image in memory. It goes through the C preprocessor first. */
#include "image/layout.h"

ENTRY(boot_image_header)

SECTIONS
{
    .header 0 : { KEEP(*(.header)) }

    .text ALIGN(boot_pe_section_alignment) : {
        boot_text_start = .;
        *(.boot.road)
        *(.boot.cache_dispatch)
        *(.boot.cache_sync)
        boot_cache_sync_end = .;
        *(.boot.cache_disable)
        *(.boot.hyp)
        *(.boot.uefi_handover)
        boot_mmu_off_code_end = .;
        *(.boot.cache_enable)
        *(.text .text.*)
        *(.ext_table)
        *(.rodata .rodata.*)
        KEEP(*(.payload))
    }

    /* The stub runs before the BSS is cleared, so its variables are here, zero or not. */
    .data ALIGN(boot_pe_section_alignment) : {
        boot_data_start = .;
        *(.boot_got)
        *(.got.plt)
        linker_got_start = .;
        *(.got)
        linker_got_end = .;
        *(.data .data.*)
        . = ALIGN(boot_pe_file_alignment);
        boot_image_end = .;
    }

    .bss : {
        boot_bss_start = .;
        *(.bss .bss.*)
        boot_bss_end = .;
        . += boot_stack_size;
        boot_stack_top = .;
        . += boot_heap_size;
        . = ALIGN(boot_pe_file_alignment);
        boot_size_in_memory = .;
    }

    /DISCARD/ : { *(.ARM.exidx* .ARM.extab* .note.*) }
}

boot_text_size = boot_data_start - boot_text_start;
boot_data_size_in_memory = boot_size_in_memory - boot_data_start;

ASSERT(boot_legacy_entry == 0x1000,
       "boot_legacy_entry must be the first byte of .text, at 0x1000. Keep it first in start.S.")

ASSERT(boot_check_overlap < boot_relocate_self && boot_relocate_self < boot_fix_got &&
       boot_fix_got < boot_clear_bss && boot_clear_bss < boot_decompress_and_enter,
       "The kernel may overwrite all below boot_fix_got. Keep the steps of start.S in order.")

ASSERT(boot_cache_sync_end - boot_fix_got <= boot_relocation_gap - boot_relocation_alignment,
       "The relocated copy could overwrite boot_sync_caches before it runs. Move code behind it.")

ASSERT(boot_hyp_stub_vectors % 32 == 0 && boot_hyp_exit_vectors % 32 == 0 &&
       boot_mmu_switch_block % 32 == 0,
       "The HYP vectors and the MMU switch must be 32-byte aligned. Restore their .balign.")

ASSERT(boot_got == boot_data_start && boot_got_end - boot_got == 10 * 4,
       "boot_got must be the first ten words of .data. Keep got.S and got.h in step.")

ASSERT(linker_got_end - linker_got_start <= 4,
       "Only libfdt's stack guard may have a GOT slot. Make the other symbol hidden.")

ASSERT(boot_image_end - boot_data_start == boot_pe_file_alignment,
       "The stored part of .data has outgrown its 0x200 bytes. Make a variable constant or local.")

ASSERT(boot_bss_end - boot_bss_start == 0x418,
       "The BSS is for the heap's words and the CRC table only. Put the new variable in .data.")
