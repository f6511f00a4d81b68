/*
 * Tests three parsers that return ParsedNumber with a status, a value and the number of characters
 * consumed. parseFileNumber accepts only the whole text as a number with a point. parseTypedNumber
 * reads the leading number from free text, with a point or a comma as the decimal point.
 * parseEnteredNumber takes a whole entry with surrounding whitespace and accepts a decimal comma
 * unless it looks like digit grouping. All three reject nan, inf and hexadecimal as numbers, and
 * report values beyond the double range as OutOfRange.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/NumberParse.h"

using quillrow::ParsedNumber;
using quillrow::parseEnteredNumber;
using quillrow::parseFileNumber;
using quillrow::parseTypedNumber;
using Status = ParsedNumber::Status;

namespace {

// value and length are checked only when status is Ok.
struct NumberCase {
    std::string text;
    Status status;
    double value;  // when Ok
    size_t length; // when Ok
};

// Failing checks print the input in quotes, so leading and trailing whitespace shows.
void expectParsed(const ParsedNumber& parsed, const NumberCase& c)
{
    EXPECT_EQ(parsed.status, c.status) << '"' << c.text << '"';
    if (c.status == Status::Ok) {
        EXPECT_EQ(parsed.value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(parsed.length, c.length) << '"' << c.text << '"';
    }
}

} // namespace

TEST(ParseFileNumber, TakesOnlyAWholeNumberWithADecimalPoint)
{
    // No surrounding space and no comma are allowed, and an exponent needs digits. Overflow and
    // underflow past the double range are both OutOfRange, while 1e308 is accepted.
    const NumberCase cases[] = {
        {"1.5", Status::Ok, 1.5, 3},
        {"-0.250", Status::Ok, -0.25, 6},
        {"+2", Status::Ok, 2, 2},
        {".5", Status::Ok, 0.5, 2},
        {"5.", Status::Ok, 5, 2},
        {"25e-1", Status::Ok, 2.5, 5},
        {"1E+2", Status::Ok, 100, 4},
        {"0.1", Status::Ok, 0.1, 3}, // the nearest double, as a compiler reads it
        {"1,5", Status::NotANumber, 0, 0},
        {"1.5 ", Status::NotANumber, 0, 0},
        {" 1.5", Status::NotANumber, 0, 0},
        {"1.5x", Status::NotANumber, 0, 0},
        {"1e", Status::NotANumber, 0, 0},
        {"", Status::NotANumber, 0, 0},
        {"-", Status::NotANumber, 0, 0},
        {".", Status::NotANumber, 0, 0},
        {"nan", Status::NotANumber, 0, 0},
        {"inf", Status::NotANumber, 0, 0},
        {"0x10", Status::NotANumber, 0, 0},
        {"2e308", Status::OutOfRange, 0, 0},
        {"-1e999", Status::OutOfRange, 0, 0},
        {"1e-400", Status::OutOfRange, 0, 0},
        {"1e308", Status::Ok, 1e308, 5},
    };
    for (const auto& c : cases) {
        expectParsed(parseFileNumber(c.text), c);
    }
}

TEST(ParseTypedNumber, TakesTheLeadingNumberWithAPointOrAComma)
{
    // Leading whitespace is skipped and counted in the length: "  \t-6,5 mm" consumes 2 spaces, a
    // tab and four characters, 7 in all. Reading stops at the first character that cannot extend
    // the number. A comma or a point may be the decimal point, but only one is taken, and an e
    // with no digit after it is left unread.
    const NumberCase cases[] = {
        {"1.5", Status::Ok, 1.5, 3},
        {"1,5", Status::Ok, 1.5, 3},
        {"  \t-6,5 mm", Status::Ok, -6.5, 7},
        {"308 Winchester", Status::Ok, 308, 3},
        {".224", Status::Ok, 0.224, 4},
        {"1.5,3", Status::Ok, 1.5, 3}, // one decimal point only
        {"7.62x39", Status::Ok, 7.62, 4},
        {"2e3x", Status::Ok, 2000, 3},
        {"9E-1 in", Status::Ok, 0.9, 4},
        {"2e", Status::Ok, 2, 1},     // no digit after the e: no exponent
        {"5 e3", Status::Ok, 5, 1},
        {"9e999", Status::OutOfRange, 0, 0}, // never the 9 before the exponent
        {"1e400", Status::OutOfRange, 0, 0},
        {"1e-400", Status::Ok, 0, 6},        // as good as nothing
        {"-2,5e-999 mm", Status::Ok, 0, 9},
        {"0x10", Status::Ok, 0, 1}, // no hexadecimal
        {"inf", Status::NotANumber, 0, 0},
        {"nan", Status::NotANumber, 0, 0},
        {"abc", Status::NotANumber, 0, 0},
        {"", Status::NotANumber, 0, 0},
        {"   ", Status::NotANumber, 0, 0},
        {"-x", Status::NotANumber, 0, 0},
        {",", Status::NotANumber, 0, 0},
        {std::string(400, '9'), Status::OutOfRange, 0, 0},
        {std::string("9").append(400, '0') + ",5", Status::OutOfRange, 0, 0},
        // Too small for a double: as good as nothing, not too large.
        {std::string("0.").append(400, '0') + "1 mm", Status::Ok, 0, 403},
        {std::string(" -,").append(400, '0') + "1", Status::Ok, 0, 404},
    };
    for (const auto& c : cases) {
        expectParsed(parseTypedNumber(c.text), c);
    }
}

TEST(ParseEnteredNumber, TakesOnlyAWholeNumberAndRefusesDigitGrouping)
{
    // A comma is the decimal point unless it looks like a thousands group: one to three digits
    // before it, not starting with 0, and exactly three digits after. Trailing whitespace counts
    // in the length, 2 + 6 + 2 = 10 for " \t354.33  ".
    const NumberCase cases[] = {
        {"900", Status::Ok, 900, 3},
        {"9e2", Status::Ok, 900, 3},
        {"1771,65", Status::Ok, 1771.65, 7},
        {" \t354.33  ", Status::Ok, 354.33, 10},
        {"1,5", Status::Ok, 1.5, 3},
        {"0,125", Status::Ok, 0.125, 5},  // a group never starts with 0
        {"1,25", Status::Ok, 1.25, 4},
        {"1,2345", Status::Ok, 1.2345, 6},
        {"1234,567", Status::Ok, 1234.567, 8}, // four digits before the comma: no group
        {"1.200", Status::Ok, 1.2, 5},     // the point is the program's own decimal point
        {"354.331", Status::Ok, 354.331, 7},
        {"-5", Status::Ok, -5, 2},         // a number; whether it may be negative is the box's
        {"+2E+3", Status::Ok, 2000, 5},
        {"1e-400", Status::Ok, 0, 6},
        {std::string("0,").append(400, '0') + "1", Status::Ok, 0, 403},
        {"1,200", Status::NotANumber, 0, 0},
        {"-12,500", Status::NotANumber, 0, 0},
        {"999,000e2", Status::NotANumber, 0, 0},
        {"1.200,5", Status::NotANumber, 0, 0},
        {"1,200.5", Status::NotANumber, 0, 0},
        {"1,200,000", Status::NotANumber, 0, 0},
        {"1 200", Status::NotANumber, 0, 0},
        {"12abc", Status::NotANumber, 0, 0},
        {"9e2x", Status::NotANumber, 0, 0},
        {"2e", Status::NotANumber, 0, 0},
        {"900 dpi", Status::NotANumber, 0, 0},
        {"", Status::NotANumber, 0, 0},
        {"  ", Status::NotANumber, 0, 0},
        {"nan", Status::NotANumber, 0, 0},
        {"inf", Status::NotANumber, 0, 0},
        {"0x10", Status::NotANumber, 0, 0},
        {"1e400", Status::OutOfRange, 0, 0},
        {std::string(400, '9'), Status::OutOfRange, 0, 0},
    };
    for (const auto& c : cases) {
        expectParsed(parseEnteredNumber(c.text), c);
    }
}
