/*
 * Maps the five display scales to display units per measurement unit, captions and command-line
 * names, and rescales g's caliber radius when a scale is applied. scaleTwipsPerUnit rounds
 * scaleMultiplier, and scaleOptionFor and applyScale compare against or store that rounded value.
 */
#include "view/DisplayScale.h"

#include <cmath>
#include <limits>

#include "core/NumberFormat.h"
#include "core/UnitConstants.h"

namespace quillrow {

namespace {

// Quarter to Quadruple double each time.
double factor(ScaleOption option)
{
    // Quarter is 0, so 2^0 / 4 = 1/4; Quadruple gives 2^4 / 4 = 4.
    return std::ldexp(1.0, static_cast<int>(option)) / 4;
}

constexpr double kCentimetreQuarter = 141.732;

} // namespace

double scaleMultiplier(ScaleOption option, bool inches)
{
    return inches ? kDisplayUnitsPerInch * factor(option) : kCentimetreQuarter * 4 * factor(option);
}

int16_t scaleTwipsPerUnit(ScaleOption option, bool inches)
{
    // Centimetres round, e.g. Quarter 141.732 to 142 and Quadruple 2267.712 to 2268.
    return static_cast<int16_t>(roundHalfEven(scaleMultiplier(option, inches)));
}

std::string scaleCaption(ScaleOption option, bool inches)
{
    static const char* const lengths[] = {"1/4", "1/2", "1", "2", "4"};
    const std::string length = lengths[static_cast<int>(option)];
    return inches ? length + "\" = 1\"" : length + "cm = 1cm";
}

std::optional<ScaleOption> scaleOptionFor(int16_t twipsPerUnit, bool inches)
{
    for (const ScaleOption option : kScaleOptions) {
        // Compares rounded values exactly, so a gTwipsPerUnit matching none of the five gives
        // nothing.
        if (scaleTwipsPerUnit(option, inches) == twipsPerUnit) {
            return option;
        }
    }
    return std::nullopt;
}

std::optional<ScaleOption> scaleOptionNamed(const std::string& name)
{
    static const char* const names[] = {"1/4", "1/2", "1", "2", "4"};
    for (const ScaleOption option : kScaleOptions) {
        if (name == names[static_cast<int>(option)]) {
            return option;
        }
    }
    return std::nullopt;
}

std::optional<int16_t> radiusFrom(double displayUnits)
{
    const double rounded = roundHalfEven(displayUnits);
    // The negated test also rejects NaN.
    if (!(rounded >= 0 && rounded <= std::numeric_limits<int16_t>::max())) {
        return std::nullopt;
    }
    return static_cast<int16_t>(rounded);
}

bool applyScale(ProgramState& g, ScaleOption option)
{
    // The radius is rescaled before gTwipsPerUnit changes, since it divides by the old value;
    // 158.5 rounds to 158.
    const double multiplier = scaleMultiplier(option, g.gEnglishUnits);
    // Multiplying first keeps whole-number products exact: 317 at 2880 to 1440 is 158.5.
    const auto radius = radiusFrom(g.gCaliberRadius * multiplier / g.gTwipsPerUnit);
    if (!radius) {
        return false;
    }
    g.gCaliberRadius = *radius;
    g.gTwipsPerUnit = scaleTwipsPerUnit(option, g.gEnglishUnits);
    return true;
}

} // namespace quillrow
