/* Debian's libfdt has a stack protector, which finds its guard through a GOT slot that the linker
 * makes and fills with a link-time address. Nothing relocates the image, so we fill it again. */
#include "support/assembly.inc"

        .text

/* Changes r0 and r1. */
function libfdt_bind_stack_guard
        address_of r0, __stack_chk_guard
        ldr     r1, 2f
1:      str     r0, [pc, r1]
        bx      lr
2:      .word   __stack_chk_guard(GOT_PREL) + (2b - (1b + 8))
end_function libfdt_bind_stack_guard

/* There is no entropy this early. A runaway string copy stops at these bytes, so it cannot write
 * them back. */
        .section .rodata
        .balign 4
exported __stack_chk_guard
        .byte   0, '\r', '\n', 0xff
