/*
 * Tests the magic number's text form, its storage in both units, and the scan-factor and
 * usable-pair checks. Conversions use 0.3937: 1000 per inch stores 393.7 per cm, and 354.33 per cm
 * stores 900 per inch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/MagicNumber.h"

using namespace quillrow;

// Fifteen significant digits with no exponent: 0.1 + 0.2 shows as 0.3, 9.99999999999999999 as 10,
// and -0.0 as 0.
TEST(FormatMagicNumber, DecimalWithFifteenSignificantDigitsAndNoExponent)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {900, "900"},
        {354.33, "354.33"},
        {900 / 0.3937, "2286.00457200914"},
        {1000 * 0.3937, "393.7"},
        {0.00001, "0.00001"},
        {1.5, "1.5"},
        {1, "1"},
        {0, "0"},
        {-0.0, "0"},
        {-5, "-5"},
        {1e20, "100000000000000000000"},
        {123456789012345678.0, "123456789012346000"},
        {0.1 + 0.2, "0.3"}, // 0.30000000000000004 at 17 digits
        {9.99999999999999999, "10"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatMagicNumber(c.value), c.text) << "value " << c.value;
    }
}

TEST(StoreMagicNumber, KeepsBothUnitFormsInStep)
{
    ProgramState g;
    // With gEnglishUnits as it starts here, the value is taken per inch and the per-cm form is
    // 1000 × 0.3937.
    storeMagicNumber(g, 1000);
    EXPECT_EQ(g.gMagicNumber, 1000);
    EXPECT_EQ(g.gMagicPerInch, 1000);
    EXPECT_DOUBLE_EQ(g.gMagicPerCm, 393.7);

    // In metric units the value is taken per cm, and the per-inch form is 354.33 / 0.3937 = 900.
    g.gEnglishUnits = false;
    storeMagicNumber(g, 354.33);
    EXPECT_EQ(g.gMagicNumber, 354.33);
    EXPECT_EQ(g.gMagicPerCm, 354.33);
    EXPECT_DOUBLE_EQ(g.gMagicPerInch, 900);
}

TEST(MagicNumber, OnlyTheScanFactorsOfTheScannerMenuAreScanFactors)
{
    for (const int factor : {1, 2, 4}) {
        EXPECT_TRUE(isScanFactor(factor)) << factor;
    }
    for (const int factor : {0, -1, 3, 8, 100}) {
        EXPECT_FALSE(isScanFactor(factor)) << factor;
    }
}

TEST(MagicNumber, AUsablePairIsAboveZeroInBothUnitsAndFiniteAtFourHundredPercent)
{
    const double largest = std::numeric_limits<double>::max();
    // Both values must be above zero, and NaN counts as not above it. Four times each must stay
    // finite, so largest / 4 passes while largest / 2 and infinity are too large.
    const struct {
        double perInch;
        double perCm;
        MagicNumberFault fault;
    } cases[] = {
        {900, 354.33, MagicNumberFault::None},
        {1, 0.3937, MagicNumberFault::None},
        {0, 354.33, MagicNumberFault::NotAboveZero},
        {900, 0, MagicNumberFault::NotAboveZero},
        {-1, 1, MagicNumberFault::NotAboveZero},
        {std::nan(""), 1, MagicNumberFault::NotAboveZero},
        {largest / 4, 1, MagicNumberFault::None},
        {largest / 2, 1, MagicNumberFault::TooLarge},
        {1, largest / 2, MagicNumberFault::TooLarge},
        {std::numeric_limits<double>::infinity(), 1, MagicNumberFault::TooLarge},
    };
    for (const auto& c : cases) {
        ProgramState stored;
        stored.gMagicPerInch = c.perInch;
        stored.gMagicPerCm = c.perCm;
        EXPECT_EQ(magicNumberFault(stored), c.fault) << c.perInch << " " << c.perCm;
    }
}
