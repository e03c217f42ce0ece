// Numbers in options. Nothing here fails: a number ends at the first byte that is no part of it,
// which is stored in `end` unless that is null, and one that is too large wraps.
#pragma once

#include <cstdint>

// Base 0 means 16 after "0x", 8 after "0", and otherwise 10.
uint64_t uefi_parse_unsigned(const char* text, const char** end, uint32_t base);
int32_t uefi_parse_signed(const char* text, const char** end, uint32_t base);

// A number, times the power of 1024 that K, M, G, T, P or E behind it stands for.
uint64_t uefi_parse_size_suffix(const char* text, const char** end);

enum uefi_list_item {
    uefi_list_no_number = 0,
    uefi_list_last_number = 1,
    uefi_list_number_and_comma = 2, // The cursor is past the comma.
    uefi_list_lower_bound = 3,      // The cursor is on the '-'.
};

// Reads one number of a list such as "1,3-5,9". `out` may be null.
uefi_list_item uefi_take_list_int(const char*& cursor, int32_t* out);

// Reads such a list, with its ranges spelled out, into ints[1] to ints[n - 1] and the count into
// ints[0]. With n = 0 it only counts. Returns where it stopped.
const char* uefi_take_int_list(const char* text, int32_t n, int32_t* ints);
