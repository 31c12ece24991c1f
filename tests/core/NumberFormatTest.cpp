#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/NumberFormat.h"

namespace herd::test {
namespace {

TEST(NumberFormatTest, OneDecimalRoundsHalvesAwayFromZero) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {1.25, "1.3"},   {2.25, "2.3"},  {0.05, "0.1"},   {-1.25, "-1.3"}, {-0.05, "-0.1"},  // halves go outward
        {1.24, "1.2"},   {1.0, "1.0"},   {0.0, "0.0"},    {-0.04, "0.0"},                     // no sign on a zero
        {9.95, "10.0"},  {99.96, "100.0"}, {-9.95, "-10.0"},                                  // the carry runs on
        {12345.678, "12345.7"}, {3.0e7, "30000000.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFixed(c.value, 1), c.expected) << c.value;
        EXPECT_EQ(FormatFixed(static_cast<float>(c.value), 1), c.expected) << c.value << "f";
    }
}

TEST(NumberFormatTest, RoundsTheNumberAsItReadsNotItsBinaryNeighbour) {
    // 1.05f and 1.15 sit just below their halves in binary; printf gives "1.0" and "1.1".
    EXPECT_EQ(FormatFixed(1.05f, 1), "1.1");
    EXPECT_EQ(FormatFixed(1.15, 1), "1.2");
    // Amounts summed step by step, as the run's signs are.
    float amount = 1.0f;
    const char* expected[] = {"1.0", "1.2", "1.4", "1.6", "1.8", "2.0", "2.2", "2.4", "2.6", "2.8", "3.0"};
    for (const char* text : expected) {
        EXPECT_EQ(FormatFixed(amount, 1), text);
        amount += 0.2f;
    }
}

TEST(NumberFormatTest, OtherDecimalCountsAndNumbersThatAreNoNumbers) {
    EXPECT_EQ(FormatFixed(2.5, 0), "3");
    EXPECT_EQ(FormatFixed(-2.5, 0), "-3");
    EXPECT_EQ(FormatFixed(1.005, 2), "1.01");
    EXPECT_EQ(FormatFixed(7.0f, 3), "7.000");
    EXPECT_EQ(FormatFixed(std::numeric_limits<double>::infinity(), 1), "inf");
    EXPECT_EQ(FormatFixed(-std::numeric_limits<float>::infinity(), 1), "-inf");
    EXPECT_EQ(FormatFixed(std::nan(""), 1), "nan");
    EXPECT_EQ(FormatFixed(std::numeric_limits<double>::max(), 1).size(), 311u) << "309 digits, the point and one";
}

}  // namespace
}  // namespace herd::test
