// The character classes, against the ranges of ISO 8859-1.
#include "uefi/text/char_class.h"

#include <gtest/gtest.h>

#include <cctype>
#include <vector>

namespace {

TEST(CharClass, EveryByteHasTheClassesOfLatin1) {
    const struct {
        uint8_t bit;
        std::vector<std::pair<int, int>> ranges;
    } classes[] = {
        {uefi_char_upper, {{'A', 'Z'}, {0xc0, 0xd6}, {0xd8, 0xde}}},
        {uefi_char_lower, {{'a', 'z'}, {0xdf, 0xf6}, {0xf8, 0xff}}},
        {uefi_char_digit, {{'0', '9'}}},
        {uefi_char_control, {{0x00, 0x1f}, {0x7f, 0x7f}}},
        {uefi_char_punctuation, {{'!', '/'}, {':', '@'}, {'[', '`'}, {'{', '~'}}},
        {uefi_char_punctuation, {{0xa1, 0xbf}, {0xd7, 0xd7}, {0xf7, 0xf7}}},
        {uefi_char_white, {{0x09, 0x0d}, {0x20, 0x20}, {0xa0, 0xa0}}},
        {uefi_char_hex_letter, {{'A', 'F'}, {'a', 'f'}}},
        {uefi_char_hard_space, {{0x20, 0x20}, {0xa0, 0xa0}}},
    };
    int expected[256] = {};
    for (const auto& [bit, ranges] : classes)
        for (const auto& [first, last] : ranges)
            for (int byte = first; byte <= last; ++byte) expected[byte] |= bit;

    for (int byte = 0; byte < 256; ++byte)
        EXPECT_EQ(int{uefi_char_class[byte]}, expected[byte]) << "byte " << byte;
}

TEST(CharClass, ThePredicatesAreThoseOfCExceptForTheNoBreakSpace) {
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const auto c = static_cast<char>(byte);
        EXPECT_EQ(is_white(c), std::isspace(byte) || byte == 0xa0);
        EXPECT_EQ(is_digit(c), std::isdigit(byte) != 0);
        EXPECT_EQ(is_hex_digit(c), std::isxdigit(byte) != 0);
    }
}

} // namespace
