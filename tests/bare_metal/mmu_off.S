/* A UEFI application that turns the MMU and the data cache off and returns, so that the next one
 * starts without them. It cleans nothing: QEMU has no caches. */
#include "support/assembly.inc"
#include "support/cp15.inc"

        .arch   armv7ve
        .text

.macro turn_off register:vararg
        cp15_read r0, \register
        bic     r0, r0, #SCTLR_M | SCTLR_C
        cp15_write \register, r0
        isb
        mov     r0, #0                  /* EFI_SUCCESS */
        bx      lr
.endm

function uefi_image_entry
        mrs     r0, cpsr
        and     r0, r0, #PSR_MODE_MASK
        cmp     r0, #PSR_MODE_HYP
        beq     1f
        turn_off SCTLR
1:      turn_off HSCTLR
end_function uefi_image_entry
