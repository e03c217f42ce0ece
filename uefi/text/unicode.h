// The firmware speaks UTF-16; the command line and our messages are UTF-8.
#pragma once

#include <cstdint>

inline constexpr char32_t first_high_surrogate = 0xd800;
inline constexpr char32_t first_low_surrogate = 0xdc00;
inline constexpr char32_t first_paired_character = 0x10000;
inline constexpr char32_t last_character = 0x10ffff;
inline constexpr char32_t replacement_character = 0xfffd;

constexpr bool is_high_surrogate(char32_t unit) {
    return unit - first_high_surrogate < 0x400;
}

constexpr bool is_low_surrogate(char32_t unit) {
    return unit - first_low_surrogate < 0x400;
}

constexpr bool is_surrogate(char32_t unit) {
    return is_high_surrogate(unit) || is_low_surrogate(unit);
}

constexpr uint32_t utf8_length(char32_t character) {
    return character < 0x80 ? 1 : character < 0x800 ? 2 : character < 0x10000 ? 3 : 4;
}

// Takes one character. After a high surrogate it looks at the next unit, which must be readable.
constexpr char32_t take_utf16(const char16_t*& text) {
    const char32_t unit = *text++;
    if (is_high_surrogate(unit) && is_low_surrogate(*text))
        return first_paired_character + ((unit - first_high_surrogate) << 10) +
               (*text++ - first_low_surrogate);
    return is_surrogate(unit) ? replacement_character : unit;
}
