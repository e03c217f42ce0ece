/*
 * Offers the access-rights protocol on a handle of its own and enters each call in the journal.
 * Reads give the one value chosen at construction, whatever the range, and setting or clearing
 * leaves that value as it was.
 */
#include "tests/fake_firmware/memory_attributes.h"

#include "tests/fake_firmware/handles.h"

namespace fake {

// By position, not by name, which checks the order of the stub's declaration.
memory_attributes::memory_attributes(uint64_t of_all_memory)
    : efi_memory_attribute_protocol{thunks<&memory_attributes::get>::method,
                                    thunks<&memory_attributes::set>::method,
                                    thunks<&memory_attributes::clear>::method},
      attributes_(of_all_memory) {
    // The handle database must exist by now, so a machine has to be made first.
    handles::the().add({"cpu", {}, {{"memory-attribute", this}}});
}

efi_status memory_attributes::get(efi_physical_address base, uint64_t length,
                                  uint64_t* attributes) {
    *attributes = attributes_;
    // The value is stored before the outcome is known, so a failing call delivers it too.
    return enter("GetMemoryAttributes", hex(base), hex(length));
}

efi_status memory_attributes::set(efi_physical_address base, uint64_t length, uint64_t attributes) {
    return enter("SetMemoryAttributes", hex(base), hex(length), hex(attributes));
}

efi_status memory_attributes::clear(efi_physical_address base, uint64_t length,
                                    uint64_t attributes) {
    return enter("ClearMemoryAttributes", hex(base), hex(length), hex(attributes));
}

} // namespace fake
