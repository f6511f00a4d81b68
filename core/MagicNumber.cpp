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
    if (value == 0) {
        return "0";
    }
    const SignificantDigits significant = fifteenSignificantDigits(value);
    const std::string text = plainDecimal(significant.digits, significant.exponent);
    return value < 0 ? "-" + text : text;
}

void storeMagicNumber(ProgramState& g, double value)
{
    g.gMagicNumber = value;
    if (g.gEnglishUnits) {
        g.gMagicPerInch = value;
        g.gMagicPerCm = value * kMagicInchesPerCentimetre;
    } else {
        g.gMagicPerCm = value;
        g.gMagicPerInch = value / kMagicInchesPerCentimetre;
    }
}

} // namespace quillrow
