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

extern const std::array<uint8_t, 256> uefi_char_class;

inline bool is_white(char c) {
    return uefi_char_class[static_cast<uint8_t>(c)] & uefi_char_white;
}

inline bool is_digit(char c) {
    return uefi_char_class[static_cast<uint8_t>(c)] & uefi_char_digit;
}

inline bool is_hex_digit(char c) {
    return uefi_char_class[static_cast<uint8_t>(c)] & (uefi_char_digit | uefi_char_hex_letter);
}

// For ASCII letters. Digits stay as they are.
constexpr char to_lower(char c) {
    return static_cast<char>(c | 0x20);
}
