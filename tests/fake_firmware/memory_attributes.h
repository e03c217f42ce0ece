// The protocol for access rights. It changes nothing: the journal shows what was asked.
#pragma once

#include "uefi/firmware/protocols/memory_attribute.h"

namespace fake {

class memory_attributes : public efi_memory_attribute_protocol {
public:
    explicit memory_attributes(uint64_t of_all_memory);

private:
    efi_status get(efi_physical_address base, uint64_t length, uint64_t* attributes);
    efi_status set(efi_physical_address base, uint64_t length, uint64_t attributes);
    efi_status clear(efi_physical_address base, uint64_t length, uint64_t attributes);

    uint64_t attributes_;
};

} // namespace fake
