#include "core/NumberParse.h"

#include <charconv>
#include <string>

namespace quillrow {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Length of the decimal number at the start of text (0 when there is none): optional
// sign, digits with an optional decimal point, and, where allowed, an exponent when digits
// follow it.
size_t scanNumber(std::string_view text, bool commaIsPoint, bool exponent)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && (text[i] == '.' || (commaIsPoint && text[i] == ','))) {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return 0;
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
        }
    }
    return i;
}

// Converts a number that scanNumber accepted. from_chars takes no '+' and only '.'.
ParsedNumber convert(std::string_view number)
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
        parsed.status = ParsedNumber::Status::OutOfRange;
    } else if (error != std::errc() || end != last) {
        parsed.status = ParsedNumber::Status::NotANumber;
    } else {
        parsed.status = ParsedNumber::Status::Ok;
        parsed.length = number.size();
    }
    return parsed;
}

// Whether a scanned number has a digit other than 0 before its decimal point.
bool hasNonZeroWholePart(std::string_view number)
{
    for (const char c : number) {
        if (c == '.' || c == ',') {
            return false;
        }
        if (c >= '1' && c <= '9') {
            return true;
        }
    }
    return false;
}

} // namespace

ParsedNumber parseFileNumber(std::string_view text)
{
    const size_t length = scanNumber(text, false, true);
    if (length == 0 || length != text.size()) {
        return {};
    }
    return convert(text);
}

ParsedNumber parseTypedNumber(std::string_view text)
{
    size_t blanks = 0;
    while (blanks < text.size() && (text[blanks] == ' ' || text[blanks] == '\t')) {
        ++blanks;
    }
    const size_t length = scanNumber(text.substr(blanks), true, false);
    if (length == 0) {
        return {};
    }
    const std::string_view number = text.substr(blanks, length);
    ParsedNumber parsed = convert(number);
    if (parsed.status == ParsedNumber::Status::OutOfRange && !hasNonZeroWholePart(number)) {
        // Without an exponent only hundreds of zeros after the point make a number too
        // small for a double: it is as good as zero, and must not read as too large.
        parsed.status = ParsedNumber::Status::Ok;
        parsed.value = number.front() == '-' ? -0.0 : 0.0;
    }
    if (parsed.status == ParsedNumber::Status::Ok) {
        parsed.length = blanks + length;
    }
    return parsed;
}

} // namespace quillrow
