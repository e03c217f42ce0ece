/* boot_sync_caches for each family of cores. Only ARMv7 looks at the range; the others work on the
 * whole cache. While the caches are deferred there is nothing to write back.
 *
 * In: r0 start, r11 end (exclusive), r4 boot_caches_deferred, r9 MIDR.  Change r0-r3, r10, r11.
 *
 * This code runs once more after the relocated copy has been written, so it must end within the gap
 * in front of that copy and use nothing beyond. The linker script checks its end. */
#include "boot/cache/cache.inc"

ID_MMFR1_L1_HARVARD_OPS = 0xf << 16     /* Not 0: the core can flush its whole cache at once. */
CTR_DSIZE_M             = 1 << 14       /* The data cache is half as large again. */

/* Otherwise leaves 0 in r10. */
.macro return_if_deferred
        ands    r10, kernel_address, #boot_caches_deferred
        bxne    lr
.endm

        .section .boot.cache_sync, "ax"

function boot_sync_caches_armv7
        enable_cp15_barriers r10
        mov     r10, #0
        tst     kernel_address, #boot_caches_deferred
        bne     3f

        cp15_read r1, ID_MMFR1
        tst     r1, #ID_MMFR1_L1_HARVARD_OPS
        beq     1f
        cp15_do r10, FLUSH_DCACHE
        b       3f

1:      cp15_read r1, CTR
        ubfx    r1, r1, #16, #4
        mov     r2, #4
        lsl     r2, r2, r1                      /* r2: the smallest line */
        sub     r3, r2, #1
        bic     r0, r0, r3                      /* r0: the first line */
        cmp     r0, r11
        beq     3f
        sub     r11, r11, #1
        bic     r11, r11, r3                    /* r11: the last line */

        /* Compare before stepping: there is no line after the last one of the address space. */
        cmp     r0, r11
        bhi     3f
2:      cp15_write FLUSH_DCACHE_BY_ADDRESS, r0
        cmp     r0, r11
        add     r0, r0, r2
        bne     2b

3:      cp15_do r10, CP15_DSB, INVALIDATE_ICACHE, CP15_DSB, CP15_ISB
        bx      lr
end_function boot_sync_caches_armv7

function boot_sync_caches_armv6
        mov     r10, #0
        tst     kernel_address, #boot_caches_deferred
        bne     1f
        cp15_do r10, FLUSH_DCACHE, INVALIDATE_ICACHE, FLUSH_UNIFIED_CACHE, CP15_DSB
        bx      lr
1:      cp15_do r10, INVALIDATE_ICACHE, CP15_DSB
        bx      lr
end_function boot_sync_caches_armv6

function boot_sync_caches_armv5tej
        return_if_deferred
1:      cp15_read APSR_nzcv, TEST_AND_FLUSH_DCACHE      /* Sets Z once nothing is dirty. */
        bne     1b
        cp15_do r10, INVALIDATE_ICACHE, CP15_DSB
        bx      lr
end_function boot_sync_caches_armv5tej

function boot_sync_caches_fa526
        return_if_deferred
        cp15_do r10, FLUSH_DCACHE, INVALIDATE_ICACHE, CP15_DSB
        bx      lr
end_function boot_sync_caches_fa526

/* These cores may have no clean operation. Reading twice the cache's size evicts every line. */
function boot_sync_caches_armv4
        return_if_deferred
        mov     r2, #64 * 1024                  /* r2: how much to read */
        mov     r11, #32                        /* r11: the line */
        cp15_read r3, CTR
        cmp     r3, r9                          /* A core without a CTR answers with MIDR. */
        beq     1f

        lsr     r1, r3, #18
        and     r1, r1, #7
        mov     r2, #2 * 512
        lsl     r2, r2, r1
        tst     r3, #CTR_DSIZE_M
        addne   r2, r2, r2, lsr #1
        lsr     r1, r3, #12
        and     r1, r1, #3
        mov     r11, #8
        lsl     r11, r11, r1

1:      adr     r1, boot_sync_caches_armv4
        bic     r1, r1, #63
2:      ldr     r0, [r1], r11
        subs    r2, r2, r11
        bhi     2b

        cp15_do r10, INVALIDATE_ICACHE, INVALIDATE_DCACHE, CP15_DSB
        bx      lr
end_function boot_sync_caches_armv4

/* Eight segments of 64 lines each. */
function boot_sync_caches_armv4_mpu
        return_if_deferred
        mov     r1, #7 << 5
1:      orr     r2, r1, #63 << 26
2:      cp15_write FLUSH_DCACHE_BY_INDEX, r2
        subs    r2, r2, #1 << 26
        bhs     2b
        subs    r1, r1, #1 << 5
        bhs     1b
        cp15_do r10, INVALIDATE_ICACHE, CP15_DSB
        bx      lr
end_function boot_sync_caches_armv4_mpu

/* The cache writes through. */
function boot_sync_caches_armv3
        return_if_deferred
        cp15_do r10, INVALIDATE_CACHE_ARMV3
        bx      lr
end_function boot_sync_caches_armv3
