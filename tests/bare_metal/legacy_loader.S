/* A legacy boot loader that enters an image in any mode, with alignment checks on, and that answers
 * the Angel request for supervisor mode. A test writes its orders behind the first word. */
#include "support/assembly.inc"
#include "support/cp15.inc"

#define VBAR 0, c12, c0, 0

        .arch   armv7ve
        .section .start, "ax"

exported start
        b       1f
orders: .space  4 * 4                   /* the image, the CPSR, r1 and r2 */

1:      adr     r0, vectors
        cp15_write VBAR, r0
        cp15_read r0, SCTLR
        orr     r0, r0, #SCTLR_A
        cp15_write SCTLR, r0

        adr     r0, orders
        ldm     r0, {r4-r7}
        mov     r0, #-1                 /* Not for the kernel. */
        mov     r1, r6
        mov     r2, r7
        msr     spsr_cxsf, r5
        mov     lr, r4

        mrs     r3, cpsr
        and     r3, r3, #PSR_MODE_MASK
        cmp     r3, #PSR_MODE_HYP
        movsne  pc, lr
        msr     elr_hyp, lr
        eret

        .balign 32
vectors:
        b       .
        b       .
        b       supervisor_call
        .rept   5
        b       .
        .endr

/* Returns without leaving SVC mode, to this one request only. A monitor may change r1 and r2. */
supervisor_call:
        ldr     r1, [lr, #-4]
        ubfx    r1, r1, #0, #24
        load_constant r2, 0x123456
        cmp     r1, r2
        cmpeq   r0, #0x17
        bxeq    lr
        b       .
