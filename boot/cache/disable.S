/* boot_disable_caches for each family of cores. The instruction cache stays as it is. Each routine
 * changes r0 only. */
#include "boot/cache/cache.inc"

/* Leaves 0 in r0. */
.macro clear_sctlr bits:vararg
        cp15_read r0, SCTLR
        bic     r0, r0, #\bits
        cp15_write SCTLR, r0
        mov     r0, #0
.endm

        .section .boot.cache_disable, "ax"

function boot_disable_caches_armv4_mpu
        clear_sctlr SCTLR_M | SCTLR_C | SCTLR_W
        cp15_do r0, CP15_DSB, INVALIDATE_DCACHE, INVALIDATE_ICACHE
        bx      lr
end_function boot_disable_caches_armv4_mpu

function boot_disable_caches_armv3_mpu
        clear_sctlr SCTLR_M | SCTLR_C | SCTLR_W
        cp15_do r0, INVALIDATE_CACHE_ARMV3
        bx      lr
end_function boot_disable_caches_armv3_mpu

function boot_disable_caches_armv4
        clear_sctlr SCTLR_M | SCTLR_C | SCTLR_W
        cp15_do r0, INVALIDATE_BOTH_CACHES, INVALIDATE_TLBS
        bx      lr
end_function boot_disable_caches_armv4

function boot_disable_caches_armv7
        clear_sctlr SCTLR_M | SCTLR_C
        cp15_do r0, INVALIDATE_TLBS, INVALIDATE_PREDICTOR, CP15_DSB, CP15_ISB
        bx      lr
end_function boot_disable_caches_armv7
