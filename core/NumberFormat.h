#pragma once

#include <string>

namespace quillrow {

// Formats a value with at least one integer digit and exactly three decimals
// ("#0.000"), as a spreadsheet shows it: the value is first taken to 15 significant
// digits, then to the nearest thousandth with ties away from zero (0.3474999999999999
// from a sum of measured shots gives 0.348). A leading '-' for negative values, never
// "-0.000", '.' as the decimal point whatever the locale. Non-finite values print as
// "nan"/"inf"/"-inf".
std::string formatFixed3(double value);

// The magnitude of a finite value taken to 15 significant digits: the digits (no sign, no
// point; the first is not 0 unless the value is 0) and the power of ten of the first one.
// 1234.5 gives "123450000000000" and 3. Without the C library's locale.
struct SignificantDigits {
    std::string digits;
    int exponent = 0;
};
SignificantDigits fifteenSignificantDigits(double value);

// Significant digits (the first not 0) standing for d.ddd... times ten to the exponent,
// written out without an exponent, a sign or trailing zeros after the point: ("15", 2)
// gives "150", ("1500", -2) "0.015", ("125", 0) "1.25".
std::string plainDecimal(std::string digits, int exponent);

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value);

} // namespace quillrow
