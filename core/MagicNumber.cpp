/*
 * Formats, checks and stores the magic number. storeMagicNumber keeps the per-inch and
 * per-centimetre forms in step, and magicNumberFault rejects a stored pair that is not above zero
 * or overflows at the largest scan factor.
 */
#include "core/MagicNumber.h"

#include <cmath>

#include "core/NumberFormat.h"

namespace quillrow {

std::string formatMagicNumber(double value)
{
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    // Zero and -0 both print as "0".
    if (value == 0) {
        return "0";
    }
    const SignificantDigits significant = fifteenSignificantDigits(value);
    const std::string text = plainDecimal(significant.digits, significant.exponent);
    return value < 0 ? "-" + text : text;
}

bool isScanFactor(int factor)
{
    for (const int known : kScanFactors) {
        if (factor == known) {
            return true;
        }
    }
    return false;
}

MagicNumberFault magicNumberFault(const ProgramState& stored)
{
    // Written as negations so that a NaN in either form also counts as not above zero.
    if (!(stored.gMagicPerInch > 0) || !(stored.gMagicPerCm > 0)) {
        return MagicNumberFault::NotAboveZero;
    }
    // A per-inch value of 1e308 times 4 overflows to infinity and is refused here.
    if (!std::isfinite(stored.gMagicPerInch * kLargestScanFactor) ||
        !std::isfinite(stored.gMagicPerCm * kLargestScanFactor)) {
        return MagicNumberFault::TooLarge;
    }
    return MagicNumberFault::None;
}

void storeMagicNumber(ProgramState& g, double value)
{
    g.gMagicNumber = value;
    if (g.gEnglishUnits) {
        g.gMagicPerInch = value;
        // 900 per inch gives 354.33 per centimetre.
        g.gMagicPerCm = value * kMagicInchesPerCentimetre;
    } else {
        g.gMagicPerCm = value;
        g.gMagicPerInch = value / kMagicInchesPerCentimetre;
    }
}

} // namespace quillrow
