// Choosing and listing modes, and the wait for a key after the list.
#include "uefi/graphics/mode_choice.h"

#include "tests/fake_firmware/graphics.h"
#include "tests/uefi/checked_machine.h"
#include "uefi/graphics/key_wait.h"
#include "uefi/options/video.h"

namespace {

using namespace fake;

// The fake console counts its waits in microseconds, so the tests below can check the ten seconds
// after a list exactly and without spending them.
constexpr uint64_t one_second = 1'000'000; // In microseconds.

// A mode's number is its position here, and choose makes number 1 the current one. The expected
// numbers and the text of the list depend on this order, so new modes belong at the end, and even
// there they move the first invalid number.
const std::vector<video_mode> assorted_modes{
    {800, 600, bgr},
    {800, 600, bgr}, // The current one.
    {1024, 768, blit_only},
    {1024, 768, bit_mask, masks_565},
    {1024, 768, bgr},
    {1024, 768, rgb},
    {640, 480, bit_mask, {0x7c000000, 0x3e0, 0, 0}}, // Spans 26 bits.
    {4096, 4096, 7},
};

// The parsed items become the request that uefi_choose_mode then reads, so the parsing has to come
// first. The device exists for this one call only.
uint32_t choose(const char* items, const std::vector<video_mode>& modes = assorted_modes) {
    graphics_device device{modes, 1};
    uefi_parse_video_items(items);
    return uefi_choose_mode(device);
}

TEST(ModeChoice, ARequestIsMetOrReported) {
    const lines not_found{"ERROR: Couldn't find requested mode\n"};
    // Mode 0 has the same size as mode 1, but the plain 800x600 stays with the current one.
    // Otherwise the first usable match wins, so 1024x768 skips the blit_only mode 2 and gives 3.
    // In 640x480-26 the gap between the masks counts: bits 5 to 30 make 26. The eight modes end at
    // 7, which makes 8 the first invalid number. Every request that can't be met leaves mode 1.
    const struct {
        const char* items;
        uint32_t mode;
        lines messages = {};
    } cases[] = {
        {"", 1},
        {"mode=0", 0},
        {"mode=3", 3},
        {"mode=2", 1, {"ERROR: Invalid PixelFormat\n"}},
        {"mode=7", 1, {"ERROR: Invalid PixelFormat\n"}},
        {"mode=8", 1, {"ERROR: Requested mode is invalid\n"}},
        {"mode=0xffffffff", 1, {"ERROR: Requested mode is invalid\n"}},
        {"800x600", 1},
        {"1024x768", 3},
        {"1024x768-16", 3},
        {"1024x768-32", 4},
        {"1024x768-bgr", 4},
        {"1024x768-rgb", 5},
        {"640x480-26", 6},
        {"800x600-rgb", 1, not_found},
        {"1024x600", 1, not_found},
        {"4096x4096", 1, not_found},
        {"auto", 4},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.items);
        checked_machine machine;
        EXPECT_EQ(choose(each.items), each.mode);
        EXPECT_EQ(machine.console.messages(), each.messages);
        // The current mode is judged without a query.
        EXPECT_EQ(machine.calls.count("QueryMode 1"), 0);
        EXPECT_TRUE(machine.holds_nothing());
    }
}

TEST(ModeChoice, AutoTakesAreaBeforeDepthAndKeepsTheCurrentModeOnATie) {
    checked_machine machine;
    // 801 * 600 = 480600 beats 480000, although that mode has only 16 bits. In the next line all
    // three areas and depths are equal.
    EXPECT_EQ(choose("auto", {{800, 600}, {800, 600}, {801, 600, bit_mask, masks_565}}), 2);
    EXPECT_EQ(choose("auto", {{800, 600}, {600, 800}, {800, 600}}), 1);
}

