// The rest of the image as the stub sees it: the kernel's sizes, and the door into the loader.
#pragma once

#include "support/address.h"

namespace fake {

// What boot_uefi_handover throws, since it must not return.
struct handover {
    phys_addr kernel_address;
    phys_addr fdt_address;
    uint32_t fdt_size;
};

void set_kernel_sizes(uint32_t decompressed, uint32_t zero_fill);

} // namespace fake
