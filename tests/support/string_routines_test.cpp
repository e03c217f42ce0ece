// The image's string and memory routines, against the host's own. UBSan objects to an unaligned
// word, which would fault with the MMU off, and ASan to a byte read past the end.
#include "support/string_routines.h"

#include <cstring>
#include <gtest/gtest.h>

#include "tests/harness/files.h"

namespace {

// Enough for every alignment, and for a few words between a ragged head and a ragged tail.
constexpr size_t offsets = 12;
// The furthest byte touched is 11 + 23 = 34 bytes from the start, within the 36 of the background.
constexpr size_t sizes = 24;

// Runs the check for all 12 * 12 * 24 = 3456 placements. It takes a plain function pointer, so the
// lambdas passed to it cannot capture anything.
void for_every_placement(void (*check)(size_t to, size_t from, size_t size)) {
    for (size_t to = 0; to < offsets; ++to)
        for (size_t from = 0; from < offsets; ++from)
            for (size_t size = 0; size < sizes; ++size) {
                SCOPED_TRACE(testing::Message() << size << " bytes from " << from << " to " << to);
                // A fatal assertion only leaves the check itself. This macro passes the failure
                // on, so the sweep ends at the first bad placement instead of reporting thousands.
                ASSERT_NO_FATAL_FAILURE(check(to, from, size));
            }
}

// Both buffers start from these same bytes, and comparing them whole also exposes a write outside
// the requested range.
const bytes background = noise(offsets + sizes);

TEST(MemoryRoutines, MemcpyCopiesAtEveryAlignment) {
    for_every_placement([](size_t to, size_t from, size_t size) {
        // The extra byte keeps source[from] a valid element when the size is zero. The second
        // argument selects noise other than the background's, so a missing copy shows.
        const bytes source = noise(from + size + 1, 2);
        bytes ours = background;
        bytes hosts = background;
        std::memcpy(&hosts[to], &source[from], size);
        // The routines also have to return the destination, as the standard ones do.
        ASSERT_EQ(freestanding::memcpy(&ours[to], &source[from], size), &ours[to]);
        ASSERT_EQ(ours, hosts);
    });
}

TEST(MemoryRoutines, MemmoveSurvivesEveryOverlap) {
    // Source and destination share one buffer, so the sweep covers overlap in both directions.
    // Moving 8 bytes from 0 to 3 in ascending order would overwrite bytes 3 to 7 before they were
    // read.
    for_every_placement([](size_t to, size_t from, size_t size) {
        bytes ours = background;
        bytes hosts = background;
        std::memmove(&hosts[to], &hosts[from], size);
        ASSERT_EQ(freestanding::memmove(&ours[to], &ours[from], size), &ours[to]);
        ASSERT_EQ(ours, hosts);
    });
}

TEST(MemoryRoutines, MemsetStoresTheLowByteAtEveryAlignment) {
    for_every_placement([](size_t to, size_t from, size_t size) {
        // The source offset has no other use here, so it supplies the value. Offset 11 gives
        // 0x31d, of which only 0x1d may be stored.
        const int value = static_cast<int>(from) * 0x77 - 0x200; // Mostly wider than a byte.
        bytes ours = background;
        bytes hosts = background;
        std::memset(&hosts[to], value, size);
        ASSERT_EQ(freestanding::memset(&ours[to], value, size), &ours[to]);
        ASSERT_EQ(ours, hosts);
    });
}

// Prefixes of each other, false starts, and characters that are negative when char is signed.
constexpr const char* texts[] = {"",    "a",    "b",      "ab",   "abc",   "abd",
                                 "aab", "aaab", "abcabc", "\xe9", "a\xe9", "a\x7f"};
// The searches convert the character to char first, so 0xe9 and 0xe9 - 0x100 have to find the same
// byte, and 'b' + 0x100 has to find a plain b. Zero finds the terminator.
constexpr int characters[] = {'\0', 'a', 'b', 'c', 'z', 0xe9, 0xe9 - 0x100, 'b' + 0x100};

// The standard fixes only the sign of a comparison's result, so the sizes may differ between the
// two libraries.
int sign(int value) {
    return (value > 0) - (value < 0);
}

TEST(StringRoutines, LengthsAgreeWithTheHost) {
    for (const char* text : texts) {
        EXPECT_EQ(freestanding::strlen(text), std::strlen(text)) << text;
        // The longest text has six characters, so the limits fall short of, meet and pass the end
        // of every text.
        for (size_t limit = 0; limit < 8; ++limit)
            EXPECT_EQ(freestanding::strnlen(text, limit), strnlen(text, limit)) << text;
    }
}

TEST(StringRoutines, ComparisonsAgreeWithTheHost) {
    for (const char* left : texts)
        for (const char* right : texts) {
            SCOPED_TRACE(testing::Message() << left << " and " << right);
            EXPECT_EQ(sign(freestanding::strcmp(left, right)), sign(std::strcmp(left, right)));
            for (size_t limit = 0; limit < 8; ++limit)
                EXPECT_EQ(sign(freestanding::strncmp(left, right, limit)),
                          sign(std::strncmp(left, right, limit)));
            // The largest size takes in the terminator of the shorter text but nothing beyond it.
            // For "ab" and "abc" it is 3, which compares the zero with the c.
            for (size_t size = 0; size <= std::min(strlen(left), strlen(right)) + 1; ++size)
                EXPECT_EQ(sign(freestanding::memcmp(left, right, size)),
                          sign(std::memcmp(left, right, size)));
        }
}

// As pointers, or GoogleTest would print them as texts.
void expect_same_place(const void* ours, const void* hosts) {
    EXPECT_EQ(ours, hosts);
}

TEST(StringRoutines, CharacterSearchesAgreeWithTheHost) {
    for (const char* text : texts)
        for (const int wanted : characters) {
            SCOPED_TRACE(testing::Message() << wanted << " in " << text);
            expect_same_place(freestanding::strchr(text, wanted), std::strchr(text, wanted));
            expect_same_place(freestanding::strrchr(text, wanted), std::strrchr(text, wanted));
            // Again the terminator is the last byte in range, so a search for zero succeeds at the
            // largest size and fails at the smaller ones.
            for (size_t size = 0; size <= strlen(text) + 1; ++size)
                expect_same_place(freestanding::memchr(text, wanted, size),
                                  std::memchr(text, wanted, size));
        }
}

// The pairs include an empty text to look for and matches that begin inside a failed one: "aab" in
// "aaab" fails at the third character and has to be found one place further on.
TEST(StringRoutines, StrstrAgreesWithTheHost) {
    for (const char* text : texts)
        for (const char* wanted : texts) {
            SCOPED_TRACE(testing::Message() << wanted << " in " << text);
            expect_same_place(freestanding::strstr(text, wanted), std::strstr(text, wanted));
        }
}

TEST(StringRoutines, BoundedRoutinesNeedNoTerminator) {
    // The array ends right after the c, so a routine that looks for a terminator before it checks
    // the limit reads out of bounds.
    const char unterminated[] = {'a', 'b', 'c'};
    EXPECT_EQ(freestanding::strnlen(unterminated, 3), 3U);
    EXPECT_EQ(freestanding::strncmp(unterminated, "abcd", 3), 0);
    EXPECT_EQ(freestanding::memchr(unterminated, 'd', 3), nullptr);
}

// Memory routines must go on past a zero byte. The two operands differ only after it, and the b
// that is searched for lies behind it.
TEST(MemoryRoutines, AZeroByteEndsNothing) {
    const char text[] = "a\0b";
    EXPECT_LT(freestanding::memcmp(text, "a\0c", 3), 0);
    EXPECT_EQ(freestanding::memchr(text, 'b', 3), text + 2);
}

} // namespace
