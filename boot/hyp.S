/* A kernel whose image was entered in HYP mode is entered in HYP mode too. The loader itself works
 * in SVC mode, and leaves a stub behind as its only way back.
 *
 * A request to the stub is HVC #0 with the operation in r0 and its argument in r1. */
#include "boot/road.inc"

boot_hvc_set_vbar       = 0             /* Returns 0. */
boot_hvc_jump           = 1             /* Goes on at the argument, in HYP mode. */
boot_hvc_unknown_result = 0x0badca11

HDCR_HPMN               = 0x1f
ID_PFR1_GIC             = 0xf << 28
ICC_HSRE_SRE            = 1 << 0
ICC_HSRE_ENABLE         = 1 << 3

/* An exception without a handler stops in its slot, where a debugger can see which it was. */
.macro hyp_vectors name, hvc_from_hyp=., hvc_from_below
        .balign 32
exported \name
        b       .                       /* not used */
        b       .                       /* undefined instruction */
        b       \hvc_from_hyp
        b       .                       /* prefetch abort */
        b       .                       /* data abort */
        b       \hvc_from_below
        b       .                       /* IRQ */
        b       .                       /* FIQ */
.endm

        .section .boot.hyp, "ax"

        hyp_vectors boot_hyp_stub_vectors, hvc_from_below=boot_hyp_trap_handler
        hyp_vectors boot_hyp_exit_vectors, boot_jump_to_kernel_from_hyp, boot_jump_to_kernel

/* In HYP mode, installs the stub and lets SVC mode run as if there were no hypervisor. In any
 * other mode, does nothing.  Changes r4 and r7. */
function boot_hyp_prepare
        test_hyp_mode cpsr, r4
        bxne    lr

        adr     r7, boot_hyp_stub_vectors
        cp15_write HVBAR, r7

        mov     r4, #0
        cp15_write HCR, r4
        cp15_write HCPTR, r4
        cp15_write HSTR, r4
        cp15_write HSCTLR, r4

        cp15_read r7, HDCR
        and     r7, r7, #HDCR_HPMN
        cp15_write HDCR, r7

        /* The boot loader ran in HYP mode and may never have set this one up. */
        cp15_read r7, SCTLR
        orr     r7, r7, #SCTLR_CP15BEN
        bic     r7, r7, #SCTLR_ITD | SCTLR_SED
        bic     r7, r7, #SCTLR_WXN | SCTLR_UWXN
        cp15_write SCTLR, r7

        /* SVC mode reads these in place of the real ones, and the cache routines go by MIDR. */
        cp15_read r7, MIDR
        cp15_write VPIDR, r7
        cp15_read r7, MPIDR
        cp15_write VMPIDR, r7

        cp15_read r7, ID_PFR1
        tst     r7, #ID_PFR1_GIC
        bxeq    lr

        cp15_read r7, ICC_HSRE
        orr     r7, r7, #ICC_HSRE_SRE | ICC_HSRE_ENABLE
        cp15_write ICC_HSRE, r7
        isb
        cp15_read r7, ICC_HSRE          /* The secure side may keep the system registers off. */
        tst     r7, #ICC_HSRE_SRE
        bxeq    lr
        cp15_write ICH_HCR, r4
        bx      lr
end_function boot_hyp_prepare

function boot_hyp_trap_handler
        cmp     r0, #boot_hvc_jump
        bxeq    r1
        cmp     r0, #boot_hvc_set_vbar
        bne     1f
        cp15_write HVBAR, r1
        mov     r0, #0
        eret
1:      load_constant r0, boot_hvc_unknown_result
        eret
end_function boot_hyp_trap_handler

/* In: r0 the argument.  Changes r0 and r1. */
.macro hyp_request name, operation
function \name
        mov     r1, r0
        mov     r0, #\operation
        hvc     #0
        bx      lr
end_function \name
.endm

        hyp_request boot_hyp_call_set_vbar, boot_hvc_set_vbar
        hyp_request boot_hyp_call_jump, boot_hvc_jump

/* From SVC mode, the first HVC installs the exit vectors and the second goes through them. If the
 * loader never left HYP mode, they are installed already and the first HVC does not come back. */
function boot_hyp_enter_kernel
        adr     r0, boot_hyp_exit_vectors
        bl      boot_hyp_call_set_vbar
        hvc     #0
        b       .
end_function boot_hyp_enter_kernel

/* The loader ran under a UEFI firmware's HYP translation, which boot_disable_caches leaves on. */
function boot_jump_to_kernel_from_hyp
        cp15_read r0, HSCTLR
        bic     r0, r0, #SCTLR_M | SCTLR_C
        cp15_write HSCTLR, r0
        isb
        b       boot_jump_to_kernel
end_function boot_jump_to_kernel_from_hyp
