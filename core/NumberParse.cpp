#include "core/NumberParse.h"

#include <charconv>
#include <string>

namespace quillrow {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The decimal number at the start of a text: an optional sign, digits with an optional
// decimal point, and, where allowed, an exponent when digits follow its "e".
struct ScannedNumber {
    size_t length = 0;       // 0 when there is no number
    size_t wholeDigits = 0;  // before the decimal point
    size_t pointAt = 0;      // where the decimal point is, when there is one
    char point = 0;          // '.' or ',', 0 when there is none
    size_t fractionDigits = 0;
    bool exponent = false;
};

ScannedNumber scanNumber(std::string_view text, bool commaIsPoint, bool exponent)
{
    ScannedNumber number;
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++number.wholeDigits;
    }
    if (i < text.size() && (text[i] == '.' || (commaIsPoint && text[i] == ','))) {
        number.point = text[i];
        number.pointAt = i;
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++number.fractionDigits;
        }
    }
    if (number.wholeDigits + number.fractionDigits == 0) {
        return {};
    }
    if (exponent && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            ++j;
        }
        const size_t exponentStart = j;
        while (j < text.size() && isDigit(text[j])) {
            ++j;
        }
        if (j > exponentStart) {
            i = j;
            number.exponent = true;
        }
    }
    number.length = i;
    return number;
}

// Whether a number that does not fit a double is too small for one rather than too large:
// the power of ten of its first digit other than 0 is below 0. A huge exponent saturates
// far beyond any text's length.
bool tooSmallForADouble(std::string_view number)
{
    long long wholeDigits = 0;  // from the first digit other than 0 on
    long long leadingZeros = 0; // after the point, before its first digit other than 0
    bool afterPoint = false;
    bool found = false; // a digit other than 0
    size_t i = 0;
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        const char c = number[i];
        if (c == '.' || c == ',') {
            afterPoint = true;
        } else if (!isDigit(c)) {
            continue; // the sign
        } else if (!afterPoint) {
            if (found || c != '0') {
                found = true;
                ++wholeDigits;
            }
        } else if (!found) {
            if (c == '0') {
                ++leadingZeros;
            } else {
                found = true;
            }
        }
    }
    long long order = wholeDigits > 0 ? wholeDigits - 1 : -(leadingZeros + 1);
    bool negative = false;
    long long power = 0;
    for (; i < number.size(); ++i) {
        if (number[i] == '-') {
            negative = true;
        } else if (isDigit(number[i]) && power < 1'000'000'000'000'000) {
            power = power * 10 + (number[i] - '0');
        }
    }
    order += negative ? -power : power;
    return order < 0;
}

// Converts a number that scanNumber accepted. from_chars takes no '+' and only '.'.
// tinyIsZero: a number too small for a double reads as 0 rather than out of range.
ParsedNumber convert(std::string_view number, bool tinyIsZero)
{
    std::string text(number);
    if (text.front() == '+') {
        text.erase(text.begin());
    }
    for (char& c : text) {
        if (c == ',') {
            c = '.';
        }
    }
    ParsedNumber parsed;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, parsed.value);
    if (error == std::errc::result_out_of_range) {
        if (tinyIsZero && tooSmallForADouble(number)) {
            // Hundreds of zeros after the point, or an exponent far below 0: as good as
            // zero, and it must not read as too large.
            parsed.status = ParsedNumber::Status::Ok;
            parsed.value = number.front() == '-' ? -0.0 : 0.0;
            parsed.length = number.size();
        } else {
            parsed.status = ParsedNumber::Status::OutOfRange;
        }
    } else if (error != std::errc() || end != last) {
        parsed.status = ParsedNumber::Status::NotANumber;
    } else {
        parsed.status = ParsedNumber::Status::Ok;
        parsed.length = number.size();
    }
    return parsed;
}

// A comma that may group thousands rather than mark the decimals: "1,200" and "12,500"
// mean twelve hundred and twelve thousand five hundred to many, and 1.2 and 12.5 to others.
bool mayBeGrouping(std::string_view number, const ScannedNumber& scanned)
{
    if (scanned.point != ',' || scanned.fractionDigits != 3 || scanned.wholeDigits == 0 ||
        scanned.wholeDigits > 3) {
        return false;
    }
    const char first = number[scanned.pointAt - scanned.wholeDigits];
    return first != '0';
}

} // namespace

ParsedNumber parseFileNumber(std::string_view text)
{
    const ScannedNumber scanned = scanNumber(text, false, true);
    if (scanned.length == 0 || scanned.length != text.size()) {
        return {};
    }
    return convert(text, false);
}

ParsedNumber parseTypedNumber(std::string_view text)
{
    size_t blanks = 0;
    while (blanks < text.size() && isBlank(text[blanks])) {
        ++blanks;
    }
    const ScannedNumber scanned = scanNumber(text.substr(blanks), true, true);
    if (scanned.length == 0) {
        return {};
    }
    ParsedNumber parsed = convert(text.substr(blanks, scanned.length), true);
    if (parsed.status == ParsedNumber::Status::Ok) {
        parsed.length = blanks + scanned.length;
    }
    return parsed;
}

ParsedNumber parseEnteredNumber(std::string_view text)
{
    const size_t whole = text.size();
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    size_t blanks = 0;
    while (blanks < text.size() && isBlank(text[blanks])) {
        ++blanks;
    }
    const std::string_view number = text.substr(blanks);
    const ScannedNumber scanned = scanNumber(number, true, true);
    // Anything after the number, a second point or comma included, makes it no number.
    if (scanned.length == 0 || scanned.length != number.size() || mayBeGrouping(number, scanned)) {
        return {};
    }
    ParsedNumber parsed = convert(number, true);
    if (parsed.status == ParsedNumber::Status::Ok) {
        parsed.length = whole;
    }
    return parsed;
}

} // namespace quillrow
