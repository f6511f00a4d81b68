#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/NumberFormat.h"

using quillrow::formatFixed3;
using quillrow::plainDecimal;
using quillrow::roundHalfEven;

TEST(FormatFixed3, FormatsToNearestThousandthAsASpreadsheetDoes)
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
        {0.9995, "1.000"},
        {1.0625, "1.063"}, // exact binary tie: away from zero
        {-1.0625, "-1.063"},
        {2.0005, "2.001"}, // stored just above the tie
        // Ties on paper, stored just below them: 15 significant digits restore the tie.
        {1.0005, "1.001"},
        {1.2345, "1.235"},
        {-1.2345, "-1.235"},
        {0.3474999999999999, "0.348"}, // the mean of ten shots at 0.347 and ten at 0.348
        {0.0005, "0.001"},
        {-0.0005, "-0.001"},
        {0.00049999999999, "0.000"}, // below the tie within 15 digits
        {2.675, "2.675"},
        {-0.0004, "0.000"}, // rounds to zero: no minus sign
        {-0.0, "0.000"},
        {-1e-17, "0.000"}, // floating-point remainder after zeroing a group
        {5e-324, "0.000"},
        {123456789.0, "123456789.000"},
        {100000.0005, "100000.001"},
        {254000.0, "254000.000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatFixed3(c.value), c.text) << "value " << c.value;
    }
}

TEST(FormatFixed3, LargeAndNonFiniteValuesDoNotFail)
{
    EXPECT_EQ(formatFixed3(1e300), "1" + std::string(300, '0') + ".000");
    EXPECT_EQ(formatFixed3(-1.7976931348623157e308).size(), 1u + 309u + 4u);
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

TEST(PlainDecimal, WritesSignificantDigitsWithoutAnExponent)
{
    const struct {
        const char* digits;
        int exponent;
        const char* text;
    } cases[] = {
        {"125", 0, "1.25"},
        {"15", 2, "150"},
        {"15", 1, "15"},
        {"1500", -2, "0.015"},
        {"1", -1, "0.1"},
        {"123450000000000", 3, "1234.5"},
        {"100000", 5, "100000"},
        {"7", 0, "7"},
        {"1", -7, "0.0000001"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plainDecimal(c.digits, c.exponent), c.text) << c.digits << " e" << c.exponent;
    }
}
