// The load options: UTF-16 text from the firmware, which need not be terminated.
#pragma once

#include <string_view>

#include "uefi/firmware/pool.h"
#include "uefi/firmware/protocols/loaded_image.h"

// Null options are empty whatever their size, and an odd last byte is no unit.
inline std::u16string_view uefi_load_option_units(const void* options, uint32_t size) {
    if (!options) return {};
    return {static_cast<const char16_t*>(options), size / sizeof(char16_t)};
}

// Measures the options into the TPM and returns their first line as the command line. A line that
// is too long is cut back to whole items, with a message.
pool_ptr<char> uefi_load_options_to_utf8(const efi_loaded_image_protocol& image);
