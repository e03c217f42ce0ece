#include "uefi/text/digits.h"

#include "uefi/text/char_class.h"

void uefi_fmt_put4(char* end, uint32_t x) {
    for (int i = 0; i < 4; ++i) {
        const uint32_t tenth = x * 3277 >> 15; // 2^15 / 10, rounded up
        *--end = static_cast<char>('0' + x - 10 * tenth);
        x = tenth;
    }
}

uint32_t uefi_fmt_put4_div(char* end, uint32_t x) {
    const auto quotient = static_cast<uint32_t>(x * uint64_t{879609303} >> 43); // 2^43 / 10000
    uefi_fmt_put4(end, x - 10000 * quotient);
    return quotient;
}

// Converts from base 2^16 to base 10000, in which
//   2^16 =                6 5536
//   2^32 =          42 9496 7296
//   2^48 =    281 4749 7671 0656
char* uefi_fmt_decimal(char* end, uint64_t value) {
    const uint32_t a0 = value & 0xffff;
    const uint32_t a1 = value >> 16 & 0xffff;
    const uint32_t a2 = value >> 32 & 0xffff;
    const uint32_t a3 = value >> 48;

    uint32_t carry = uefi_fmt_put4_div(end, a0 + 5536 * a1 + 7296 * a2 + 656 * a3);
    carry = uefi_fmt_put4_div(end - 4, carry + 6 * a1 + 9496 * a2 + 7671 * a3);
    carry = uefi_fmt_put4_div(end - 8, carry + 42 * a2 + 4749 * a3);
    carry = uefi_fmt_put4_div(end - 12, carry + 281 * a3);
    uefi_fmt_put4(end - 16, carry);

    char* first = end - 20;
    while (first != end && *first == '0') ++first;
    return first;
}

char* uefi_fmt_power_of_two(char* end, uint64_t value, uint32_t bits_per_digit, bool lower_case) {
    for (; value != 0; value >>= bits_per_digit) {
        const char digit = "0123456789ABCDEF"[value & ((1U << bits_per_digit) - 1)];
        *--end = lower_case ? to_lower(digit) : digit;
    }
    return end;
}
