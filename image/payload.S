/* All that depends on the kernel. It is assembled anew for each image, in a folder that holds
 * payload.xz, with KERNEL_SIZE and ZERO_FILL_SIZE defined. */
#include "support/assembly.inc"

        .global boot_zero_fill_value
boot_zero_fill_value = ZERO_FILL_SIZE

        .section .rodata
        .balign 4
exported boot_kernel_zero_fill_size
        .long   ZERO_FILL_SIZE

        .section .payload, "a"
        .balign 4
exported boot_payload
        .incbin "payload.xz"
exported boot_payload_size
        .long   KERNEL_SIZE
