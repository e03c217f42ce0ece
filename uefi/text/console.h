// The stub's messages. Nothing here allocates, so a failed allocation can be reported.
#pragma once

#include "uefi/firmware/types.h"

// A message may begin with this byte and the digit of its level.
inline constexpr char uefi_level_prefix = '\001';

enum uefi_report_level : int32_t {
    uefi_level_none = -1, // Always printed, and without "EFI stub: ".
    uefi_level_error = 3,
    uefi_level_warning = 4,
    uefi_level_info = 6,
    uefi_level_debug = 7,
};

// As in uefi_report(UEFI_ERROR "Failed to read file\n").
#define UEFI_ERROR "\0013ERROR: "
#define UEFI_WARNING "\0014WARNING: "
#define UEFI_INFO "\0016"
#define UEFI_DEBUG "\0017DEBUG: "

// A message is printed if its level is below this one.
extern int32_t uefi_console_level;

// Formats as uefi_snprintf does. Returns the text's length, 0 if its level kept it back, or -1 if
// it was cut to 255 bytes.
int uefi_report(const char* format, ...);

// Prints UTF-8 at any level. A byte that is not valid UTF-8 shows as the character of its value.
void uefi_write_text(const char* text);

efi_status uefi_output_utf16(const char16_t* text);
