#include <gtest/gtest.h>

#include <string>

#include "core/MagicNumber.h"

using namespace quillrow;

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
    storeMagicNumber(g, 1000);
    EXPECT_EQ(g.gMagicNumber, 1000);
    EXPECT_EQ(g.gMagicPerInch, 1000);
    EXPECT_DOUBLE_EQ(g.gMagicPerCm, 393.7);

    g.gEnglishUnits = false;
    storeMagicNumber(g, 354.33);
    EXPECT_EQ(g.gMagicNumber, 354.33);
    EXPECT_EQ(g.gMagicPerCm, 354.33);
    EXPECT_DOUBLE_EQ(g.gMagicPerInch, 900);
}
