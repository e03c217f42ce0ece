// The UEFI stub's one door into the loader.
#pragma once

#include "support/address.h"

// Decompresses the kernel to `kernel_address` and enters it. Boot services have been left, any
// translation is flat, and the 16 KiB below the kernel are free for a page table.
extern "C" [[noreturn]] void boot_uefi_handover(phys_addr kernel_address, phys_addr fdt_address,
                                                uint32_t fdt_size);
