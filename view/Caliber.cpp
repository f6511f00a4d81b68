/*
 * Maps calibre captions and typed diameters to circle radii in display units at the current scale,
 * handing typed values to radiusFrom for the 16-bit check.
 */
#include "view/Caliber.h"

#include "core/NumberFormat.h"
#include "core/NumberParse.h"
#include "view/DisplayScale.h"

namespace quillrow {

std::optional<int> caliberNamed(std::string_view caption)
{
    for (size_t i = 0; i < kCalibers.size(); ++i) {
        if (caption == kCalibers[i].caption) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

int16_t caliberRadius(const Caliber& caliber, bool inches, int16_t twipsPerUnit)
{
    // .308 in inches at 1440 gives 1440 × 0.308 / 2 = 221.76, rounded to 222.
    const double diameter = inches ? caliber.inches : caliber.centimetres;
    // The largest calibre at the largest scale is far inside 16 bits.
    return static_cast<int16_t>(roundHalfEven(twipsPerUnit * diameter * 0.5));
}

std::optional<int16_t> specifiedRadius(double v, bool inches, int16_t twipsPerUnit)
{
    const double t = twipsPerUnit;
    // Above 1 counts as millimetres: 7.62 in centimetres at 567 gives 7.62 × 567 / 20 ≈ 216.
    if (v > 1) {
        // Millimetres.
        return radiusFrom(inches ? v * t * 0.019685 : v * t / 20);
    }
    // Inches.
    return radiusFrom(inches ? v * t / 2 : v * t / 0.7874);
}

SpecifiedCaliber readSpecifiedCaliber(std::string_view text, bool inches, int16_t twipsPerUnit)
{
    const ParsedNumber parsed = parseTypedNumber(text);
    // Checked before the Ok test so that an overflowing number reports TooLarge rather than
    // NoNumber.
    if (parsed.status == ParsedNumber::Status::OutOfRange) {
        return {SpecifiedCaliber::Outcome::TooLarge, 0};
    }
    // The negated comparison also rejects NaN.
    if (parsed.status != ParsedNumber::Status::Ok || !(parsed.value > 0)) {
        return {SpecifiedCaliber::Outcome::NoNumber, 0};
    }
    const auto radius = specifiedRadius(parsed.value, inches, twipsPerUnit);
    if (!radius) {
        return {SpecifiedCaliber::Outcome::TooLarge, 0};
    }
    return {SpecifiedCaliber::Outcome::Radius, *radius};
}

} // namespace quillrow
