// Pages at an address of our own choosing.
#pragma once

#include "uefi/memory/pages.h"

// Takes the first free range that fits, in the order of the firmware's map. The alignment is a
// power of two, and at least a page whatever is asked.
page_block uefi_alloc_first_fit(uint32_t size, uint32_t alignment, phys_addr minimum);

// Copies an image to new pages, at the preferred address or else by first fit, and updates
// `image_addr`. The old memory is not released. The boot itself has no use for this.
efi_status uefi_move_image(phys_addr* image_addr, uint32_t image_size, uint32_t alloc_size,
                           phys_addr preferred, uint32_t alignment, phys_addr minimum);
