// The memory map and the page allocator.
#pragma once

#include <map>

#include "tests/fake_firmware/host_memory.h"
#include "tests/fake_firmware/journal.h"
#include "uefi/firmware/services.h"

namespace fake {

inline constexpr uint64_t page_size = 4096;

enum memory_type : uint32_t {
    loader_data = 2,
    boot_services_data = 4,
    runtime_services_code = 5,
    conventional = 7,
    acpi_reclaim = 9,
};

inline constexpr uint64_t write_back = 8;
inline constexpr uint64_t hot_pluggable = 1 << 20;
inline constexpr uint64_t runtime = 1ull << 63;

struct memory_range {
    uint64_t start;
    uint64_t size;
    memory_type type = conventional;
    uint64_t attributes = write_back;

    uint64_t end() const { return start + size; }
};

constexpr memory_range runtime_range(uint64_t start, uint64_t size) {
    return {start, size, runtime_services_code, write_back | runtime};
}

using page_ledger = std::map<uint64_t, uint64_t>; // Sizes by address, in bytes.

class memory : public single<memory> {
public:
    static constexpr uint32_t descriptor_size = 48; // Longer than the published layout.
    static constexpr uint32_t descriptor_version = 1;

    explicit memory(efi_boot_services& services);
    ~memory();

    // The map with nothing allocated.
    std::vector<memory_range> layout{
        {pool_start, pool_end - pool_start, boot_services_data},
        {ram_start, ram_end - ram_start},
        runtime_range(0x8f000000, 0x300000),
        runtime_range(0x8fe12000, 0x1000),
    };

    std::vector<memory_range> map() const;
    const page_ledger& held() const { return held_; }

    // Any change of the map makes the key stale, and so does any call that might allocate.
    efi_uintn key() const { return key_; }
    void change_key() { ++key_; }

    // What the firmware's own events may do at any time.
    void add_runtime_ranges(size_t count);

private:
    efi_status allocate_pages(efi_allocate_type, efi_memory_type, efi_uintn pages,
                              efi_physical_address* address);
    efi_status allocate_below(uint64_t size, efi_physical_address& address);
    efi_status allocate_at(uint64_t size, efi_physical_address address);
    efi_status free_pages(efi_physical_address address, efi_uintn pages);
    efi_status get_memory_map(efi_uintn* size, efi_memory_descriptor* buffer, efi_uintn* key,
                              efi_uintn* stride, uint32_t* version);

    page_ledger held_;
    efi_uintn key_ = 0x6b00;
};

} // namespace fake
