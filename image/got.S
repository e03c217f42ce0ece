/* The link-time values of boot_got. image/got.h gives their types, in the same order. */
#include "support/assembly.inc"

        .section .boot_got, "aw"
        .balign 4

exported boot_got
        .long   boot_payload_size + 4
        .long   boot_heap_next
        .long   boot_payload
        .long   boot_heap_live_count
        .long   xzd_crc32_table
        .long   boot_heap_end
        .long   boot_halt
        .long   spare_words
        .long   spare_words + 4
        .long   boot_heap_start
exported boot_got_end

        .bss
        .balign 4
spare_words:
        .space  8
