/* The start-up road, from a legacy boot loader's jump to the kernel's first instruction. Each step
 * falls through into the next. The UEFI road joins at boot_fix_got.
 *
 * Until that step neither boot_got nor the BSS is valid. From it on, the kernel may overwrite all
 * that lies below it. */
#include "boot/road.inc"

angel_request           = 0x123456
angel_enter_svc         = 0x17

/* The start of RAM is first guessed to be this boundary below the running code. */
estimate_mask           = 0xf8000000

/* How far beyond the BSS a page table might still hit the stack or the heap, generously. */
deferral_margin         = 0x100000

/* Reads boot_payload_size, which need not be aligned. Changes r0 and r2. */
.macro read_kernel_size size
        address_of r0, boot_payload_size
        ldrb    \size, [r0]
        .irp    byte, 1, 2, 3
        ldrb    r2, [r0, #\byte]
        orr     \size, \size, r2, lsl #8 * \byte
        .endr
.endm

        .section .boot.road, "ax"

/* In: any mode, r1 machine number, r2 tag list or device tree. */
function boot_legacy_entry
        /* FIQ mode has its own r8 to r12, so only the low registers carry anything across. */
        mrs     r5, cpsr
        bl      boot_hyp_prepare
        mov     machine_number, r1
        mov     r6, r2

        tst     r5, #PSR_PRIVILEGED
        moveq   r0, #angel_enter_svc
        svceq   #angel_request
        switch_to_svc_mode

        msr     spsr_cxsf, r5                   /* boot_mode */
        mov     boot_params_address, r6
end_function boot_legacy_entry

function boot_choose_kernel_address
        address_of r0, boot_stack_top
        mov     sp, r0
        bl      libfdt_bind_stack_guard
        and     r0, pc, #estimate_mask
        mov     r1, boot_params_address
        bl      boot_find_memory_start
        add     kernel_address, r0, #boot_kernel_offset

        /* Turning the caches on writes a page table below the kernel. If that could be inside this
         * image, it has to wait until the image has moved. */
1:      adr     r0, 1b
        address_of r1, boot_bss_end
        add     r1, r1, #boot_page_table_size + deferral_margin
        sub     r1, r1, r0                      /* Distances from here, which cannot wrap. */
        subs    r0, kernel_address, r0
        cmphi   r1, r0
        orrhi   kernel_address, kernel_address, #boot_caches_deferred
        blls    boot_enable_caches
end_function boot_choose_kernel_address

/* A relocated copy starts again here, and passes.
 * Out: r5 the kernel's end, which is 0 for 4 GiB; r9 the last byte of the heap. */
function boot_check_overlap
        address_of r0, boot_stack_top
        mov     sp, r0
        bic     r6, kernel_address, #boot_caches_deferred

        /* A damaged size word could wrap the end around, to where it seems in nobody's way. */
        read_kernel_size r5
        adds    r5, r6, r5
        bhi     boot_report_address_overflow

        /* Is the page table above the last byte of the heap? */
        add     r9, sp, #boot_heap_size
        sub     r9, r9, #1
        sub     r1, r6, #boot_page_table_size
        cmp     r1, r9
        bhi     boot_fix_got

        /* Is the last byte of the kernel below all that is still to run? */
        sub     r1, r5, #1
        adr     r0, boot_fix_got
        cmp     r1, r0
        blo     boot_fix_got
end_function boot_check_overlap

/* Moves the image, from the restart point on, to behind the kernel. The gap keeps the copy clear of
 * this routine and of boot_sync_caches, which run at their old place.
 * In: r5 the kernel's end, r9 the last byte of the heap. */
function boot_relocate_self
        add     r5, r5, #boot_relocation_gap
        bic     r5, r5, #boot_relocation_alignment - 1
        adr     r6, boot_check_overlap
        bic     r6, r6, #31                     /* Keeps the HYP vectors aligned. */
        sub     r5, r5, r6                      /* r5: the distance, r6: the first byte to move */
        cmn     r9, r5                          /* The copy must not wrap around either. */
        bcs     boot_report_address_overflow

        /* Ask the old stub now: the copy may overwrite it. */
        address_of r0, boot_hyp_stub_vectors
        add     r0, r0, r5
        test_hyp_mode spsr, r1
        bleq    boot_hyp_call_set_vbar

        /* From the top down, because the two may overlap. */
        address_of r9, boot_image_end
        add     r9, r9, #31
        bic     r9, r9, #31
        add     r5, r9, r5
1:      ldmdb   r9!, {r0-r3, r10-r12, lr}
        stmdb   r5!, {r0-r3, r10-r12, lr}
        cmp     r9, r6
        bne     1b

        mov     r0, r5
        sub     r5, r5, r6
        add     r1, sp, r5
        bl      boot_sync_caches

        adr     r0, boot_check_overlap
        add     pc, r0, r5
end_function boot_relocate_self

/* In: sp the stack top, and the state of road.inc. */
function boot_fix_got
        address_of r0, boot_image_header        /* Linked at 0, so this is the load offset. */
        address_of r1, boot_got
        address_of r2, boot_got_end
1:      ldr     r3, [r1]
        add     r3, r3, r0
        str     r3, [r1], #4
        cmp     r1, r2
        blo     1b
end_function boot_fix_got

/* The last store may reach into the bottom of the stack, which is empty. */
function boot_clear_bss
        address_of r5, boot_bss_start
        address_of r6, boot_bss_end
        .irp    zero, r0, r1, r2, r3
        mov     \zero, #0
        .endr
1:      stmia   r5!, {r0-r3}
        cmp     r5, r6
        blo     1b
end_function boot_clear_bss

function boot_decompress_and_enter
        tst     kernel_address, #boot_caches_deferred
        bic     kernel_address, kernel_address, #boot_caches_deferred
        blne    boot_enable_caches

        mov     r0, kernel_address
        mov     r1, sp
        add     r2, sp, #boot_heap_size
        bl      boot_decompress_payload

        /* A line of ours that stayed dirty could be evicted over what the kernel has put there. */
        address_of r0, boot_data_start
        add     r1, sp, #boot_heap_size
        bl      boot_sync_caches

        read_kernel_size r1
        mov     r0, kernel_address
        add     r1, r0, r1
        bl      boot_sync_caches
        bl      boot_disable_caches

        test_hyp_mode spsr, r0
        beq     boot_hyp_enter_kernel
end_function boot_decompress_and_enter

/* Out: boot_kernel_handover, the state that the kernel is promised. */
function boot_jump_to_kernel
        mov     r0, #0
        mov     r1, machine_number
        mov     r2, boot_params_address
        bx      kernel_address
end_function boot_jump_to_kernel
