// Where the kernel goes. It is decompressed only after boot services have been left, so its memory
// has to be reserved beforehand.
#pragma once

#include "uefi/memory/pages.h"

struct uefi_kernel_placement {
    phys_addr image_addr; // The kernel's first byte, 0x8000 above a 2 MiB boundary.
    page_block reserve;   // Holds the page table, the kernel and its zero-filled area.
};

// A failure has been reported.
efi_status uefi_place_kernel(uefi_kernel_placement& placement);
