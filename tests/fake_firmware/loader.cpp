/*
 * Holds the kernel sizes that the stub reads, and turns the hand-over into an exception, which
 * unwinds the stub back to machine::boot().
 */
#include "tests/fake_firmware/loader.h"

#include <cstring>

#include "boot/uefi_handover.h"
#include "tests/fake_firmware/journal.h"

// Constants to the stub, which is why image/payload.h is not included here.
extern "C" {
uint8_t boot_payload_size[4];
uint32_t boot_kernel_zero_fill_size;
}

void fake::set_kernel_sizes(uint32_t decompressed, uint32_t zero_fill) {
    // The size is an array of bytes, so the number goes in by memcpy, in the host's byte order.
    std::memcpy(boot_payload_size, &decompressed, sizeof(decompressed));
    boot_kernel_zero_fill_size = zero_fill;
}

void boot_uefi_handover(phys_addr kernel_address, phys_addr fdt_address, uint32_t fdt_size) {
    if (fake::journal::the().phase != fake::phase::exited)
        ignore(fake::object("followed by the hand-over, with boot services running"));
    throw fake::handover{kernel_address, fdt_address, fdt_size};
}
