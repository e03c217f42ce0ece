/* Gives the baseline a stack, and the floating-point registers that its library may use. */
#include "support/assembly.inc"
#include "support/cp15.inc"

#define CPACR 0, c1, c0, 2

        .arch   armv7-a
        .fpu    vfpv3-d16
        .section .start, "ax"

exported start
        adr     sp, start
        mov     r0, #0xf << 20          /* full access to CP10 and CP11 */
        cp15_write CPACR, r0
        isb
        mov     r0, #1 << 30            /* EN */
        vmsr    fpexc, r0
        b       run_baseline
