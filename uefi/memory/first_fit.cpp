#include "uefi/memory/first_fit.h"

#include <algorithm>
#include <cstring>

#include "support/integers.h"
#include "uefi/memory/map.h"
#include "uefi/text/console.h"

page_block uefi_alloc_first_fit(uint32_t size, uint32_t alignment, phys_addr minimum) {
    const auto map = uefi_read_mem_map(false);
    if (!map) return map.status();

    for (const efi_memory_descriptor& range : *map) {
        // Memory that can be unplugged is no place for a kernel.
        if (range.Type != efi_memory_type::conventional ||
            (range.Attribute & EFI_MEMORY_HOT_PLUGGABLE) || !fits_32_bits(range.PhysicalStart))
            continue;

        const uint64_t start = align_up(std::max<uint64_t>(range.PhysicalStart, minimum),
                                        std::max(alignment, EFI_PAGE_SIZE));
        const uint64_t end = start + align_up<uint64_t>(size, EFI_PAGE_SIZE);
        if (end > range.PhysicalStart + range.NumberOfPages * EFI_PAGE_SIZE ||
            !fits_32_bits(std::max(start, end - 1)))
            continue;

        if (page_block block = uefi_pages_at(size, static_cast<phys_addr>(start))) return block;
    }
    return EFI_NOT_FOUND;
}

efi_status uefi_move_image(phys_addr* image_addr, uint32_t image_size, uint32_t alloc_size,
                           phys_addr preferred, uint32_t alignment, phys_addr minimum) {
    if (!image_addr || image_size == 0 || alloc_size < image_size) return EFI_INVALID_PARAMETER;

    page_block home = uefi_pages_at(alloc_size, preferred);
    if (!home) home = uefi_alloc_first_fit(alloc_size, alignment, minimum);
    if (!home) {
        uefi_report(UEFI_ERROR "Failed to allocate usable memory for kernel.\n");
        return home.status();
    }

    memcpy(home.data(), to_pointer(*image_addr), image_size);
    *image_addr = home.address();
    home.leave_to_kernel();
    return EFI_SUCCESS;
}
