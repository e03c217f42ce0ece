// Addresses are 32-bit numbers everywhere, so that their arithmetic is the same in the 64-bit host
// tests as on the target. These are the only conversions to and from pointers.
#pragma once

#include <cstdint>

using phys_addr = uint32_t;

inline constexpr phys_addr highest_address = 0xffffffff;

template <typename T = uint8_t>
T* to_pointer(phys_addr address) {
    return reinterpret_cast<T*>(uintptr_t{address});
}

inline phys_addr address_of(const void* pointer) {
    return static_cast<phys_addr>(reinterpret_cast<uintptr_t>(pointer));
}
