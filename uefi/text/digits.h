// The digits of a 64-bit number, without any division: the target has no instruction for it.
#pragma once

#include <cstdint>

inline constexpr uint32_t uefi_max_digits = 22; // 2^64 - 1 in octal

// These write the digits so that they end just before `end`, and return the first of them. There
// are no leading zeros, so 0 has no digits at all.
char* uefi_fmt_decimal(char* end, uint64_t value);
char* uefi_fmt_power_of_two(char* end, uint64_t value, uint32_t bits_per_digit, bool lower_case);

// Writes x, which is below 10000, as the four digits before `end`.
void uefi_fmt_put4(char* end, uint32_t x);

// Does so for x % 10000 and returns x / 10000. Exact for x below 1,128,869,999.
uint32_t uefi_fmt_put4_div(char* end, uint32_t x);
