#pragma once

#include <string>

namespace quillrow {

// Formats a value with at least one integer digit and exactly three decimals
// ("#0.000"): nearest thousandth, exact ties away from zero, a leading '-' for
// negative values, and never "-0.000". Non-finite values print as "nan"/"inf"/"-inf".
std::string formatFixed3(double value);

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value);

} // namespace quillrow
