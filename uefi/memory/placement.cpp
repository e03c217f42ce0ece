#include "uefi/memory/placement.h"

#include <utility>

#include "image/layout.h"
#include "image/payload.h"
#include "support/bytes.h"
#include "support/integers.h"
#include "uefi/memory/first_fit.h"
#include "uefi/text/console.h"

namespace {

constexpr uint32_t kernel_alignment = 2 * MiB;
constexpr uint32_t reserve_size = 32 * MiB;

// The kernel needs nothing below this offset from its base, so the firmware may keep those pages.
constexpr uint32_t reserve_offset = 0x3000;

static_assert(reserve_offset + boot_page_table_size <= boot_kernel_offset);
static_assert(reserve_offset + reserve_size - boot_kernel_offset == boot_uefi_kernel_room);

bool kernel_fits() {
    return uint64_t{load_le32(boot_payload_size)} + boot_kernel_zero_fill_size <=
           boot_uefi_kernel_room;
}

phys_addr choose_base(phys_addr free_start) {
    if (free_start % kernel_alignment <= reserve_offset)
        return align_down(free_start, kernel_alignment);

    const phys_addr base = align_up(free_start, kernel_alignment);
    uefi_report(UEFI_INFO "Free memory starts at 0x%lx, setting kernel_base to 0x%lx\n", free_start,
                base);
    return base;
}

} // namespace

efi_status uefi_place_kernel(uefi_kernel_placement& placement) {
    // Take enough to hold the reserve at any alignment, then give the rest back.
    page_block pages = kernel_fits()
                           ? uefi_alloc_first_fit(reserve_size + kernel_alignment, EFI_PAGE_SIZE, 0)
                           : EFI_OUT_OF_RESOURCES;
    if (!pages) {
        uefi_report(UEFI_ERROR "Unable to allocate memory for uncompressed kernel.\n");
        return pages.status();
    }

    const phys_addr base = choose_base(pages.address());
    const phys_addr reserve_addr = base + reserve_offset;
    pages.trim_to(reserve_addr, reserve_size);

    placement = {.image_addr = base + boot_kernel_offset, .reserve = std::move(pages)};
    uefi_report(UEFI_DEBUG "image addr == 0x%lx, reserve_addr == 0x%lx\n", placement.image_addr,
                reserve_addr);
    return EFI_SUCCESS;
}
