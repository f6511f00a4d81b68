#pragma once

#include <string>
#include <string_view>

namespace quillrow {

// Whether text equals lower with ASCII letters in either case: lower is written in lower
// case ("png", "file://"), text in any. Bytes outside ASCII compare exactly. Free of the C
// library's locale.
bool equalsIgnoringCase(std::string_view text, std::string_view lower);

// The start or the end of text against a lower-case prefix or suffix, as equalsIgnoringCase.
inline bool startsWithIgnoringCase(std::string_view text, std::string_view lowerPrefix)
{
    return text.size() >= lowerPrefix.size() && equalsIgnoringCase(text.substr(0, lowerPrefix.size()), lowerPrefix);
}
inline bool endsWithIgnoringCase(std::string_view text, std::string_view lowerSuffix)
{
    return text.size() >= lowerSuffix.size() &&
           equalsIgnoringCase(text.substr(text.size() - lowerSuffix.size()), lowerSuffix);
}

// Text of unknown encoding (a file name, a line of a file) as UTF-8: unchanged when it
// already is well-formed UTF-8, else each byte taken as a Latin-1 character. Overlong
// forms, surrogates, code points beyond U+10FFFF and a sequence cut short are not UTF-8.
std::string asUtf8(const std::string& text);

} // namespace quillrow
