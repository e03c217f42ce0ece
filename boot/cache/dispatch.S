/* The three cache operations, each chosen by the main ID register. They use no stack, and all
 * preserve r4, r5, r7, r8 and sp. */
#include "boot/cache/cache.inc"

/* The layout of a boot_cpu_cache_row. */
id_value        = 0
id_mask         = 4
enable_slot     = 8
disable_slot    = 12
sync_slot       = 16
row_size        = 20

        .section .boot.cache_dispatch, "ax"

/* Turns the caches on; on a core with an MMU, behind a flat page table below the kernel.
 * In: r4 kernel address, not deferred.  Changes r0-r3, r6, r9-r12. */
function boot_enable_caches
        mov     r3, #enable_slot
        b       boot_call_cpu_cache_op
end_function boot_enable_caches

/* Turns the MMU and the data cache off. Writes nothing back, so sync first.
 * Changes r0-r3, r9, r12. */
function boot_disable_caches
        mov     r3, #disable_slot
        b       boot_call_cpu_cache_op
end_function boot_disable_caches

/* Makes memory hold what was written to the range, and lets it be run as code.
 * In: r0 start, r1 end (exclusive), r4 boot_caches_deferred.  Changes r0-r3, r9-r12. */
function boot_sync_caches
        mov     r11, r1
        mov     r3, #sync_slot
end_function boot_sync_caches

/* Runs a slot of the first row that matches. The slot returns to our caller.
 * In: r3 the slot's offset.  Out: r9 MIDR, r12 the row.  Changes r1 and r2. */
function boot_call_cpu_cache_op
        cp15_read r9, MIDR
        adr     r12, boot_cpu_cache_table
1:      ldr     r1, [r12, #id_value]
        ldr     r2, [r12, #id_mask]
        eor     r1, r1, r9
        tst     r1, r2
        addeq   pc, r12, r3
        add     r12, r12, #row_size
        b       1b
end_function boot_call_cpu_cache_op

.macro slot operation, family
        .ifc    \family, none
        bx      lr
        .else
        b       boot_\operation\()_caches_\family
        .endif
.endm

.macro boot_cpu_cache_row value, mask, enable, disable, sync
        .long   \value, \mask
        slot    enable, \enable
        slot    disable, \disable
        slot    sync, \sync
.endm

#define row boot_cpu_cache_row

exported boot_cpu_cache_table
        /*  id_value    id_mask     enable     disable    sync */
        row 0x41000000, 0xff00f000, none,      none,      none      /* ARM, before the ARM7 */
        row 0x41007000, 0xfff8fe00, none,      none,      none      /* ARM700, ARM710 */
        row 0x41807200, 0xffffff00, armv4,     armv4,     none      /* ARM720T: writes through */
        row 0x41007400, 0xff00ff00, armv3_mpu, armv3_mpu, armv3     /* ARM74x */
        row 0x41009400, 0xff00ff00, armv4_mpu, armv4_mpu, armv4_mpu /* ARM94x */
        row 0x41069260, 0xff0ffff0, armv4,     armv4,     armv5tej  /* ARM926EJ-S */
        row 0x00007000, 0x0000f000, none,      none,      none      /* any other ARM7 */
        row 0x4401a100, 0xffffffe0, armv4,     armv4,     armv4     /* Digital, part 0xa10, 0xa11 */
        row 0x6901b110, 0xfffffff0, armv4,     armv4,     armv4     /* Intel, part 0xb11 */
        row 0x56056900, 0xffffff00, armv4,     armv4,     armv4     /* Marvell, part 0x69x */
        row 0x56158000, 0xfffff000, armv4,     armv4,     armv5tej  /* Marvell, part 0x8xx */
        row 0x56050000, 0xff0f0000, armv4,     armv4,     armv5tej  /* any other Marvell ARMv5TE */
        row 0x66015261, 0xff01fff1, fa526,     armv4,     fa526     /* Faraday FA526 */
        row 0x00020000, 0x000f0000, armv4,     armv4,     armv4     /* ARMv4T */
        row 0x00050000, 0x000f0000, armv4,     armv4,     armv4     /* ARMv5TE */
        row 0x00060000, 0x000f0000, armv4,     armv4,     armv5tej  /* ARMv5TEJ */
        row 0x0007b000, 0x000ff000, armv6,     armv4,     armv6     /* ARMv6 */
        row 0x000f0000, 0x000f0000, armv7,     armv7,     armv7     /* the CPUID scheme */
        row 0x00000000, 0x00000000, none,      none,      none      /* ends every search */
