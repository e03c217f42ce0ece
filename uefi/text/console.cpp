#include "uefi/text/console.h"

#include <bit>

#include "uefi/firmware/protocols/console.h"
#include "uefi/firmware/system.h"
#include "uefi/text/format.h"
#include "uefi/text/unicode.h"

int32_t uefi_console_level = uefi_level_debug;

namespace {

// Takes one character; or the first byte alone, if no valid sequence begins there.
char32_t take_utf8(const char*& text) {
    const auto first = static_cast<uint8_t>(*text++);
    const uint32_t length = std::countl_one(first);
    if (length < 2 || length > 4) return first;

    char32_t character = first & (0x7f >> length);
    for (uint32_t i = 0; i < length - 1; ++i) {
        if ((text[i] & 0xc0) != 0x80) return first;
        character = character << 6 | (text[i] & 0x3f);
    }
    if (character > last_character || is_surrogate(character) || utf8_length(character) != length)
        return first;

    text += length - 1;
    return character;
}

// Steps over the level header, if there is one. 'c' is a header that gives no level.
constexpr int32_t take_level(const char*& format) {
    if (format[0] != uefi_level_prefix) return uefi_level_none;

    const char mark = format[1];
    const bool leveled = mark >= '0' && mark <= '7';
    if (leveled || mark == 'c') format += 2;
    if (leveled) return mark - '0';
    return uefi_level_none;
}

consteval int32_t level_of(const char* header) {
    return take_level(header);
}

static_assert(level_of(UEFI_ERROR) == uefi_level_error);
static_assert(level_of(UEFI_WARNING) == uefi_level_warning);
static_assert(level_of(UEFI_INFO) == uefi_level_info);
static_assert(level_of(UEFI_DEBUG) == uefi_level_debug);

} // namespace

efi_status uefi_output_utf16(const char16_t* text) {
    if (uefi_exit_was_called) return EFI_UNSUPPORTED;
    return uefi_system_table->ConOut->OutputString(uefi_system_table->ConOut, text);
}

void uefi_write_text(const char* text) {
    constexpr uint32_t full = 126; // A character adds at most two units.
    char16_t chunk[130];
    uint32_t used = 0;

    while (*text != '\0') {
        char32_t character = take_utf8(text);
        if (character == '\n') chunk[used++] = u'\r';
        if (character >= first_paired_character) {
            character -= first_paired_character;
            chunk[used++] = first_high_surrogate + (character >> 10);
            character = first_low_surrogate + (character & 0x3ff);
        }
        chunk[used++] = character;

        if (used >= full || *text == '\0') {
            chunk[used] = u'\0';
            ignore(uefi_output_utf16(chunk));
            used = 0;
        }
    }
}

int uefi_report(const char* format, ...) {
    const char* rest = format;
    const int32_t level = take_level(rest);
    if (level >= uefi_console_level) return 0;
    if (level != uefi_level_none) uefi_write_text("EFI stub: ");

    char text[256];
    va_list arguments;
    va_start(arguments, format);
    const int length = uefi_vsnprintf(text, sizeof(text), rest, arguments);
    va_end(arguments);

    uefi_write_text(text);
    if (length < static_cast<int>(sizeof(text))) return length;
    uefi_write_text("[Message truncated]\n");
    return -1;
}
