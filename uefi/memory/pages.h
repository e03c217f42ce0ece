// EfiLoaderData pages below 4 GiB that give themselves back, unless they are left to the kernel.
#pragma once

#include "support/address.h"
#include "uefi/firmware/services.h"

constexpr uint32_t pages_for(uint32_t size) {
    return size / EFI_PAGE_SIZE + (size % EFI_PAGE_SIZE != 0);
}

// Owns the pages that hold size() bytes from address() on, or tells why there are none.
class [[nodiscard]] page_block {
public:
    // Out of line for the sake of size, as those of pool_block are.
    [[gnu::noinline]] page_block(efi_status failure = EFI_NOT_READY);
    [[gnu::noinline]] page_block(page_block&& other) noexcept;
    [[gnu::noinline]] page_block& operator=(page_block&& other) noexcept;
    [[gnu::noinline]] ~page_block();

    page_block(phys_addr address, uint32_t size)
        : status_(EFI_SUCCESS), address_(address), size_(size) {}

    explicit operator bool() const { return !failed(status_); }
    efi_status status() const { return status_; }
    phys_addr address() const { return address_; }
    uint8_t* data() const { return to_pointer(address_); }
    uint32_t size() const { return size_; }

    // False, with nothing changed, if that size needs more pages.
    bool grow_in_place(uint32_t size);

    // Keeps the given pages of the block and releases those before and behind them.
    void trim_to(phys_addr address, uint32_t size);

    void leave_to_kernel() { size_ = 0; }

private:
    efi_status status_ = EFI_NOT_READY;
    phys_addr address_ = 0;
    uint32_t size_ = 0;
};

// Pages whose last byte is at or below `maximum`.
page_block uefi_pages_below(uint32_t size, phys_addr maximum);

page_block uefi_pages_at(uint32_t size, phys_addr address);

// Size 0 does nothing.
efi_status uefi_release_pages(uint32_t size, phys_addr address);
