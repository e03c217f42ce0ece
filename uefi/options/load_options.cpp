#include "uefi/options/load_options.h"

#include "uefi/options/command_line.h"
#include "uefi/text/char_class.h"
#include "uefi/text/console.h"
#include "uefi/text/format.h"
#include "uefi/text/unicode.h"
#include "uefi/tpm/measure.h"

namespace {

// In bytes of UTF-8.
uint32_t length_of_first_line(std::u16string_view options) {
    const char16_t* next = options.data();
    const char16_t* const end = next + options.size();
    uint32_t length = 0;
    uint32_t whole_items = 0;
    bool quoted = false;

    while (next != end && *next != u'\0' && *next != u'\n') {
        if (is_high_surrogate(*next) && next + 1 == end) break;

        const char32_t character = take_utf16(next);
        if (character == '"') quoted = !quoted;
        if (character < 0x80 && !quoted && is_white(static_cast<char>(character)))
            whole_items = length;

        length += utf8_length(character);
        if (length >= uefi_cmdline_limit) {
            uefi_report(UEFI_ERROR "Command line is too long: truncated to %d bytes\n",
                        whole_items);
            return whole_items;
        }
    }
    return length;
}

} // namespace

pool_ptr<char> uefi_load_options_to_utf8(const efi_loaded_image_protocol& image) {
    if (image.LoadOptions && image.LoadOptionsSize != 0)
        ignore(uefi_measure_into_pcr(address_of(image.LoadOptions), image.LoadOptionsSize,
                                     uefi_event_load_options));

    const auto options = uefi_load_option_units(image.LoadOptions, image.LoadOptionsSize);
    const uint32_t length = length_of_first_line(options);
    auto line = pool_ptr<char>::allocate(efi_memory_type::loader_data, length + 1);
    if (line) uefi_snprintf(line.get(), line.size(), "%.*ls", length, options.data());
    return line;
}
