/* A UEFI application that begins at uefi_image_entry, behind the image's own PE headers. */
ENTRY(uefi_image_entry)

SECTIONS
{
    .header 0 : { KEEP(*(.header)) }
    .text 0x1000 : { *(.text .text.* .rodata .rodata.*) }
    .data ALIGN(0x1000) : {
        LONG(0)
        *(.data .data.*)
        . = 0x200;
    }

    /DISCARD/ : { *(.ARM.exidx* .ARM.extab* .note.*) }
}

boot_text_start = ADDR(.text);
boot_data_start = ADDR(.data);
boot_text_size = boot_data_start - boot_text_start;
boot_data_size_in_memory = SIZEOF(.data);
boot_size_in_memory = boot_data_start + SIZEOF(.data);

/* No legacy boot loader will look. */
boot_legacy_entry = boot_text_start;
boot_image_end = 0;
boot_ext_table = 0;
