// The digits of a number without division, against a host that divides.
#include "uefi/text/digits.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The buffer has room for the 20 digits of the largest value and no more.
testing::AssertionResult converts(uint64_t value) {
    std::vector<char> buffer(20);
    char* const end = buffer.data() + buffer.size();
    const std::string digits(uefi_fmt_decimal(end, value), end);
    if (digits == (value == 0 ? "" : std::to_string(value))) return testing::AssertionSuccess();
    return testing::AssertionFailure() << value << " became \"" << digits << '"';
}

TEST(Digits, DecimalIsRightForEveryGroupOfFourDigits) {
    for (uint64_t value = 0; value <= 10000; ++value) ASSERT_TRUE(converts(value));
}

TEST(Digits, DecimalIsRightAroundEveryPowerOfTwoAndOfTen) {
    for (const uint64_t base : {2, 10}) {
        for (uint64_t power = 1; power <= UINT64_MAX / base;) {
            power *= base;
            for (const uint64_t value : {power - 1, power, power + 1}) EXPECT_TRUE(converts(value));
        }
    }
    EXPECT_TRUE(converts(UINT64_MAX));
}

TEST(Digits, DecimalIsRightForRandomValuesOfEveryLength) {
    std::mt19937_64 random;
    for (int i = 0; i < 100'000; ++i) ASSERT_TRUE(converts(random() >> i % 64));
}

// The reciprocal is rounded up, so it would first be wrong just below a multiple of 10000; rounded
// down it would be wrong on the multiple itself.
TEST(Digits, TheQuotientIsExactForEverySumThatAConversionCanReach) {
    constexpr uint32_t largest_sum = 1'125'520'955;
    char digits[4];
    for (uint32_t quotient = 0; quotient <= largest_sum / 10000; ++quotient) {
        ASSERT_EQ(uefi_fmt_put4_div(std::end(digits), quotient * 10000), quotient);
        ASSERT_EQ(uefi_fmt_put4_div(std::end(digits), quotient * 10000 + 9999), quotient);
    }
}

} // namespace
