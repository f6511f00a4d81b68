/*
 * Checks two pieces of text handling. One is an ASCII-only case fold that compares a text, whole
 * or at its start or end, with a second argument that must already be lower case. The other is a
 * conversion that returns well-formed UTF-8 unchanged and otherwise re-encodes each byte of the
 * text as the Latin-1 character of that value.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/Text.h"

using namespace quillrow;

TEST(TextIgnoringCase, FoldsAsciiLettersOfTheTextOnly)
{
    const struct {
        const char* text;
        const char* lower;
        bool equal;
    } cases[] = {
        {"png", "png", true},
        {"PNG", "png", true},
        {"pNg", "png", true},
        {"png", "PNG", false},       // the second is lower case by contract, never folded
        {"pn", "png", false},        // lengths differ
        {"pngs", "png", false},
        {"", "", true},
        {"FILE://", "file://", true},
        {"[", "{", false},           // '[' is 'Z' + 1, not a letter
        {"@", "`", false},           // '@' is 'A' - 1
        {"\xc3\x89", "\xc3\xa9", false}, // letters beyond ASCII compare exactly
    };
    for (const auto& c : cases) {
        // The cases carry no names, so each pair is printed on failure.
        EXPECT_EQ(equalsIgnoringCase(c.text, c.lower), c.equal) << c.text << " / " << c.lower;
    }
}

TEST(TextIgnoringCase, ComparesTheStartOrTheEndOnly)
{
    EXPECT_TRUE(startsWithIgnoringCase("File:///tmp/a", "file://"));
    // A match must begin at the first character: a prefix found later does not count, nor does a
    // text shorter than the prefix.
    EXPECT_FALSE(startsWithIgnoringCase("x-file://", "file://"));
    EXPECT_FALSE(startsWithIgnoringCase("file:", "file://"));
    EXPECT_TRUE(endsWithIgnoringCase("plot.SVG", ".svg"));
    EXPECT_TRUE(endsWithIgnoringCase(".svg", ".svg"));
    EXPECT_FALSE(endsWithIgnoringCase("plot.svg.txt", ".svg"));
    // A suffix longer than the text itself never matches.
    EXPECT_FALSE(endsWithIgnoringCase("svg", ".svg"));
}

TEST(TextEncoding, TextThatIsNotUtf8IsReadAsLatin1)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"}, // UTF-8 stays
        {"caf\xe9", "caf\xc3\xa9"},                               // Latin-1
        {"\xc0\xaf", "\xc3\x80\xc2\xaf"},                         // an overlong form
        {"end \xe2\x82", "end \xc3\xa2\xc2\x82"},                 // cut short
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},             // a surrogate
        {"\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"}, // beyond U+10FFFF
        {"\xf0\x9f\x8e\xaf", "\xf0\x9f\x8e\xaf"},                 // four bytes, well-formed
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(asUtf8(in), out) << in;
    }
}
