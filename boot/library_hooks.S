/* Where the two libraries in the image go when they cannot go on. */
#include "support/assembly.inc"

        .text

/* libgcc's own would return, and the division with it. */
function __aeabi_idiv0
        b       boot_report_division_by_zero
end_function __aeabi_idiv0

/* libfdt's stack protector. */
function __stack_chk_fail
        b       boot_report_buffer_overflow
end_function __stack_chk_fail
