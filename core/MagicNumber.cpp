#include "core/MagicNumber.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace quillrow {

namespace {

constexpr int kSignificantDigits = 15;

} // namespace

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
    // "d.dddddddddddddde+XX": 15 significant digits, without the C library's locale.
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                            std::chars_format::scientific, kSignificantDigits - 1);
    if (error != std::errc()) {
        return "nan";
    }
    const std::string scientific(buffer.data(), end);
    const size_t e = scientific.find('e');
    std::string digits = scientific.substr(0, 1) + scientific.substr(2, e - 2);
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    digits.erase(digits.find_last_not_of('0') + 1);

    std::string text;
    const int integerDigits = exponent + 1;
    if (integerDigits <= 0) {
        text = "0." + std::string(static_cast<size_t>(-integerDigits), '0') + digits;
    } else if (static_cast<size_t>(integerDigits) >= digits.size()) {
        text = digits + std::string(static_cast<size_t>(integerDigits) - digits.size(), '0');
    } else {
        const auto split = static_cast<size_t>(integerDigits);
        text = digits.substr(0, split) + "." + digits.substr(split);
    }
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
