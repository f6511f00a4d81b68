/*
 * Converts between a scan's resolution in dots per inch and the magic number, in display units per
 * inch or per centimetre, for a surface of a given logical DPI. It also decides when opening a
 * scan offers a new magic number. magicNumberForResolution and magicNumberInUnit go from dpi to a
 * magic number, measuredDpi goes back from the number in force, and calibrationOffer compares the
 * two.
 */
#include "app/ResolutionCalibration.h"

#include <cmath>

#include "core/MagicNumber.h"
#include "core/UnitConstants.h"

namespace quillrow {

namespace {

// How far off the magic number may measure a scan before opening it asks.
constexpr double kTolerance = 0.02;

// A zero, negative, NaN or infinite DPI falls back to the standard one.
double usableDpi(double surfaceDpi)
{
    return surfaceDpi > 0 && std::isfinite(surfaceDpi) ? surfaceDpi : kStandardLogicalDpi;
}

std::string scaleText(int scanFactor)
{
    return std::to_string(scanFactor * 100) + "%";
}

} // namespace

double magicNumberForResolution(int dpi, double surfaceDpi)
{
    return dpi * kDisplayUnitsPerInch / usableDpi(surfaceDpi);
}

double measuredDpi(const ProgramState& g, int scanFactor, double surfaceDpi)
{
    // The two unit conversions use kMagicInchesPerCentimetre in opposite directions, so a number
    // from magicNumberInUnit reads back as the dpi it was made for: 4500 per inch at factor 2 on a
    // 96-DPI surface gives 4500 x 2 x 96 / 1440 = 600.
    const double perInch = g.gEnglishUnits ? g.gMagicNumber : g.gMagicNumber / kMagicInchesPerCentimetre;
    return perInch * scanFactor * usableDpi(surfaceDpi) / kDisplayUnitsPerInch;
}

std::string resolutionLine(std::optional<int> dpi)
{
    return dpi ? std::to_string(*dpi) + " dpi, from the file" : "resolution unknown";
}

double magicNumberInUnit(int dpi, const ProgramState& g, double surfaceDpi)
{
    const double perInch = magicNumberForResolution(dpi, surfaceDpi);
    return g.gEnglishUnits ? perInch : perInch * kMagicInchesPerCentimetre;
}

std::optional<CalibrationOffer> calibrationOffer(int dpi, const ProgramState& g, int scanFactor, double surfaceDpi)
{
    const double measured = measuredDpi(g, scanFactor, surfaceDpi);
    // A magic number that is no number at all measures nothing: offer one too.
    if (std::fabs(measured - dpi) <= kTolerance * dpi) {
        return std::nullopt;
    }
    CalibrationOffer offer;
    offer.magicNumber = magicNumberInUnit(dpi, g, surfaceDpi);
    const std::string atScale = scanFactor == 1 ? "" : " at the " + scaleText(scanFactor) + " scale";
    offer.question = "This scan says " + std::to_string(dpi) + " dpi; the magic number " +
                     formatMagicNumber(g.gMagicNumber) + atScale + " measures it as if it were " +
                     formatMagicNumber(std::round(measured * 100) / 100) + " dpi. Use " +
                     formatMagicNumber(offer.magicNumber) + (scanFactor == 1 ? "" : " at 100%") + "?";
    return offer;
}

} // namespace quillrow
