/* The demo kernel reports the state that it was entered in and ends the run. It runs at any
 * address. */
#include "support/assembly.inc"
#include "support/cp15.inc"

        .section .start, "ax"

exported start
        b       1f
size:   .long   program_size            /* Whoever appends data writes the new size here. */

1:      adr     r3, start
        mov     sp, r3                  /* The loader's page table has served its purpose. */
        ldr     r4, size
        mrs     r5, cpsr
        and     r6, r5, #PSR_MODE_MASK
        cmp     r6, #PSR_MODE_HYP
        cp15_read r6, SCTLR
        bne     2f
        cp15_read r6, HSCTLR

2:      push    {r0-r7}                 /* entry_state, and a word that keeps sp aligned */
        mov     r0, sp
        b       demo_main