TEST(ModeChoice, AModeThatCannotBeQueriedIsPassedOver) {
    checked_machine machine;
    for (const auto& [items, mode] : {std::pair{"auto", 5}, {"1024x768-32", 5}, {"mode=4", 1}}) {
        // One failure per round is enough, since it is spent on a single query. A search goes on
        // to mode 5, which also has 32 bits, without a word. Only the request for mode 4 by number
        // has no substitute, and it accounts for the one message.
        machine.calls.fail("QueryMode 4");
        EXPECT_EQ(choose(items), mode) << items;
    }
    EXPECT_EQ(machine.console.messages(), lines{"ERROR: Couldn't get mode information\n"});
}

TEST(ModeChoice, TheListShowsEveryModeEvenWhenQuiet) {
    checked_machine machine{u"quiet video=efifb:list"};
    std::vector<video_mode> modes = assorted_modes;
    // Without masks this mode has no depth to print, so its line ends after the dash; it is not
    // marked as unusable.
    modes.push_back({320, 200, bit_mask});
    graphics_device device{modes, 1};
    // Mode 4 gets no line, but the heading still counts it in 0-8.
    machine.calls.fail("QueryMode 4");
    ASSERT_EQ(machine.boot(), handed_over);

    EXPECT_EQ(machine.calls.count("SetMode"), 0);
    EXPECT_EQ(machine.console.text, "Available graphics modes are 0-8\n"
                                    "  * = current mode\n"
                                    "  - = unusable mode\n"
                                    "Mode   0   : Resolution 800x600-bgr\n"
                                    "Mode   1 * : Resolution 800x600-bgr\n"
                                    "Mode   2  -: Resolution 1024x768-blt\n"
                                    "Mode   3   : Resolution 1024x768-16\n"
                                    "Mode   5   : Resolution 1024x768-rgb\n"
                                    "Mode   6   : Resolution 640x480-26\n"
                                    "Mode   7  -: Resolution 4096x4096-xxx\n"
                                    "Mode   8   : Resolution 320x200-\n"
                                    "\n"
                                    "Press any key to continue (or wait 10 seconds)\n");
}

TEST(ModeChoice, TheListStaysUntilAKeyOrForTenSeconds) {
    // A key at 3 seconds ends the wait at once; one at 11 comes too late and the wait ends at 10.
    // Running out of time is not a complaint.
    for (const auto& [key_at, waited] : {std::pair{3, 3}, {11, 10}}) {
        checked_machine machine;
        machine.console.press_key_after(key_at * one_second);
        EXPECT_EQ(choose("list"), 1);
        EXPECT_EQ(machine.console.microseconds_waited, waited * one_second);
        EXPECT_EQ(machine.complaints(), lines{});
    }
}

TEST(ModeChoice, IfNoKeyCanBeReadTheListStaysForTenSeconds) {
    for (const std::string call :
         {"", "CreateEvent", "SetTimer", "WaitForEvent", "ReadKeyStroke"}) {
        SCOPED_TRACE(call);
        checked_machine machine;
        // The key is ready from the start, so a wait of 10 seconds can only come from the fallback
        // and not from a slow key.
        machine.console.press_key_after(0);
        if (call.empty())
            machine.system.ConIn = nullptr;
        else
            machine.calls.fail(call);
        EXPECT_EQ(choose("list"), 1);
        EXPECT_EQ(machine.console.microseconds_waited, 10 * one_second);
        EXPECT_EQ(machine.complaints(),
                  lines{"ERROR: Unable to read key, continuing in 10 seconds\n"});
    }
}

TEST(KeyWait, GivesTheKeyOrSaysWhyNot) {
    checked_machine machine;
    efi_input_key key{};
    // A UEFI timer counts units of 100 ns, ten to a microsecond. This timeout therefore needs more
    // than 32 bits there, and a product that wrapped would show up as a shorter wait.
    EXPECT_EQ(uefi_await_key(UINT32_MAX, key), EFI_TIMEOUT);
    EXPECT_EQ(machine.console.microseconds_waited, UINT32_MAX);

    machine.console.press_key_after(5);
    EXPECT_EQ(uefi_await_key(5, key), EFI_SUCCESS); // A key wins a tie.
    EXPECT_EQ(key.UnicodeChar, u'k');

    machine.system.ConIn = nullptr;
    EXPECT_EQ(uefi_await_key(5, key), EFI_UNSUPPORTED);
}

} // namespace
