/* The first page of the file: one header for legacy boot loaders and one for UEFI firmware. The
 * image is linked at 0 and is its own memory image, so every address here is a file offset too. */
#include "image/layout.h"
#include "support/assembly.inc"

        .section .header, "ax"

exported boot_image_header
        .rept   2
        eor     r5, r5, #0x4d000                /* Begins with "MZ", and twice it does nothing. */
        .endr
        .rept   6
        mov     r0, r0
        .endr
        b       boot_legacy_entry               /* entry_branch */
        .long   0x016f2818                      /* image_magic */
        .long   0                               /* load_address: anywhere */
        .long   boot_image_end                  /* image_end */
        .long   0x04030201                      /* endian_flag */
        .long   0x45454545                      /* ext_magic */
        .long   boot_ext_table                  /* ext_table_offset */
        .long   pe_header - boot_image_header   /* pe_header_offset */

/* Field names are those of the PE format. There are no base relocations, but the image does not
 * say that they were stripped, so a firmware may load it anywhere. */
IMAGE_FILE_MACHINE_THUMB        = 0x01c2        /* UEFI's name for any 32-bit ARM code */
IMAGE_FILE_EXECUTABLE_IMAGE     = 0x0002
IMAGE_FILE_LINE_NUMS_STRIPPED   = 0x0004
IMAGE_FILE_32BIT_MACHINE        = 0x0100
IMAGE_FILE_DEBUG_STRIPPED       = 0x0200
IMAGE_SUBSYSTEM_EFI_APPLICATION = 10
IMAGE_SCN_CNT_CODE              = 0x00000020
IMAGE_SCN_CNT_INITIALIZED_DATA  = 0x00000040
IMAGE_SCN_MEM_EXECUTE           = 0x20000000
IMAGE_SCN_MEM_READ              = 0x40000000
IMAGE_SCN_MEM_WRITE             = 0x80000000

data_directories = 6                            /* up to the base relocations, all empty */

pe_header:
        .ascii  "PE\0\0"
        .short  IMAGE_FILE_MACHINE_THUMB        /* Machine */
        .short  2                               /* NumberOfSections */
        .long   0                               /* TimeDateStamp */
        .long   0, 0                            /* PointerToSymbolTable, NumberOfSymbols */
        .short  section_table - optional_header /* SizeOfOptionalHeader */
        .short  IMAGE_FILE_EXECUTABLE_IMAGE | IMAGE_FILE_LINE_NUMS_STRIPPED | \
                IMAGE_FILE_32BIT_MACHINE | IMAGE_FILE_DEBUG_STRIPPED

optional_header:
        .short  0x10b                           /* Magic: PE32 */
        .byte   2, 0x14                         /* MajorLinkerVersion, MinorLinkerVersion */
        .long   boot_text_size                  /* SizeOfCode */
        .long   boot_data_size_in_memory        /* SizeOfInitializedData */
        .long   0                               /* SizeOfUninitializedData */
        .long   uefi_image_entry                /* AddressOfEntryPoint */
        .long   boot_text_start                 /* BaseOfCode */
        .long   boot_data_start                 /* BaseOfData */
        .long   0                               /* ImageBase */
        .long   boot_pe_section_alignment       /* SectionAlignment */
        .long   boot_pe_file_alignment          /* FileAlignment */
        .short  0, 0                            /* Major and MinorOperatingSystemVersion */
        .short  3, 0                            /* Major and MinorImageVersion */
        .short  0, 0                            /* Major and MinorSubsystemVersion */
        .long   0                               /* Win32VersionValue */
        .long   boot_size_in_memory             /* SizeOfImage */
        .long   boot_text_start                 /* SizeOfHeaders */
        .long   0                               /* CheckSum */
        .short  IMAGE_SUBSYSTEM_EFI_APPLICATION /* Subsystem */
        .short  0                               /* DllCharacteristics */
        .long   0, 0, 0, 0                      /* SizeOfStack and SizeOfHeap, Reserve and Commit */
        .long   0                               /* LoaderFlags */
        .long   data_directories                /* NumberOfRvaAndSizes */
        .space  data_directories * 8

.macro pe_section name, start, size_in_file, size_in_memory, characteristics:vararg
1:      .ascii  "\name"                         /* Name */
        .org    1b + 8
        .long   \size_in_memory, \start         /* VirtualSize, VirtualAddress */
        .long   \size_in_file, \start           /* SizeOfRawData, PointerToRawData */
        .long   0, 0                            /* PointerToRelocations, PointerToLinenumbers */
        .short  0, 0                            /* NumberOfRelocations, NumberOfLinenumbers */
        .long   \characteristics
.endm

section_table:
        pe_section .text, boot_text_start, boot_text_size, boot_text_size, \
                IMAGE_SCN_CNT_CODE | IMAGE_SCN_MEM_EXECUTE | IMAGE_SCN_MEM_READ
        pe_section .data, boot_data_start, boot_pe_file_alignment, boot_data_size_in_memory, \
                IMAGE_SCN_CNT_INITIALIZED_DATA | IMAGE_SCN_MEM_READ | IMAGE_SCN_MEM_WRITE

        .long   0xe320f000, 0xe320f000          /* filler: two NOPs */
