/* boot_enable_caches for each family of cores, and the page table that those with an MMU need.
 * dispatch.S has the register contract. */
#include "boot/cache/cache.inc"

/* A short-descriptor section entry. Before ARMv6, SECTION_XN is a bit that must be set. */
SECTION                 = 2
SECTION_B               = 1 << 2
SECTION_C               = 1 << 3
SECTION_XN              = 1 << 4
SECTION_FULL_ACCESS     = 3 << 10
section_shift           = 20

cached_armv7            = SECTION | SECTION_B | SECTION_C
cached_before_armv7     = cached_armv7 | SECTION_XN
window_sections         = boot_window_size >> section_shift

DACR_ALL_MANAGER        = 0xffffffff
DACR_0_CLIENT           = 0xfffffffd    /* Or execute-never would not keep fetches off devices. */
TTBCR_N                 = 7
TTBCR_PD0               = 1 << 4
TTBCR_EAE               = 1 << 31

MPU_ALL_MEMORY          = 0x3f          /* base 0, 4 GiB, enabled */
MPU_REGION_7            = 1 << 7
MPU_REGION_7_ACCESS     = 3 << 14

        .section .boot.cache_enable, "ax"

/* Writes a flat table into the 16 KiB below the kernel. Only a window of 256 MiB from the start of
 * RAM and the two sections of the running code are cached; anything else may be a device.
 * In: r4 kernel address, r6 window flags.  Out: r3 table.  Changes r0-r2, r9, r10. */
function boot_build_section_table
        sub     r3, kernel_address, #boot_page_table_size
        bfc     r3, #0, #14

        /* RAM is taken to start at the 256 KiB boundary below the table. Counting in sections, the
         * window ends at 4 GiB and cannot wrap. */
        lsr     r9, r3, #18
        add     r9, r9, #3
        lsr     r9, r9, #2                      /* r9: the window's first section */
        address_of r10, boot_legacy_entry
        lsr     r10, r10, #section_shift        /* r10: the code's first section */

        mov     r0, #0
