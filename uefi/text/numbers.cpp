#include "uefi/text/numbers.h"

#include <algorithm>
#include <cstring>

#include "uefi/text/char_class.h"

uint64_t uefi_parse_unsigned(const char* text, const char** end, uint32_t base) {
    const bool hex_prefix = text[0] == '0' && to_lower(text[1]) == 'x';
    if (base == 0) base = hex_prefix && is_hex_digit(text[2]) ? 16 : text[0] == '0' ? 8 : 10;
    if (base == 16 && hex_prefix) text += 2;

    uint64_t value = 0;
    for (; is_hex_digit(*text); ++text) {
        const uint32_t digit = is_digit(*text) ? *text - '0' : to_lower(*text) - 'a' + 10;
        if (digit >= base) break;
        value = value * base + digit;
    }
    if (end) *end = text;
    return value;
}

int32_t uefi_parse_signed(const char* text, const char** end, uint32_t base) {
    const bool negative = *text == '-';
    const uint64_t magnitude = uefi_parse_unsigned(text + negative, end, base);
    return static_cast<int32_t>(negative ? 0 - magnitude : magnitude);
}

uint64_t uefi_parse_size_suffix(const char* text, const char** end) {
    const char* const suffixes = "kmgtpe";
    uint64_t value = uefi_parse_unsigned(text, &text, 0);
    if (const char* suffix = strchr(suffixes, to_lower(*text))) {
        value <<= 10 * (suffix - suffixes + 1);
        ++text;
    }
    if (end) *end = text;
    return value;
}

uefi_list_item uefi_take_list_int(const char*& cursor, int32_t* out) {
    if (!cursor || *cursor == '\0') return uefi_list_no_number;

    const char* const digits = cursor + (*cursor == '-');
    const int32_t value = uefi_parse_signed(cursor, &cursor, 0);
    if (out) *out = value;

    if (cursor == digits) return uefi_list_no_number;
    if (*cursor == '-') return uefi_list_lower_bound;
    if (*cursor != ',') return uefi_list_last_number;
    ++cursor;
    return uefi_list_number_and_comma;
}

const char* uefi_take_int_list(const char* text, int32_t n, int32_t* ints) {
    const bool counting = n == 0;
    int64_t next = 1; // One range alone can hold more than 32 bits can count.

    while (counting || next < n) {
        int32_t* const slot = &ints[counting ? 0 : next];
        const uefi_list_item item = uefi_take_list_int(text, slot);
        if (item == uefi_list_no_number) break;

        if (item != uefi_list_lower_bound) {
            ++next;
            if (item == uefi_list_last_number) break;
            continue;
        }

        // The upper bound stays in the text, to be taken next as an ordinary number.
        const int64_t span = int64_t{uefi_parse_signed(++text, nullptr, 0)} - *slot;
        if (span < 0) break;
        for (int32_t i = 1; i < span && next + i < n; ++i) slot[i] = slot[i - 1] + 1;
        next += span;
    }

    const int32_t most = counting ? INT32_MAX : std::max<int32_t>(n, 1) - 1;
    ints[0] = static_cast<int32_t>(std::min<int64_t>(next - 1, most));
    return text;
}
