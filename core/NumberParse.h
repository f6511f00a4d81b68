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

// What a person typed into a box where a number leads other text (the Specify box of
// Select Caliber: "7.62x39"): leading spaces and tabs are skipped, the longest number at
// the start is taken and the rest ignored; "." or "," is the decimal point ("1,5" is one
// and a half), an exponent is allowed ("9e2" is 900). NotANumber when the text does not
// start with a number; OutOfRange only for a number too large for a double ("1e400").
// One too small for a double ("1e-400") reads as 0.
ParsedNumber parseTypedNumber(std::string_view text);

// What a person typed into a box that holds one number and nothing else (the magic number,
// a shooting distance): spaces and tabs around it, and the whole rest one number as
// parseTypedNumber reads it ("9e2", "1,5", " 354.33 "). Digit grouping is refused as
// NotANumber rather than read as another number: a point and a comma together ("1.200,5"),
// and a comma with exactly three digits after one to three digits that do not start with
// 0 ("1,200", "-12,500e1"); "0,125", "1,25" and "1.200" are decimals. OutOfRange and
// numbers too small for a double as in parseTypedNumber.
ParsedNumber parseEnteredNumber(std::string_view text);

} // namespace quillrow
