// The pool allocator. Blocks have poison on both sides, and no address is used twice.
#pragma once

#include "tests/fake_firmware/memory.h"
#include "tests/harness/bytes.h"

namespace fake {

class pool : public single<pool> {
public:
    struct block {
        uint32_t size;
        memory_type type;
    };

    explicit pool(efi_boot_services& services);
    ~pool();

    // A copy below 4 GiB that stays the firmware's own, so that freeing it is an offence.
    uint8_t* keep(const bytes& contents, uint32_t misalignment = 0);

    // A copy that the stub may free.
    uint8_t* give(const bytes& contents, memory_type type = boot_services_data);

    // The blocks that were allocated or given, and not freed.
    const std::map<const void*, block>& held() const { return held_; }
    bytes contents_of(const void* held_block) const;

    // What the blocks held at the moment when they were freed, one after the other.
    const bytes& freed() const { return freed_; }

private:
    efi_status allocate_pool(efi_memory_type type, efi_uintn size, void** buffer);
    efi_status free_pool(void* buffer);
    uint8_t* carve(uint64_t size);

    phys_addr next_ = pool_start;
    std::map<const void*, block> held_;
    bytes freed_;
};

} // namespace fake
