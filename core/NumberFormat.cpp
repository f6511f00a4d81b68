#include "core/NumberFormat.h"

#include <array>
#include <cfenv>
#include <cmath>
#include <cstdio>

namespace quillrow {

std::string formatFixed3(double value)
{
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);

    // The exact decimal expansion of a double has at most 1074 fraction digits; 1100 keeps
    // every digit, so the rounding below sees the true value and finds exact ties.
    // At most 309 integer digits, the point and 1100 decimals.
    std::array<char, 1500> buffer{};
    const int length = std::snprintf(buffer.data(), buffer.size(), "%.1100f", magnitude);
    std::string digits(buffer.data(), static_cast<size_t>(length));

    const size_t point = digits.find('.');
    std::string kept = digits.substr(0, point) + digits.substr(point + 1, 3); // integer + 3 decimals
    const std::string rest = digits.substr(point + 4);
    // Ties go away from zero, so the first dropped digit alone decides.
    const bool roundUp = !rest.empty() && rest[0] >= '5';
    if (roundUp) {
        size_t i = kept.size();
        while (i > 0) {
            --i;
            if (kept[i] == '9') {
                kept[i] = '0';
            } else {
                ++kept[i];
                break;
            }
            if (i == 0) {
                kept.insert(kept.begin(), '1');
            }
        }
    }
    std::string text = kept.substr(0, kept.size() - 3) + "." + kept.substr(kept.size() - 3);
    const bool isZero = kept.find_first_not_of('0') == std::string::npos;
    if (negative && !isZero) {
        text.insert(text.begin(), '-');
    }
    return text;
}

double roundHalfEven(double value)
{
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(previous);
    return rounded;
}

} // namespace quillrow
