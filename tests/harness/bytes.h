// Lays out byte formats field by field, without the image's own declarations of them. All of it is
// inline, so that the fuzz targets can use it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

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

inline bytes join(std::initializer_list<bytes> parts) {
    bytes whole;
    for (const bytes& part : parts) whole.insert(whole.end(), part.begin(), part.end());
    return whole;
}

// Bit by bit, as the XZ file format defines it.
inline uint32_t reference_crc32(std::span<const uint8_t> data) {
    uint32_t crc = 0xffffffff;
    for (const uint8_t byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? crc >> 1 ^ 0xedb88320 : crc >> 1;
    }
    return ~crc;
}
