// Numbers at any alignment, read a byte at a time: with the MMU off an unaligned access faults.
#pragma once

#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little);

// A word that may be used to reach memory of any type.
using aliasing_word [[gnu::may_alias]] = uint32_t;

inline bool is_word_aligned(const void* pointer) {
    return reinterpret_cast<uintptr_t>(pointer) % sizeof(aliasing_word) == 0;
}

constexpr uint16_t load_le16(const uint8_t* data) {
    return static_cast<uint16_t>(data[0] | data[1] << 8);
}

constexpr uint32_t load_le32(const uint8_t* data) {
    return load_le16(data) | uint32_t{load_le16(data + 2)} << 16;
}

// A field of a record that may lie at any address.
struct unaligned_le32 {
    uint8_t bytes[4];
    operator uint32_t() const { return load_le32(bytes); }
};

constexpr uint32_t to_be32(uint32_t value) {
    return __builtin_bswap32(value);
}

constexpr uint32_t load_be32(const uint8_t* data) {
    return to_be32(load_le32(data));
}
