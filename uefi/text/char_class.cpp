#include "uefi/text/char_class.h"

constexpr std::array<uint8_t, 256> uefi_char_class = [] {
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
