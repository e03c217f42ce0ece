#include "uefi/options/video.h"

#include <cstring>

#include "uefi/firmware/protocols/graphics_output.h"
#include "uefi/options/tokenizer.h"
#include "uefi/text/char_class.h"
#include "uefi/text/numbers.h"

uefi_video_wish uefi_video_request = {};

namespace {

bool take(const char*& text, const char* word) {
    if (!uefi_str_has_prefix(text, word)) return false;
    text += strlen(word);
    return true;
}

// Keeps as many low bits as `value` has.
template <typename T>
bool take_decimal(const char*& text, T& value) {
    if (!is_digit(*text)) return false;
    value = static_cast<T>(uefi_parse_unsigned(text, &text, 10));
    return true;
}

void parse_mode_number(const char* text) {
    const auto mode = static_cast<uint32_t>(uefi_parse_unsigned(text, &text, 0));
    if (!ends_list_item(*text)) return;
    uefi_video_request.kind = uefi_video_by_number;
    uefi_video_request.mode = mode;
}

void parse_resolution(const char* text) {
    uefi_video_wish wish{};
    wish.kind = uefi_video_by_resolution;
    wish.format = uefi_video_any_format;
    wish.depth = uefi_video_any_depth;
    if (!take_decimal(text, wish.width) || !take(text, "x") || !take_decimal(text, wish.height))
        return;

    if (take(text, "-rgb"))
        wish.format = PixelRedGreenBlueReserved8BitPerColor;
    else if (take(text, "-bgr"))
        wish.format = PixelBlueGreenRedReserved8BitPerColor;
    else if (take(text, "-") && !take_decimal(text, wish.depth))
        return;

    if (ends_list_item(*text)) uefi_video_request = wish;
}

void parse_item(const char* item) {
    if (uefi_list_item_is(item, "auto"))
        uefi_video_request.kind = uefi_video_auto;
    else if (uefi_list_item_is(item, "list"))
        uefi_video_request.kind = uefi_video_list;
    else if (take(item, "mode="))
        parse_mode_number(item);
    else
        parse_resolution(item);
}

} // namespace

void uefi_parse_video_items(const char* text) {
    for (; *text != '\0'; text = uefi_next_list_item(text)) parse_item(text);
}
