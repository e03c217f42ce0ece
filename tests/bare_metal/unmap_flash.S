/* A UEFI application that unmaps the first 2 MiB and returns, so that the next one aborts there. It
 * knows U-Boot's translation only: long descriptors, in blocks of 2 MiB. */
#include "support/assembly.inc"
#include "support/cp15.inc"

#define ATS1CPR 0, c7, c8, 0            /* Translates an address, */
#define PAR     0, c7, c4, 0            /* and tells the result. */

PAR_FAULT = 1

        .arch   armv7ve
        .text

function uefi_image_entry
        cp15_read r0, TTBR0
        ldr     r0, [r0]
        bfc     r0, #0, #12             /* r0: the table of the first GiB */
        mov     r1, #0
        str     r1, [r0]
        dsb
        cp15_do r1, INVALIDATE_TLBS
        dsb
        isb

        /* Returns EFI_SUCCESS only if address 0 now faults. */
        cp15_write ATS1CPR, r1
        isb
        cp15_read r0, PAR
        and     r0, r0, #PAR_FAULT
        eor     r0, r0, #PAR_FAULT
        bx      lr
end_function uefi_image_entry
