// From the firmware's load options to the command line, and from that to the stub's options.
#include "uefi/options/command_line.h"

#include "tests/fake_firmware/tpm.h"
#include "tests/uefi/checked_machine.h"
#include "uefi/options/load_options.h"
#include "uefi/options/video.h"
#include "uefi/text/console.h"

namespace {

using namespace std::string_literals;

// The text is copied into a string while the temporary result still exists, so callers can keep
// it.
std::string command_line_of(const checked_machine& machine) {
    return uefi_load_options_to_utf8(machine.image).get();
}

std::u16string letters(size_t count) {
    return std::u16string(count, u'a');
}

// The options end with their last unit, and poison follows.
TEST(LoadOptions, TheFirstLineBecomesUtf8) {
    // Only \n and a null end the line, so \r stays in the text. Halves of surrogate pairs that
    // stand alone become U+FFFD, but one right before the end is dropped. 1023 letters and the
    // terminator just fill 1024 bytes, so nothing is cut.
    const std::pair<std::u16string, std::string> cases[] = {
        {u"", ""},
        {u"quiet", "quiet"},
        {u"a\r\nb", "a\r"},
        {u"a\0b"s, "a"},
        {u"\u00e9\u20ac\U0001f600", "\u00e9\u20ac\U0001f600"},
        {u"\xdc00\xd800z", "\ufffd\ufffdz"},
        {u"a\xd800\n", "a"}, // The first half of a pair never ends the line.
        {u"a\xd800", "a"},
        {letters(1023), std::string(1023, 'a')},
    };
    for (const auto& [options, line] : cases) {
        checked_machine machine{options};
        EXPECT_EQ(command_line_of(machine), line);
        EXPECT_EQ(machine.console.text, "");
    }
}

TEST(LoadOptions, ALineThatReaches1024BytesIsCutBackToWholeItems) {
    // The limit counts bytes of UTF-8, not units: 2 + 1019 + 3 for the euro sign makes 1024. The
    // cut falls before the item that doesn't fit and drops the space in front of it. A space
    // inside quotes separates nothing, so "b c" is kept whole and 7 bytes remain. U+00A0 and
    // U+0120 don't separate either, though both have a byte 0xa0 in UTF-8.
    const std::pair<std::u16string, size_t> cases[] = {
        {letters(1024), 0},
        {letters(1023) + u" b", 1023},
        {u"a b\t" + letters(1020), 3},
        {u"a \"b c\" \"d " + letters(1100), 7},
        {u"a b\u00a0\u0120" + letters(1100), 1},
        {u"a " + letters(1019) + u"\u20ac", 1},
    };
    for (const auto& [options, length] : cases) {
        checked_machine machine{options};
        // What is kept is plain ASCII in each case, so the length in bytes also counts units.
        EXPECT_EQ(command_line_of(machine), fake::narrow(options.substr(0, length)));
        EXPECT_EQ(machine.console.messages(),
                  lines{"ERROR: Command line is too long: truncated to " + std::to_string(length) +
                        " bytes\n"});
    }
}

TEST(LoadOptions, AllTheirBytesAreMeasuredThoughNotAllAreText) {
    checked_machine machine;
    fake::tpm tpm;
    // Three bytes are one and a half units, and the odd byte is measured too. In the second case
    // the text ends at the null after the first unit, but all 6 bytes are measured.
    for (const bytes& options : {bytes{'a', 0, 'b'}, bytes{'a', 0, 0, 0, 'b', 0}}) {
        machine.set_load_options(options);
        EXPECT_EQ(command_line_of(machine), "a");
        ASSERT_EQ(tpm.measurements.size(), 1);
        EXPECT_EQ(tpm.measurements[0].data, options);
        EXPECT_EQ(word_at(tpm.measurements[0].event, 18), 0x8f3b22ed);
        // Both rounds use the same tpm, and each expects a single measurement.
        tpm.measurements.clear();
    }
}

TEST(LoadOptions, EmptyOrNullOnesAreNeitherMeasuredNorSearched) {
    for (const bool is_null : {false, true}) {
        checked_machine machine;
        fake::tpm tpm;
        if (is_null) {
            machine.image.LoadOptions = nullptr;
            // The size alone would promise 100 bytes, so the null pointer has to be noticed before
            // anything is read.
            machine.image.LoadOptionsSize = 100;
        }
        EXPECT_EQ(machine.boot(), handed_over);
        EXPECT_EQ(machine.calls.count("HashLogExtendEvent"), 0);
    }
}

// What differs from the state at load.
std::string options_in_force() {
    // The names come in a fixed order, whatever the order on the command line. Each brings a space
    // in front, and the last step removes the first one; on an empty string that does nothing.
    std::string state;
    if (uefi_console_level != 7) state += " level " + std::to_string(uefi_console_level);
    if (uefi_opt_noinitrd) state += " noinitrd";
    if (uefi_opt_novamap) state += " novamap";
    if (uefi_opt_disable_pci_dma) state += " pci";
    if (uefi_video_request.kind != uefi_video_keep) state += " video";
    return state.erase(0, 1);
}

TEST(CommandLine, OptionsTakeEffectInTheirOrder) {
    // A later option overrides an earlier one, as the two orders of quiet and efi=debug show.
    // Inside a single efi= value, however, no_disable_early_pci_dma wins even if it comes first. A
    // bare -- ends the stub's options, but --=1 does not. In the last case 1018 spaces leave room
    // for 5 of the 1023 bytes, so quieter is read as quiet.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {" \tquiet=no ", "level 4"},
        {"quiet efi=debug", "level 10"},
        {"efi=debug quiet", "level 4"},
        {"efi=novamap efi=debug", "level 10 novamap"},
        {"\"noinitrd\" efi=\"x,disable_early_pci_dma,novamap\"", "noinitrd novamap pci"},
        {"efi=no_disable_early_pci_dma,disable_early_pci_dma", ""},
        {"efi=no_disable_early_pci_dma efi=disable_early_pci_dma", "pci"},
        {"noinitrd -- quiet", "noinitrd"},
        {"--=1 quiet", "level 4"},
        {"video=efifb:auto", "video"},
        {"efi video video=vesafb:auto video=auto EFI=debug Quiet quieter efi=novamapx", ""},
        {std::string(1018, ' ') + "quieter", "level 4"}, // No more than 1023 bytes are read.
    };
    for (const auto& [line, in_force] : cases) {
        checked_machine machine;
        EXPECT_EQ(uefi_apply_cmdline_options(line.c_str()), EFI_SUCCESS);
        EXPECT_EQ(options_in_force(), in_force) << line;
        // Whatever the parsing allocates is released again, also for lines without a known option.
        EXPECT_TRUE(machine.holds_nothing());
    }
}

TEST(CommandLine, ANullLineIsNoFailure) {
    checked_machine machine;
    EXPECT_EQ(uefi_apply_cmdline_options(nullptr), EFI_SUCCESS);
}

} // namespace
