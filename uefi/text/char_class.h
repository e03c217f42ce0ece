// The character classes of ISO 8859-1.
#pragma once

#include <array>
#include <cstdint>

enum uefi_char_class_bit : uint8_t {
    uefi_char_upper = 0x01,
    uefi_char_lower = 0x02,
    uefi_char_digit = 0x04,
    uefi_char_control = 0x08,
    uefi_char_punctuation = 0x10,
    uefi_char_white = 0x20,
    uefi_char_hex_letter = 0x40,
    uefi_char_hard_space = 0x80,
};

inline constexpr std::array<uint8_t, 256> uefi_char_class = [] {
    std::array<uint8_t, 256> table{};
    const auto set = [&table](int first, int last, int classes) {
        for (int byte = first; byte <= last; ++byte) table[byte] = classes;
    };

    // Each line overrides those above it.
    set(0x00, 0x7f, uefi_char_control);
    set('\t', '\r', uefi_char_control | uefi_char_white);
    set('!', '~', uefi_char_punctuation);
    set('0', '9', uefi_char_digit);
    set('A', 'Z', uefi_char_upper);
    set('A', 'F', uefi_char_upper | uefi_char_hex_letter);
    set('a', 'z', uefi_char_lower);
    set('a', 'f', uefi_char_lower | uefi_char_hex_letter);
    set(0xa1, 0xbf, uefi_char_punctuation);
    set(0xc0, 0xde, uefi_char_upper);
    set(0xdf, 0xff, uefi_char_lower);
    table[0xd7] = table[0xf7] = uefi_char_punctuation;                 // multiply and divide
    table[' '] = table[0xa0] = uefi_char_white | uefi_char_hard_space; // space and no-break space
    return table;
}();

constexpr bool is_white(char c) {
    return uefi_char_class[static_cast<uint8_t>(c)] & uefi_char_white;
}

constexpr bool is_digit(char c) {
    return uefi_char_class[static_cast<uint8_t>(c)] & uefi_char_digit;
}

constexpr bool is_hex_digit(char c) {
    return uefi_char_class[static_cast<uint8_t>(c)] & (uefi_char_digit | uefi_char_hex_letter);
}

// For ASCII letters. Digits stay as they are.
constexpr char to_lower(char c) {
    return static_cast<char>(c | 0x20);
}
