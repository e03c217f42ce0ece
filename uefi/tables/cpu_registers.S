/* The readers that cpu_registers.h declares. */
#include "support/assembly.inc"
#include "support/cp15.inc"

        .text

function uefi_read_cpsr
        mrs     r0, cpsr
        bx      lr
end_function uefi_read_cpsr

.macro cp15_reader name, register:vararg
function \name
        cp15_read r0, \register
        bx      lr
end_function \name
.endm

        cp15_reader uefi_read_sctlr, SCTLR
        cp15_reader uefi_read_hsctlr, HSCTLR
        cp15_reader uefi_read_id_mmfr0, ID_MMFR0
