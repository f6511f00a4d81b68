#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/NumberFormat.h"

using quillrow::formatFixed3;
using quillrow::roundHalfEven;

TEST(FormatFixed3, FormatsToNearestThousandth)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.000"},
        {0.5, "0.500"},
        {12.3456, "12.346"},
        {-0.25, "-0.250"},
        {-123.456, "-123.456"},
        {9999.9996, "10000.000"}, // carries into a new integer digit
        {-999.9999, "-1000.000"},
        {1.0625, "1.063"}, // exact binary tie: away from zero
        {-1.0625, "-1.063"},
        {2.0005, "2.001"},  // stored just above the tie
        {1.0005, "1.000"},  // stored just below the tie
        {-0.0004, "0.000"}, // rounds to zero: no minus sign
        {-0.0, "0.000"},
        {-1e-17, "0.000"}, // floating-point remainder after zeroing a group
        {123456789.0, "123456789.000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatFixed3(c.value), c.text) << "value " << c.value;
    }
}

TEST(FormatFixed3, LargeAndNonFiniteValuesDoNotFail)
{
    EXPECT_EQ(formatFixed3(1e300).size(), 301u + 4u);
    EXPECT_EQ(formatFixed3(std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ(formatFixed3(-std::numeric_limits<double>::infinity()), "-inf");
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    const double cases[][2] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {158.4, 158}, {158.5, 158}, {-222.4, -222}, {0.49999999999999994, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(roundHalfEven(c[0]), c[1]) << c[0];
    }
}
