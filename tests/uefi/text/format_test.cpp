// The formatter: against the host's snprintf where the two agree, and against tables elsewhere.
#include "uefi/text/format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/address.h"
#include "tests/uefi/text/exact_text.h"

namespace {

using namespace std::literals;

// One row of a table. It measures with no buffer at all, then prints into one that just fits.
struct format_case {
    // Both calls happen while the row is built, so the arguments need not be stored and
    // temporaries behind pointers are still alive.
    template <typename... Arguments>
    format_case(std::string_view wanted, const char* format_text, Arguments... arguments)
        : expected(wanted), format(format_text) {
        const auto exact_format = exact_text(format);
        measured = uefi_snprintf(nullptr, 0, exact_format.get(), arguments...);
        // One byte more than measured holds the NUL. The '?' shows a byte that was never written,
        // and on the heap ASan sees a write past the end.
        buffer.assign(measured + 1, '?');
        result = uefi_snprintf(buffer.data(), buffer.size(), exact_format.get(), arguments...);
    }

    std::string expected;
    const char* format;
    int measured;
    int result;
    std::vector<char> buffer;
};

void expect_outputs(std::initializer_list<format_case> cases) {
    for (const format_case& row : cases) {
        SCOPED_TRACE(row.format);
        EXPECT_EQ(std::string(row.buffer.begin(), row.buffer.end()), row.expected + '\0');
        EXPECT_EQ(row.result, row.measured);
    }
}

std::vector<std::string> every_set_of_flags() {
    std::vector<std::string> sets = {""};
    // Each flag is added to a copy of the sets so far, which doubles them: 1, 2, 4 up to 32. The
    // count is taken first, since the loop makes the vector grow.
    for (const char flag : "-0+ #"sv)
        for (size_t i = 0, count = sets.size(); i < count; ++i) sets.push_back(sets[i] + flag);
    return sets;
}

// Everything that can stand between the '%' and the length.
std::vector<std::string> every_layout() {
    std::vector<std::string> layouts;
    for (const std::string& flags : every_set_of_flags())
        for (const char* width : {"", "1", "4", "26"})
            for (const char* precision : {"", ".", ".1", ".3", ".24"})
                layouts.push_back(flags + width + precision);
    return layouts;
}

template <typename T>
testing::AssertionResult prints_like_the_host(const std::string& format, T value) {
    // Nothing may be cut here: the longest output is 26 bytes, by the width or by 24 digits behind
    // "0x".
    char ours[32], hosts[32];
    const int length = uefi_snprintf(ours, sizeof(ours), format.c_str(), value);
    if (length == snprintf(hosts, sizeof(hosts), format.c_str(), value) &&
        std::string_view(ours) == hosts)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << '"' << format << "\" gave \"" << ours << "\" (" << length
                                       << " bytes), not \"" << hosts << '"';
}

// None of the values is 0 in any length: see ZeroHasADigitUnlessThePrecisionIsZero.
TEST(Format, IntegersPrintAsOnTheHost) {
    for (const std::string& layout : every_layout()) {
        for (const char type : "diuoxX"sv) {
            for (const char* length : {"", "h", "hh"})
                for (const int value : {1, -1, 0x180, 0x18001, INT32_MAX})
                    ASSERT_TRUE(prints_like_the_host('%' + layout + length + type, value));
            // A single l is not compared, as it means 32 bits here and may mean 64 on the host.
            for (const long long value : {8L, -1L, 0x123456789abcdefL, INT64_MIN, INT64_MAX})
                ASSERT_TRUE(prints_like_the_host('%' + layout + "ll" + type, value));
        }
    }
}

TEST(Format, ZeroHasADigitUnlessThePrecisionIsZero) {
    // A precision of 0 drops the digit but not the sign or the padding. For "%hhu" 256 is first
    // cut to 0. With '#' octal still shows one 0, which is digit and prefix at once.
    expect_outputs({
        {"0", "%d", 0},
        {"+0", "%+d", 0},
        {"000", "%03x", 0},
        {"", "%.0d", 0},
        {"  +", "%+3.d", 0},
        {"", "%.0hhu", 256},
        {"0", "%#o", 0},
        {"0", "%#.0o", 0},
        {"0x0", "%#x", 0}, // C would leave the prefix out.
        {"", "%#.0x", 0},
    });
}

TEST(Format, LongsAndPointersHave32Bits) {
    const void* const pointer = to_pointer(0x12ab);
    // A pointer has at least 8 digits unless a precision says otherwise, and "hh" does not shorten
    // it. With "%#012p" zeros fill the width instead: 2 bytes for "0x" and 10 digits.
    expect_outputs({
        {"-2147483648 4294967295 ffffffff", "%ld %lu %lx", INT32_MIN, -1, -1},
        // The host passes every argument in 64 bits, so only junk above 32 shows a fetch too wide.
        {"89abcdef", "%lx", 0x1234567'89abcdef},
        {"000012ab", "%p", pointer},
        {"000012ab", "%hhp", pointer},
        {"0x000012ab", "%#p", pointer},
        {"    000012ab", "%12p", pointer},
        {"0x00000012ab", "%#012p", pointer},
        {"12ab", "%.2p", pointer},
        {"00000000", "%p", nullptr},
        {"fedcba98", "%p", to_pointer(0xfedcba98)},
    });
}

TEST(Format, AStarTakesTheWidthOrThePrecisionFromTheArguments) {
    // A negative width means '-' and its absolute value. A negative precision counts as none, so
    // the '0' flag works again, whereas a precision of 0 switches it off. The 8 shows that three
    // arguments were used before it.
    expect_outputs({
        {"  007|8", "%*.*d|%d", 5, 3, 7, 8},
        {"1    ", "%*d", -5, 1},
        {"1    ", "%0*d", -5, 1},
        {"1    ", "%-*d", -5, 1},
        {"ab", "%.*s", 2, "abc"},
        {"", "%.*s", 0, "abc"},
        {"abc", "%.*s", -1, "abc"},
        {"0001", "%04.*d", -1, 1},
        {"   1", "%04.*d", 0, 1},
    });
}

TEST(Format, TextIsPaddedWithBlanksOnly) {
    // The precision cuts before the width pads: "%3.1s" makes "a", then adds two blanks. It does
    // not cut a "%c", whose argument keeps just its low byte; a NUL printed that way counts as a
    // character.
    expect_outputs({
        {"", ""},
        {"100%d", "%d%%d", 100},
        {"   ab|ab   |", "%5s|%-5s|", "ab", "ab"},
        {"   ab", "%0+ #5s", "ab"},
        {"abc", "%2s", "abc"},
        {"  a", "%3.1s", "ab"},
        {"ab", "%.9s", "ab"},
        {"  a|b  |", "%03c|%-3c|", 'a', 'b'},
        {"a", "%.0c", 0x100 + 'a'},
        {"a\0b"sv, "a%cb", 0},
    });
}

TEST(Format, ANullStringIsNamedInFullOrNotAtAll) {
    expect_outputs({
        {"(null)", "%s", nullptr},
        {"(null)", "%ls", nullptr},
        {"  (null)", "%8.6s", nullptr},
        {"", "%.5s", nullptr},
        {"  ", "%2.5ls", nullptr},
    });
}

// Output stops at the '%', so even the y behind it is missing. The last three formats end within a
// conversion, where the parser must not step over the NUL.
TEST(Format, AnUnknownConversionEndsTheOutput) {
    for (const char* format : {"x%zuy", "x%jdy", "x%fy", "x%ny", "x%Dy", "x%Sy", "x%5%y", "x%hhhdy",
                               "x%llldy", "x%lhdy", "x%5-dy", "x%", "x%-5.", "x%l"})
        expect_outputs({{"x", format, 1}});
}

TEST(Format, Utf16BecomesUtf8) {
    expect_outputs({
        {"", "%ls", u""},
        {"\x7f\u0080", "%ls", u"\x7f\u0080"},
        {"\u07ff\u0800", "%ls", u"\u07ff\u0800"},
        {"\ud7ff\ue000\uffff", "%ls", u"\ud7ff\ue000\uffff"},
        {"\U00010000\U0001f600\U0010ffff", "%ls", u"\U00010000\U0001f600\U0010ffff"},
        {"  é|é  |", "%4ls|%-4ls|", u"é", u"é"}, // A width counts bytes.
        {"é", "%lc", 0xe9},
        {" €", "%4.1lc", 0x10000 + u'€'},
        {"", "%lc", 0},
    });
}

TEST(Format, AnUnpairedSurrogateBecomesTheReplacementCharacter) {
    expect_outputs({
        {"\ufffd", "%ls", u"\xd800"},
        {"\ufffdz", "%ls", u"\xdbffz"},
        {"\ufffd\ue000", "%ls", u"\xd800\xe000"},
        {"\ufffd\ufffd\ufffd", "%ls", u"\xdc00\xdfff\xd800"},
        {"\ufffd\U0001f600", "%ls", u"\xd800\xd83d\xde00"},
        {"\ufffd", "%lc", 0xd800},
    });
}

TEST(Format, APrecisionKeepsWholeCharactersOfUtf16) {
    // The precision counts bytes of UTF-8: in "abéc" the é would end at byte 4, so 3 keeps "ab". A
    // low surrogate cannot begin a pair, and its replacement fits in 3 bytes; a high one could
    // need 4, so it is dropped.
    expect_outputs({
        {"ab", "%.3ls", u"abéc"},
        {"abé", "%.4ls", u"abéc"},
        {"   ", "%3.2ls", u"€"},
        {"", "%.3ls", u"\U0001f600"},
        {"\U0001f600", "%.4ls", u"\U0001f600z"},
        {"\ufffd", "%.3ls", u"\xdc00z"},
        {"", "%.3ls", u"\xd800z"}, // It might have been half of a pair.
    });
}

// Load options need not end in a NUL.
TEST(Format, NothingIsReadBeyondThePrecision) {
    using units = std::vector<char16_t>;
    // The arrays hold no NUL, and their temporaries live until the call ends. With 3 bytes left
    // behind the 'a', d83d is dropped without a look at a partner, since a pair needs 4.
    expect_outputs({
        {"ab", "%.2s", std::vector{'a', 'b'}.data()},
        {"", "%.0ls", units{u'a'}.data() + 1},
        {"ab", "%.2ls", units{u'a', u'b'}.data()},
        {"a€", "%.4ls", units{u'a', u'€'}.data()},
        {"\U0001f600", "%.4ls", units{0xd83d, 0xde00}.data()},
        {"\ufffd", "%.3ls", units{0xdc00}.data()},
        {"a", "%.4ls", units{u'a', 0xd83d}.data()},
    });
}

TEST(Format, OutputIsCutToTheBufferAndCountedInFull) {
    const std::string whole = "<  ab|-0042|0x1f  |c>";
    for (uint32_t size = 1; size <= whole.size() + 3; ++size) {
        std::vector<char> buffer(size, '?');
        EXPECT_EQ(uefi_snprintf(buffer.data(), size, "<%4s|%05d|%-#6x|%c>", "ab", -42, 31, 'c'),
                  whole.size());

        // From size 23 on, bytes behind the NUL must stay untouched: 21 characters and a NUL leave
        // one '?'.
        std::string expected = whole.substr(0, size - 1) + '\0';
        expected.resize(size, '?');
        EXPECT_EQ(std::string(buffer.begin(), buffer.end()), expected);
    }
}

TEST(Format, ACutNeverSplitsACharacterOfUtf16) {
    // The characters take 2, 3, 1, 4 and 1 bytes, 11 in all, plus the NUL. At size 8 one byte is
    // free behind the a, but z does not move into it: after a cut nothing more is stored.
    const struct {
        uint32_t smallest_size, largest_size;
        const char* kept;
    } cuts[] = {
        {1, 2, ""},
        {3, 5, "é"},
        {6, 6, "é€"},
        {7, 10, "é€a"},
        {11, 11, "é€a\U0001f600"},
        {12, 13, "é€a\U0001f600z"},
    };
    for (const auto& [smallest_size, largest_size, kept] : cuts) {
        for (uint32_t size = smallest_size; size <= largest_size; ++size) {
            std::vector<char> buffer(size, '?');
            EXPECT_EQ(uefi_snprintf(buffer.data(), size, "%lsz", u"é€a\U0001f600"), 11);
            EXPECT_STREQ(buffer.data(), kept) << "size " << size;
        }
    }
}

} // namespace
