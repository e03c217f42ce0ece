/*
 * Hands out blocks from one stretch of memory, moving upwards only. Both the service and the
 * tests' own copies are carved from it, but just the blocks entered in the ledger can be freed.
 * Freeing saves the contents, ends the loan and changes the memory map's key, as carving does.
 */
#include "tests/fake_firmware/pool.h"

#include <algorithm>

#include "support/integers.h"
#include "tests/fake_firmware/tables.h"

namespace fake {

pool::pool(efi_boot_services& services) {
    services.AllocatePool = thunks<&pool::allocate_pool>::service;
    services.FreePool = thunks<&pool::free_pool>::service;
}

pool::~pool() {
    // Covers the kept blocks too, which are not in the ledger.
    take_back(pool_start, next_ - pool_start);
}

uint8_t* pool::keep(const bytes& contents, uint32_t misalignment) {
    uint8_t* const room = carve(misalignment + contents.size());
    assert(room && "the pool is exhausted");
    std::ranges::copy(contents, room + misalignment);
    return room + misalignment;
}

uint8_t* pool::give(const bytes& contents, memory_type type) {
    uint8_t* const copy = keep(contents);
    // This entry is all that sets the copy apart from one that is merely kept.
    held_[copy] = {static_cast<uint32_t>(contents.size()), type};
    return copy;
}

bytes pool::contents_of(const void* held_block) const {
    return bytes_of(static_cast<const uint8_t*>(held_block), held_.at(held_block).size);
}

efi_status pool::allocate_pool(efi_memory_type type, efi_uintn size, void** buffer) {
    if (auto status = enter("AllocatePool", size); failed(status)) return status;
    uint8_t* const room = carve(size);
    if (!room) return EFI_OUT_OF_RESOURCES;
    held_[room] = {size, static_cast<memory_type>(type)};
    *buffer = room;
    return EFI_SUCCESS;
}

efi_status pool::free_pool(void* buffer) {
    const auto found = held_.find(buffer);
    const efi_status status = enter("FreePool", found == held_.end() ? 0 : found->second.size);
    if (found == held_.end()) return object("no such block is allocated");
    if (tables::the().point_at(buffer)) return object("a table still points at it");

    // The contents have to be copied before the block is taken back, and the entry erased last,
    // since its size is needed until then.
    const bytes contents = contents_of(buffer);
    freed_.insert(freed_.end(), contents.begin(), contents.end());
    take_back(address_of(buffer), align_up(found->second.size, 8));
    held_.erase(found);
    memory::the().change_key();
    return status;
}

uint8_t* pool::carve(uint64_t size) {
    constexpr uint32_t red_zone = 64;
    // With the next address at 0x1000, a block of 10 bytes starts at 0x1040 and ends at 0x104a;
    // the next address becomes 0x1050, and the block after it starts at 0x1090.
    const phys_addr start = next_ + red_zone;
    if (start + size + red_zone > pool_end) return nullptr;
    next_ = align_up(start + size, 8);
    lend(start, size);
    memory::the().change_key();
    return to_pointer(start);
}

} // namespace fake
