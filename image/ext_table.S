/* Tells a boot loader how much memory the boot will take. Each record begins with its length in
 * words, and a length of 0 ends the table. The image itself never reads it. */
#include "image/layout.h"
#include "support/assembly.inc"

        .section .ext_table, "a"
        .balign 4

exported boot_ext_table
boot_ext_size_record:
        .long   (1f - boot_ext_size_record) / 4 /* length_words */
        .ascii  "KLSZ"                          /* tag */
        .long   boot_payload_size               /* size_word_offset */
        .long   boot_zero_fill_value            /* kernel_zero_fill_size */
        .long   boot_kernel_offset              /* kernel_ram_offset */
        .long   boot_heap_size                  /* heap_size */
1:      .long   0
