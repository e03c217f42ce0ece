// The items of "video=efifb:".
#include "uefi/options/video.h"

#include <gtest/gtest.h>

#include <tuple>

#include "tests/uefi/text/exact_text.h"

namespace {

// The values of EFI_GRAPHICS_PIXEL_FORMAT, and ours for "no wish".
constexpr int rgb = 0, bgr = 1, any_format = -1, any_depth = 0;

// Kind, mode or width, height, format and depth.
using fields = std::tuple<uefi_video_kind, uint32_t, uint32_t, int, int>;

// Applies the items to a request whose every field would show a stray store.
fields request_after(const char* items) {
    // The request is global, so each case starts from the same five values and sees nothing that
    // an earlier one stored.
    uefi_video_request = {uefi_video_keep, {11}, 22, 33, 44};
    uefi_parse_video_items(exact_text(items).get());
    const uefi_video_wish& wish = uefi_video_request;
    return {wish.kind, wish.width, wish.height, wish.format, wish.depth};
}

constexpr fields unchanged = {uefi_video_keep, 11, 22, 33, 44};
constexpr fields automatic = {uefi_video_auto, 11, 22, 33, 44};
constexpr fields listing = {uefi_video_list, 11, 22, 33, 44};

// The number comes back in the place of the width; height, format and depth keep what was there
// before.
fields mode(uint32_t number) {
    return {uefi_video_by_number, number, 22, 33, 44};
}

// Unlike a mode, a resolution sets all five fields, so a format or depth that is not named goes
// back to no wish.
fields resolution(uint32_t width, uint32_t height, int format = any_format, int depth = any_depth) {
    return {uefi_video_by_resolution, width, height, format, depth};
}

void expect_requests(std::initializer_list<std::pair<const char*, fields>> cases) {
    for (const auto& [items, request] : cases) EXPECT_EQ(request_after(items), request) << items;
}

TEST(VideoItems, AModeNumberMayHaveABasePrefix) {
    // Without digits the number is 0. 0x100000005 is 2^32 + 5, and the 5 is what 32 bits keep.
    expect_requests({
        {"mode=12", mode(12)},
        {"mode=0x10", mode(16)},
        {"mode=010", mode(8)},
        {"mode=", mode(0)},
        {"mode=0x100000005", mode(5)},
    });
}

TEST(VideoItems, AResolutionIsDecimalAndMayNameAFormatOrADepth) {
    // Both sides are decimal whatever they begin with: "0x10" is 0 by 10, and "-016" asks for 16.
    // A depth keeps 8 bits, so 300 becomes 44, and a width 32, so 2^32 + 1 becomes 1.
    expect_requests({
        {"1024x768", resolution(1024, 768)},
        {"800x600-rgb", resolution(800, 600, rgb)},
        {"800x600-bgr", resolution(800, 600, bgr)},
        {"800x600-24", resolution(800, 600, any_format, 24)},
        {"800x600-300", resolution(800, 600, any_format, 300 % 256)},
        {"0640x0480-016", resolution(640, 480, any_format, 16)},
        {"0x10", resolution(0, 10)},
        {"4294967297x4294967298", resolution(1, 2)},
    });
}

TEST(VideoItems, AMalformedItemChangesNothing) {
    // An item must be used up to its last character. In "mode=08" the 0 selects octal, which
    // leaves the 8; "-0x18" leaves "x18", as a depth is decimal.
    for (const char* item : {"",
                             "mode",
                             "mode=08",
                             "mode=3x",
                             "mode=0x",
                             "mode=-1",
                             "1024",
                             "1024x",
                             "x768",
                             "1024X768",
                             "1024x768x",
                             "800x600-",
                             "800x600-rg",
                             "800x600-rgbx",
                             "800x600-RGB",
                             "800x600-rgb-24",
                             "800x600-24-rgb",
                             "800x600-0x18",
                             "aut",
                             "autox",
                             " auto",
                             "xlist",
                             "List",
                             "list=1",
                             "mode=auto",
                             "1x1-list"})
        EXPECT_EQ(request_after(item), unchanged) << item;
}

TEST(VideoItems, TheLastValidItemDecides) {
    // A malformed item is skipped, and reading goes on behind its comma. In the last row the mode
    // replaces kind and width but not the height 600 and depth 24 of the resolution before it.
    expect_requests({
        {"auto,list", listing},
        {"list,auto,", automatic},
        {",,auto", automatic},
        {"list,mode=2", mode(2)},
        {"mode=2,mode=3x,800x", mode(2)},
        {"800x600-,mode=x,list", listing},
        {"800x600-rgb,640x480-16,junk", resolution(640, 480, any_format, 16)},
        {"800x600-16,640x480", resolution(640, 480)},
        {"800x600-24,mode=5", {uefi_video_by_number, 5, 600, any_format, 24}},
    });
}

} // namespace
