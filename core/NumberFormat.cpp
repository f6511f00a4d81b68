#include "core/NumberFormat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace quillrow {

namespace {

// Significant digits a double is taken to before it is rounded for show, as spreadsheets do.
constexpr int kSignificantDigits = 15;

} // namespace

SignificantDigits fifteenSignificantDigits(double value)
{
    // "d.dddddddddddddde+XX"
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                            std::chars_format::scientific, kSignificantDigits - 1);
    if (error != std::errc()) {
        return {"0", 0};
    }
    const std::string scientific(buffer.data(), end);
    const size_t e = scientific.find('e');
    return {scientific.substr(0, 1) + scientific.substr(2, e - 2), std::atoi(scientific.c_str() + e + 1)};
}

std::string plainDecimal(std::string digits, int exponent)
{
    digits.erase(digits.find_last_not_of('0') + 1);
    const int integerDigits = exponent + 1;
    if (integerDigits <= 0) {
        return "0." + std::string(static_cast<size_t>(-integerDigits), '0') + digits;
    }
    if (static_cast<size_t>(integerDigits) >= digits.size()) {
        return digits + std::string(static_cast<size_t>(integerDigits) - digits.size(), '0');
    }
    const auto split = static_cast<size_t>(integerDigits);
    return digits.substr(0, split) + "." + digits.substr(split);
}

std::string formatFixed3(double value)
{
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    const SignificantDigits significant = fifteenSignificantDigits(value);
    std::string digits = significant.digits;
    const int exponent = significant.exponent;

    // Lay the digits out as integer part and exactly four decimals (one more than shown),
    // so that a decimal digit string decides the rounding.
    constexpr int kShown = 3;
    const int integerDigits = exponent + 1; // may be 0 or negative for values below 1
    std::string integerPart;
    std::string fraction;
    if (integerDigits > 0) {
        if (static_cast<size_t>(integerDigits) > digits.size()) {
            digits.append(static_cast<size_t>(integerDigits) - digits.size(), '0');
        }
        integerPart = digits.substr(0, static_cast<size_t>(integerDigits));
        fraction = digits.substr(static_cast<size_t>(integerDigits));
    } else {
        integerPart = "0";
        fraction = std::string(static_cast<size_t>(-integerDigits), '0') + digits;
    }
    fraction.resize(kShown + 1, '0');

    // Ties away from zero: the first dropped digit alone decides, since the digits are exact.
    std::string kept = integerPart + fraction.substr(0, kShown);
    if (fraction[kShown] >= '5') {
        size_t i = kept.size();
        for (;;) {
            if (i == 0) {
                kept.insert(kept.begin(), '1');
                break;
            }
            --i;
            if (kept[i] != '9') {
                ++kept[i];
                break;
            }
            kept[i] = '0';
        }
    }
    std::string text = kept.substr(0, kept.size() - kShown) + "." + kept.substr(kept.size() - kShown);
    const bool isZero = kept.find_first_not_of('0') == std::string::npos;
    if (std::signbit(value) && !isZero) {
        text.insert(text.begin(), '-');
    }
    return text;
}

double roundHalfEven(double value)
{
    // The default floating-point environment rounds to nearest, ties to even.
    return std::nearbyint(value);
}

} // namespace quillrow
