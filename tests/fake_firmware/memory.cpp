/*
 * Plays the firmware's page allocator and memory map. What is allocated is recorded in a ledger of
 * sizes by address, and the map is worked out afresh from that and the layout whenever it is
 * needed, so allocating, freeing and GetMemoryMap go by the same picture. Pages are lent as they
 * enter the ledger and taken back as they leave it. Allocating, freeing and adding ranges each
 * change the key.
 */
#include "tests/fake_firmware/memory.h"

#include <algorithm>

#include "tests/harness/bytes.h"

namespace fake {
namespace {

constexpr efi_allocate_type allocate_max_address{1};
constexpr efi_allocate_type allocate_address{2};

// The type is written as eight bytes, to fill the four of padding behind it. The fields then take
// 40 bytes, and eight of 0xee complete the stride of 48, so a reader that steps by 40 runs into
// them.
bytes descriptor_of(const memory_range& range) {
    const bytes extension(memory::descriptor_size - 40, 0xee);
    return join({le64(range.type), le64(range.start), le64(0), le64(range.size / page_size),
                 le64(range.attributes), extension});
}

} // namespace

memory::memory(efi_boot_services& services) {
    services.AllocatePages = thunks<&memory::allocate_pages>::service;
    services.FreePages = thunks<&memory::free_pages>::service;
    services.GetMemoryMap = thunks<&memory::get_memory_map>::service;
}

memory::~memory() {
    for (const auto& [address, size] : held_) take_back(address, size);
}

std::vector<memory_range> memory::map() const {
    std::vector<memory_range> ranges;
    for (const memory_range& whole : layout) {
        uint64_t next = whole.start;
        // Relies on the ledger being sorted by address. With 0x1000 to 0x9000 free and 0x2000
        // bytes held at 0x3000, the result is free memory up to 0x3000, loader data up to 0x5000
        // and free memory up to 0x9000. Empty pieces are dropped, as when a block starts where its
        // range does.
        const auto describe_up_to = [&](uint64_t end, memory_type type) {
            if (end > next) ranges.push_back({next, end - next, type, whole.attributes});
            next = end;
        };
        for (const auto& [address, size] : held_) {
            if (address < whole.start || address >= whole.end()) continue;
            describe_up_to(address, whole.type);
            describe_up_to(address + size, loader_data);
        }
        describe_up_to(whole.end(), whole.type);
    }
    return ranges;
}

void memory::add_runtime_ranges(size_t count) {
    while (count-- > 0) layout.push_back(runtime_range(layout.back().end() + page_size, page_size));
    change_key();
}

efi_status memory::allocate_pages(efi_allocate_type where, efi_memory_type type, efi_uintn pages,
                                  efi_physical_address* address) {
    const bool at = where == allocate_address;
    if (auto status = enter("AllocatePages", pages, at ? "at" : "below", hex(*address));
        failed(status))
        return status;
    if (!at && where != allocate_max_address) return object("it could lie above 4 GiB");
    if (type != efi_memory_type{loader_data}) return object("not loader data");
    if (pages == 0) return object("no pages");
    return at ? allocate_at(pages * page_size, *address)
              : allocate_below(pages * page_size, *address);
}

// From the top down, so that a limit which is too high shows.
efi_status memory::allocate_below(uint64_t size, efi_physical_address& address) {
    uint64_t best_end = 0;
    for (const memory_range& range : map()) {
        // The limit is the last byte that may be used, so one is added before rounding down:
        // 0x4fffffff allows an end of 0x50000000, but 0x4ffffffe only 0x4ffff000.
        const uint64_t end = std::min(range.end(), (address + 1) / page_size * page_size);
        if (range.type == conventional && range.start + size <= end)
            best_end = std::max(best_end, end);
    }
    if (best_end == 0) return EFI_OUT_OF_RESOURCES;
    address = best_end - size;
    return allocate_at(size, address);
}

efi_status memory::allocate_at(uint64_t size, efi_physical_address address) {
    if (address % page_size != 0) return object("not the start of a page");
    const auto has_room = [=](const memory_range& range) {
        return range.type == conventional && range.start <= address &&
               address + size <= range.end();
    };
    // Held pages show as loader data in the map, so a block that overlaps them finds no room.
    if (std::ranges::none_of(map(), has_room)) return EFI_NOT_FOUND;

    held_[address] = size;
    lend(address, size);
    change_key();
    return EFI_SUCCESS;
}

efi_status memory::free_pages(efi_physical_address address, efi_uintn pages) {
    // A failure here is reported only at the end: valid pages are released all the same.
    const efi_status status = enter("FreePages", pages, "at", hex(address));
    const uint64_t end = address + pages * page_size;
    const auto block = std::ranges::find_if(held_, [=](const auto& each) {
        return each.first <= address && end <= each.first + each.second;
    });
    if (pages == 0 || address % page_size != 0 || block == held_.end())
        return object("these pages are not allocated");

    // Copied, because the entry is erased next. Freeing 0x2000 to 0x3000 out of 0x1000 to 0x5000
    // leaves 0x1000 bytes held at 0x1000 and 0x2000 bytes at 0x3000.
    const auto [start, size] = *block;
    held_.erase(block);
    if (start < address) held_[start] = address - start;
    if (end < start + size) held_[end] = start + size - end;
    take_back(address, end - address);
    change_key();
    return status;
}

efi_status memory::get_memory_map(efi_uintn* size, efi_memory_descriptor* buffer, efi_uintn* key,
                                  efi_uintn* stride, uint32_t* version) {
    if (auto status = enter("GetMemoryMap", buffer ? "read" : "size"); failed(status))
        return status;
    const std::vector<memory_range> ranges = map();
    const efi_uintn room = *size;
    *size = ranges.size() * descriptor_size;
    *stride = descriptor_size;
    *version = descriptor_version;
    // The size needed is already stored, so the caller can try again with more room. The key is
    // written only on success.
    if (room < *size) return EFI_BUFFER_TOO_SMALL;

    auto* next = reinterpret_cast<uint8_t*>(buffer);
    std::fill_n(next, room, 0xa5); // All the room that was promised has to be there.
    for (const memory_range& range : ranges) {
        const bytes descriptor = descriptor_of(range);
        next = std::copy(descriptor.begin(), descriptor.end(), next);
    }
    *key = key_;
    return EFI_SUCCESS;
}

} // namespace fake
