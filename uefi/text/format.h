// snprintf for the conversions c, s, d, i, u, o, x, X, p and %%, with flags, width, precision and
// the lengths hh, h, l (32 bits) and ll. %ls and %lc take UTF-16 and write UTF-8, never half a
// character. Any other conversion ends the output.
#pragma once

#include <cstdarg>
#include <cstdint>

// Return the length of the whole output, whether or not it fitted. With size 0 nothing is stored.
int uefi_vsnprintf(char* buffer, uint32_t size, const char* format, va_list arguments);
int uefi_snprintf(char* buffer, uint32_t size, const char* format, ...);
