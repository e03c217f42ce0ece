#include "uefi/memory/pages.h"

#include <utility>

#include "support/integers.h"
#include "uefi/firmware/system.h"

namespace {

page_block allocate(efi_allocate_type where, uint32_t size, efi_physical_address address) {
    const efi_status status = boot_services().AllocatePages(where, efi_memory_type::loader_data,
                                                            pages_for(size), &address);
    if (failed(status)) return status;
    return {static_cast<phys_addr>(address), size};
}

} // namespace

page_block::page_block(efi_status failure) : status_(failure) {}

page_block::page_block(page_block&& other) noexcept {
    *this = std::move(other);
}

// What this block held is released with the other one.
page_block& page_block::operator=(page_block&& other) noexcept {
    std::swap(status_, other.status_);
    std::swap(address_, other.address_);
    std::swap(size_, other.size_);
    return *this;
}

page_block::~page_block() {
    if (!uefi_exit_was_called) ignore(uefi_release_pages(size_, address_));
}

bool page_block::grow_in_place(uint32_t size) {
    if (pages_for(size) != pages_for(size_)) return false;
    size_ = size;
    return true;
}

void page_block::trim_to(phys_addr address, uint32_t size) {
    const uint32_t head = address - address_;
    ignore(uefi_release_pages(head, address_));
    ignore(uefi_release_pages(size_ - head - size, address + size));
    address_ = address;
    size_ = size;
}

page_block uefi_pages_below(uint32_t size, phys_addr maximum) {
    const uint64_t end_of_whole_pages = align_down(uint64_t{maximum} + 1, EFI_PAGE_SIZE);
    if (end_of_whole_pages == 0) return EFI_NOT_FOUND;
    return allocate(efi_allocate_type::max_address, size, end_of_whole_pages - 1);
}

page_block uefi_pages_at(uint32_t size, phys_addr address) {
    return allocate(efi_allocate_type::address, size, address);
}

efi_status uefi_release_pages(uint32_t size, phys_addr address) {
    return size == 0 ? EFI_SUCCESS : boot_services().FreePages(address, pages_for(size));
}
