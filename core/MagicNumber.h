#pragma once

#include <string>

#include "core/ShotGroupState.h"

namespace quillrow {

// Inches per centimetre, as the two forms of the magic number are kept in step.
inline constexpr double kMagicInchesPerCentimetre = 0.3937;

// The magic number in decimal for the Set Magic Number box: "." as the decimal point
// whatever the locale, up to 15 significant digits, no trailing zeros and never an
// exponent (900 -> "900", 900 / 0.3937 -> "2286.00457200914", 0.00001 -> "0.00001").
// Non-finite values print as "nan"/"inf"/"-inf".
std::string formatMagicNumber(double value);

// The Shot Scanner's scan factors: the picture shown at 100 %, 200 % or 400 %. The
// magic number is multiplied by the factor in force.
inline constexpr int kScanFactors[] = {1, 2, 4};
inline constexpr int kLargestScanFactor = 4;

// Whether factor is one of kScanFactors.
bool isScanFactor(int factor);

// What makes a stored pair of magic numbers (per inch and per centimetre) unusable:
// either form not above 0 (the smallest doubles vanish in the conversion: 5e-324 per
// inch is 0 per centimetre), or either form no longer finite at the largest scan factor.
enum class MagicNumberFault { None, NotAboveZero, TooLarge };
MagicNumberFault magicNumberFault(const ProgramState& stored);

// Stores value as the magic number in the current unit and derives the other unit's
// form from it: per centimetre = per inch x 0.3937.
void storeMagicNumber(ProgramState& g, double value);

} // namespace quillrow
