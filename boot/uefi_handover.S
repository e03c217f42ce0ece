/* Turns the processor state that a UEFI firmware leaves into that of the start-up road. The stub
 * has kept the kernel's memory clear of the image, so the road is joined at its fix-up. */
#include "boot/road.inc"

boot_no_machine_number  = 0xffffffff

        .section .boot.uefi_handover, "ax"

/* In: r0 kernel address, r1 device tree, r2 its size. */
function boot_uefi_handover
        mov     kernel_address, r0
        mov     boot_params_address, r1
        mov     r5, r2

        /* The cache routines enable their CP15 barriers in SCTLR, which has no say in HYP mode. */
        test_hyp_mode cpsr, r0
        bne     1f
        cp15_read r0, HSCTLR
        orr     r0, r0, #SCTLR_CP15BEN
        cp15_write HSCTLR, r0
        isb

        /* Part of the loader runs with the MMU off, and is then fetched from memory. The firmware
         * need not have written it back that far. */
1:      address_of r0, boot_fix_got
        address_of r1, boot_mmu_off_code_end
        bl      boot_sync_caches

        mrs     r0, cpsr
        msr     spsr_cxsf, r0                   /* boot_mode */
        test_hyp_mode cpsr, r0
        beq     .Lin_hyp_mode

        cp15_read r0, SCTLR
        tst     r0, #SCTLR_M
        orreq   kernel_address, kernel_address, #boot_caches_deferred
        b       .Ljoin_the_road

.Lin_hyp_mode:
        cp15_read r0, HSCTLR
        tst     r0, #SCTLR_M
        beq     .Lin_hyp_mode_uncached

        /* Stay here, under the firmware's translation and caches. Our vectors are ARM code. */
        bic     r0, r0, #SCTLR_TE
        cp15_write HSCTLR, r0
        address_of r0, boot_hyp_exit_vectors
        cp15_write HVBAR, r0
        isb
        b       .Ljoin_the_road

        /* The loader's own page table works in SVC mode only. */
.Lin_hyp_mode_uncached:
        mov     r6, kernel_address
        bl      boot_hyp_prepare
        switch_to_svc_mode
        mov     r0, #PSR_MODE_HYP
        msr     spsr_cxsf, r0                   /* boot_mode */
        orr     kernel_address, r6, #boot_caches_deferred

.Ljoin_the_road:
        mov     r0, boot_params_address
        add     r1, r0, r5
        bl      boot_sync_caches

        address_of r0, boot_stack_top
        mov     sp, r0
        mov     machine_number, #boot_no_machine_number
        b       boot_fix_got
end_function boot_uefi_handover