1:      lsl     r1, r0, #section_shift
        orr     r1, r1, #SECTION_FULL_ACCESS
        sub     r2, r0, r9
        cmp     r2, #window_sections
        subhs   r2, r0, r10
        cmphs   r2, #2
        orrlo   r1, r1, r6
        orrhs   r1, r1, #SECTION | SECTION_XN
        str     r1, [r3, r0, lsl #2]
        add     r0, r0, #1
        cmp     r0, #boot_page_table_size / 4
        blo     1b
        bx      lr
end_function boot_build_section_table

/* In: r0 control register, r3 table.  Changes r0 and r1. */
function boot_mmu_switch_on
        orr     r0, r0, #SCTLR_M | SCTLR_C | SCTLR_W
        mov     r1, #DACR_ALL_MANAGER
        cp15_write TTBR0, r3
        cp15_write DACR, r1

        /* One cache line, so that nothing is fetched in the middle of the switch. */
        .balign 32
exported boot_mmu_switch_block
        cp15_write SCTLR, r0
        cp15_read r0, SCTLR
        sub     pc, lr, r0, lsr #32             /* Subtracts 0, but has to wait for the read. */
end_function boot_mmu_switch_on

function boot_enable_caches_armv4_mpu
        mov     r0, #MPU_ALL_MEMORY
        cp15_write MPU_DATA_REGION_7, r0
        cp15_write MPU_CODE_REGION_7, r0
        mov     r0, #MPU_REGION_7
        cp15_write MPU_DATA_CACHEABLE, r0
        cp15_write MPU_CODE_CACHEABLE, r0
        cp15_write MPU_BUFFERABLE, r0
        mov     r0, #MPU_REGION_7_ACCESS
        cp15_write MPU_CODE_ACCESS, r0
        cp15_write MPU_DATA_ACCESS, r0

        mov     r1, #0
        cp15_do r1, CP15_DSB, INVALIDATE_ICACHE, INVALIDATE_DCACHE
        cp15_read r0, SCTLR
        orr     r0, r0, #SCTLR_M | SCTLR_C | SCTLR_W | SCTLR_D
        orr     r0, r0, #SCTLR_I
        cp15_write SCTLR, r0
        cp15_do r1, INVALIDATE_ICACHE, INVALIDATE_DCACHE
        bx      lr
end_function boot_enable_caches_armv4_mpu

function boot_enable_caches_armv3_mpu
        mov     r0, #MPU_ALL_MEMORY
        cp15_write MPU_DATA_REGION_7, r0
        mov     r0, #MPU_REGION_7
        cp15_write MPU_DATA_CACHEABLE, r0
        cp15_write MPU_BUFFERABLE, r0
        mov     r0, #MPU_REGION_7_ACCESS
        cp15_write MPU_DATA_ACCESS, r0

        mov     r1, #0
        cp15_do r1, INVALIDATE_CACHE_ARMV3
        cp15_read r0, SCTLR
        orr     r0, r0, #SCTLR_M | SCTLR_C | SCTLR_W
        cp15_write SCTLR, r0
        cp15_do r1, INVALIDATE_CACHE_ARMV3
        bx      lr
end_function boot_enable_caches_armv3_mpu

/* Falls through. */
function boot_enable_caches_armv6
        cp15_read r0, SCTLR
        bic     r0, r0, #SCTLR_A
        orr     r0, r0, #SCTLR_U
        cp15_write SCTLR, r0
end_function boot_enable_caches_armv6

function boot_enable_caches_armv4
        mov     r12, lr
        mov     r6, #cached_before_armv7
        bl      boot_build_section_table

        mov     r2, #0
        cp15_do r2, CP15_DSB, INVALIDATE_TLBS
        cp15_read r0, SCTLR
        orr     r0, r0, #SCTLR_P | SCTLR_D
        orr     r0, r0, #SCTLR_I | SCTLR_RR
        bl      boot_mmu_switch_on
        cp15_do r2, INVALIDATE_TLBS
        bx      r12
end_function boot_enable_caches_armv4

function boot_enable_caches_fa526
        mov     r12, lr
        mov     r6, #cached_before_armv7
        bl      boot_build_section_table

        mov     r2, #0
        cp15_do r2, INVALIDATE_BOTH_CACHES, CP15_DSB, INVALIDATE_TLBS
        cp15_read r0, SCTLR
        orr     r0, r0, #SCTLR_I
        bl      boot_mmu_switch_on
        cp15_do r2, INVALIDATE_TLBS
        bx      r12
end_function boot_enable_caches_fa526

function boot_enable_caches_armv7
        mov     r12, lr
        enable_cp15_barriers r0

        cp15_read r11, ID_MMFR0
        ands    r11, r11, #ID_MMFR0_VMSA        /* r11: 0 on a core without an MMU */
        movne   r6, #cached_armv7
        blne    boot_build_section_table

        mov     r2, #0
        cp15_do r2, CP15_DSB
        cmp     r11, #0
        beq     1f
        cp15_do r2, INVALIDATE_TLBS

1:      cp15_read r0, SCTLR
        bic     r0, r0, #SCTLR_TRE
        bic     r0, r0, #SCTLR_A
        orr     r0, r0, #SCTLR_C | SCTLR_W | SCTLR_P | SCTLR_CP15BEN
        orr     r0, r0, #SCTLR_I | SCTLR_RR
        orr     r0, r0, #SCTLR_U
        cmp     r11, #0
        beq     2f

        orr     r0, r0, #SCTLR_M
        cp15_write TTBR0, r3
        mov     r1, #DACR_0_CLIENT
        cp15_write DACR, r1
        cp15_read r1, TTBCR
        bic     r1, r1, #TTBCR_EAE
        bic     r1, r1, #TTBCR_PD0 | TTBCR_N
        cp15_write TTBCR, r1

2:      cp15_do r2, CP15_ISB
        cp15_write SCTLR, r0
        cp15_read r0, SCTLR
        cp15_do r2, CP15_ISB
        bx      r12
end_function boot_enable_caches_armv7
