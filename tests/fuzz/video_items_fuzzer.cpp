// The items of "video=efifb:", through their parser and on to the choice of a mode.
//
// The input is the text behind the colon.
#include <algorithm>
#include <sstream>
#include <utility>

#include "tests/fake_firmware/graphics.h"
#include "tests/fuzz/require_clean.h"
#include "uefi/graphics/framebuffer.h"
#include "uefi/options/video.h"

namespace {

// From memory that ends with the text's NUL.
void parse(const std::string& text) {
    // The copy ends right at its NUL, so ASan can catch a parser that reads one char beyond, which
    // spare room in a std::string could hide.
    const std::vector<char> exact{text.c_str(), text.c_str() + text.size() + 1};
    uefi_parse_video_items(exact.data());
}

auto fields_of(const uefi_video_wish& wish) {
    return std::tuple{wish.kind, wish.width, wish.height, wish.format, wish.depth};
}

// Needs the request that parsing the whole text left behind. The exchange takes it and starts
// afresh, so the items, parsed one at a time, add up in an empty request.
void require_independent_items(const std::string& text) {
    const uefi_video_wish from_whole = std::exchange(uefi_video_request, {});
    std::istringstream items{text};
    // "a,,b" gives "a", "" and "b", but a comma at the very end gives no empty item after it.
    for (std::string item; std::getline(items, item, ',');) parse(item);
    require(fields_of(uefi_video_request) == fields_of(from_whole), "no item affects another");
}

void require_sound_choice() {
    const std::vector<fake::video_mode> modes{{640, 480, fake::bgr},
                                              {800, 600, fake::blit_only},
                                              {800, 600, fake::bit_mask, fake::masks_565},
                                              {800, 600, fake::rgb}};
    fake::graphics_device device{modes};
    require(bool{uefi_set_up_graphics()}, "no request costs the kernel its display");

    const fake::video_mode& chosen = modes[device.Mode->Mode];
    const uefi_video_wish& wish = uefi_video_request;
    require(chosen.format != fake::blit_only, "the mode has a framebuffer");
    // Mode 0 passes under any wish, so one that cannot be met may leave it. A wish for 800 by 600
    // may end in mode 2 or 3, while one for number 1 must not end in mode 1, which is blit-only.
    require(device.Mode->Mode == 0 || wish.kind == uefi_video_auto ||
                (wish.kind == uefi_video_by_number && wish.mode == device.Mode->Mode) ||
                (wish.kind == uefi_video_by_resolution && wish.width == chosen.width &&
                 wish.height == chosen.height),
            "the mode changes only as it was asked to");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    // Stops at the first zero byte, or else at the input's end, so the text holds no NUL of its
    // own.
    const std::string text{input, std::find(input, input + size, 0)};
    fake::machine machine;
    parse(text);
    require_independent_items(text);
    require_sound_choice();
    require_clean(machine);
    return 0;
}
