// Lays out the firmware's byte formats field by field, without the stub's declarations of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fake {

using bytes = std::vector<uint8_t>;

template <typename T>
bytes bytes_of(const T* items, size_t count = 1) {
    const auto* first = reinterpret_cast<const uint8_t*>(items);
    return {first, first + count * sizeof(T)};
}

inline bytes le16(uint16_t value) {
    return bytes_of(&value);
}

inline bytes le32(uint32_t value) {
    return bytes_of(&value);
}

inline bytes le64(uint64_t value) {
    return bytes_of(&value);
}

inline bytes joined(std::initializer_list<bytes> parts) {
    bytes whole;
    for (const bytes& part : parts) whole.insert(whole.end(), part.begin(), part.end());
    return whole;
}

} // namespace fake
