#pragma once

#include <cstddef>
#include <string_view>

namespace quillrow {

// The one reader of decimal numbers, with a rule for each kind of source. Neither
// depends on the C library's locale.
struct ParsedNumber {
    enum class Status {
        Ok,
        NotANumber, // no number where one was expected
        OutOfRange, // a number too large or too small for a double (2e308, 1e-400)
    };
    Status status = Status::NotANumber;
    double value = 0;
    size_t length = 0; // characters taken from the text
};

// A field of a file: the whole text is one number, "." as the decimal point: an
// optional sign, digits with an optional point (at least one digit), an optional
// exponent. Nothing else: no "nan", "inf", hexadecimal, spaces or trailing characters.
ParsedNumber parseFileNumber(std::string_view text);

// What a person typed into a box: leading spaces and tabs are skipped, the longest
// number at the start is taken and the rest ignored; "." or "," is the decimal point
// ("1,5" is one and a half). No exponent: "2e3" is 2. NotANumber when the text does not
// start with a number; OutOfRange only for a number too large for a double (more than 308
// digits before the point). One too small for a double reads as 0.
ParsedNumber parseTypedNumber(std::string_view text);

} // namespace quillrow
