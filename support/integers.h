// Sizes, alignment and sums that do not wrap.
#pragma once

#include <concepts>
#include <cstdint>

inline constexpr uint32_t KiB = 1024;
inline constexpr uint32_t MiB = 1024 * KiB;

// The alignment is a power of two.
template <std::unsigned_integral T>
constexpr T align_down(T value, uint32_t alignment) {
    return value & ~(T{alignment} - 1);
}

// Wraps to 0 when the result does not fit in T.
template <std::unsigned_integral T>
constexpr T align_up(T value, uint32_t alignment) {
    return align_down<T>(value + (alignment - 1), alignment);
}

constexpr bool fits_32_bits(uint64_t value) {
    return value <= UINT32_MAX;
}

constexpr uint32_t saturate_to_32_bits(uint64_t value) {
    return fits_32_bits(value) ? static_cast<uint32_t>(value) : UINT32_MAX;
}
