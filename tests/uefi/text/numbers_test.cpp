// The parsers of numbers, sizes and lists: what each reads, and the text that it leaves.
#include "uefi/text/numbers.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/uefi/text/exact_text.h"

namespace {

template <typename T>
struct number_case {
    const char* text;
    T value;
    const char* rest;
};

// `base` is left out for a parser that takes none.
template <typename T, typename... Base>
void expect_numbers(T (*parse)(const char*, const char**, Base...),
                    std::initializer_list<number_case<T>> cases, Base... base) {
    for (const auto& [text, value, rest] : cases) {
        SCOPED_TRACE(text);
        // The copy is kept in a variable because end points into it.
        const auto exact = exact_text(text);
        const char* end = nullptr;
        EXPECT_EQ(parse(exact.get(), &end, base...), value);
        EXPECT_STREQ(end, rest);
        EXPECT_EQ(parse(exact.get(), nullptr, base...), value);
    }
}

// Typed, because Base is deduced from the parser and from this argument alike and both must agree;
// hence also 16U below.
constexpr uint32_t detect = 0;

TEST(Numbers, BaseZeroIsTakenFromThePrefix) {
    // The x belongs to a prefix if a hexadecimal digit follows. In "0xg" the 0 is the number and
    // the text is left at the x.
    expect_numbers(uefi_parse_unsigned,
                   {
                       {"", 0, ""},
                       {"0", 0, ""},
                       {"12abc", 12, "abc"},
                       {"0x1F", 31, ""},
                       {"0Xaf,", 175, ","},
                       {"0178", 15, "8"},
                       {"0x", 0, "x"},
                       {"0xg", 0, "xg"},
                       {"1x2", 1, "x2"},
                   },
                   detect);
}

TEST(Numbers, OnlyBaseSixteenSkipsAPrefix) {
    // Here "0X" is skipped even without a digit behind it, so the rest is "g", where detection
    // leaves the x as well. In base 10 a leading 0 means nothing: "019a" is 19.
    expect_numbers(uefi_parse_unsigned, {{"fFg", 255, "g"}, {"0x10", 16, ""}, {"0Xg", 0, "g"}},
                   16U);
    expect_numbers(uefi_parse_unsigned, {{"0x10", 0, "x10"}, {"019a", 19, "a"}}, 10U);
    expect_numbers(uefi_parse_unsigned, {{"1012", 5, "2"}}, 2U);
}

TEST(Numbers, AnUnsignedNumberHasNoSignOrBlankAndWrapsAt64Bits) {
    // 2^64 + 5 wraps to 5. A sign or blank ends the number before it starts, and nothing is
    // consumed.
    expect_numbers(uefi_parse_unsigned,
                   {
                       {"-5", 0, "-5"},
                       {"+5", 0, "+5"},
                       {" 5", 0, " 5"},
                       {"18446744073709551615", UINT64_MAX, ""},
                       {"18446744073709551621", 5, ""},
                   },
                   detect);
}

TEST(Numbers, ASignedNumberMayHaveOneMinusAndWrapsAt32Bits) {
    // The minus is consumed even if no number follows: "--1" gives 0 and leaves "-1". -4294967301
    // is -(2^32 + 5), of which -5 remains.
    expect_numbers(uefi_parse_signed,
                   {
                       {"12,", 12, ","},
                       {"-12", -12, ""},
                       {"-0x10", -16, ""},
                       {"-", 0, ""},
                       {"--1", 0, "-1"},
                       {"-2147483648", INT32_MIN, ""},
                       {"2147483648", INT32_MIN, ""},
                       {"-4294967301", -5, ""},
                   },
                   detect);
    expect_numbers(uefi_parse_signed, {{"-ff", -255, ""}}, 16U);
}

TEST(Numbers, ASizeMayEndInOnePowerOf1024) {
    // Each letter shifts by 10 bits more, from K by 10 up to E by 60, and must touch the number.
    // 17 << 60 is 2^64 + 2^60, of which 2^60 is left.
    const std::initializer_list<number_case<uint64_t>> cases = {
        {"16", 16, ""},           {"3x", 3, "x"},         {"3 K", 3, " K"},
        {"4KK", 4096, "K"},       {"0x10M", 1 << 24, ""}, {"1g", 1 << 30, ""},
        {"3TB", 3ULL << 40, "B"}, {"5p", 5ULL << 50, ""}, {"7E", 7ULL << 60, ""},
        {"17e", 1ULL << 60, ""}, // The top bit is lost.
        {"0x1E", 30, ""},        // A digit, not a suffix.
    };
    expect_numbers(uefi_parse_size_suffix, cases);
}

constexpr int32_t untouched = -99;

TEST(NumberLists, AnItemTellsWhatFollowsIt) {
    // Code 1 is a number with neither comma nor '-' behind it, 2 one with a comma, which is
    // consumed, 3 one with a '-', which stays as the start of "-7". Empty text stores nothing, but
    // text without a number stores 0.
    const struct {
        const char* text;
        int code;
        int32_t value;
        const char* rest;
    } cases[] = {
        {"", 0, untouched, ""}, {"x", 0, 0, "x"}, {",1", 0, 0, ",1"},
        {"-x", 0, 0, "x"},      {"7", 1, 7, ""},  {"-0x10 1", 1, -16, " 1"},
        {"5,6", 2, 5, "6"},     {"0,", 2, 0, ""}, {"5-7", 3, 5, "-7"},
    };
    for (const auto& [text, code, value, rest] : cases) {
        SCOPED_TRACE(text);
        const auto exact = exact_text(text);
        const char* cursor = exact.get();
        int32_t out = untouched;
        EXPECT_EQ(uefi_take_list_int(cursor, &out), code);
        EXPECT_EQ(out, value);
        EXPECT_STREQ(cursor, rest);
    }
}

TEST(NumberLists, TheTextOrThePlaceForTheItemMayBeNull) {
    const char* cursor = nullptr;
    EXPECT_EQ(uefi_take_list_int(cursor, nullptr), uefi_list_no_number);
    EXPECT_EQ(cursor, nullptr);

    cursor = "5,6";
    EXPECT_EQ(uefi_take_list_int(cursor, nullptr), uefi_list_number_and_comma);
    EXPECT_STREQ(cursor, "6");
}

struct list_case {
    const char* text;
    int32_t n;
    std::vector<int32_t> values;
    const char* rest;
};

void expect_lists(std::initializer_list<list_case> cases) {
    for (const auto& [text, n, values, rest] : cases) {
        SCOPED_TRACE(text);
        std::vector<int32_t> ints(n, untouched);
        EXPECT_STREQ(uefi_take_int_list(exact_text(text).get(), n, ints.data()), rest);
        // An assertion, since the next line uses ints[0] as a length and a wrong one could run
        // outside the vector.
        ASSERT_EQ(ints[0], values.size());
        EXPECT_EQ(std::vector(ints.begin() + 1, ints.begin() + 1 + ints[0]), values);
    }
}

TEST(NumberLists, RangesAreSpelledOut) {
    // Each bound has its own sign and base: "010-0xa" is 8 to 10. A range that ends at INT32_MAX
    // must stop without counting past it.
    expect_lists({
        {"", 10, {}, ""},
        {"1,3-5,9", 10, {1, 3, 4, 5, 9}, ""},
        {"3-3", 10, {3}, ""},
        {"-3--1,010-0xa", 10, {-3, -2, -1, 8, 9, 10}, ""},
        {"2147483645-2147483647", 10, {INT32_MAX - 2, INT32_MAX - 1, INT32_MAX}, ""},
    });
}

TEST(NumberLists, AListEndsAtTheFirstThingThatIsNoPartOfIt) {
    // A falling or unfinished range loses its first number too, and the rest starts behind the
    // '-'. In 32 bits the distance in the last row wraps to 1, so it could pass for a short rising
    // range.
    expect_lists({
        {"1,2 3", 10, {1, 2}, " 3"},
        {"1,,2", 10, {1}, ",2"},
        {"1,5-4,7", 10, {1}, "4,7"},
        {"1,5-", 10, {1}, ""},
        {"2147483647--2147483648", 10, {}, "-2147483648"},
    });
}

TEST(NumberLists, AListStaysInsideItsArray) {
    // The size includes the slot for the count. A range too long for the array fills it and leaves
    // its upper bound: at size 3 "1-10" stores 1 and 2, and "10" stays.
    expect_lists({
        {"1,2", 1, {}, "1,2"},
        {"1,2,3", 3, {1, 2}, "3"},
        {"1-3", 4, {1, 2, 3}, ""},
        {"1-3", 3, {1, 2}, "3"},
        {"1-10", 3, {1, 2}, "10"},
        {"7,1-10", 3, {7, 1}, "10"},
        {"0-2147483647,1,2,3,4,5", 4, {0, 1, 2}, "2147483647,1,2,3,4,5"},
        {"-2147483648-2147483647", 3, {INT32_MIN, INT32_MIN + 1}, "2147483647"},
    });
}

TEST(NumberLists, WithoutAnArrayTheValuesAreOnlyCounted) {
    const std::pair<const char*, int32_t> cases[] = {
        {"", 0},
        {"1,3-5,9", 5},
        {"1-2147483647", INT32_MAX},
        {"0-2147483647,0-2147483647,1", INT32_MAX}, // The count stops rather than wrap.
    };
    for (const auto& [text, count] : cases) {
        SCOPED_TRACE(text);
        // With n = 0 there is just one integer to write, the count. "0-2147483647" holds 2^31
        // values, one more than fits, so the count stays at INT32_MAX.
        const auto result = std::make_unique<int32_t>(untouched);
        EXPECT_STREQ(uefi_take_int_list(exact_text(text).get(), 0, result.get()), "");
        EXPECT_EQ(*result, count);
    }
}

} // namespace
