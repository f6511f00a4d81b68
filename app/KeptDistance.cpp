/*
 * Writes the Extended Statistics distance to its configuration file with QSettings' INI escaping,
 * and tracks what was last written. iniValue escapes one value; keptDistanceFileText places the
 * two values under their section. DistanceKeeper holds three copies: the one being edited, the one
 * last written or read, and the one whose write last failed. sync compares the first two to decide
 * whether to write, and the third to decide whether to report a failure.
 */
#include "app/KeptDistance.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "files/AtomicFile.h"

namespace quillrow {

namespace {

bool isHexDigit(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Writes a single digit below 16 and two otherwise: 0x05 gives "\x5" and 0x1b gives "\x1b". Hence
// the hex-digit rule that follows.
std::string hex(unsigned char c)
{
    static const char* const digits = "0123456789abcdef";
    std::string text = "\\x";
    if (c >= 16) {
        text += digits[c / 16];
    }
    text += digits[c % 16];
    return text;
}

// A string value as QSettings writes it into an INI file.
std::string iniValue(std::string value)
{
    if (!value.empty() && value.front() == '@') {
        // "@x" becomes "@@x".
        value.insert(value.begin(), '@'); // "@..." would read back as a typed value
    }
    std::string escaped;
    bool needsQuotes = false;
    bool escapeNextIfHexDigit = false;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == ';' || c == ',' || c == '=') {
            needsQuotes = true;
        }
        // A hex digit right after \0 or \xHH would read as part of it.
        if (escapeNextIfHexDigit && isHexDigit(byte)) {
            // After "\x5", a following '1' would read back as "\x51", so the digit itself is
            // written as "\x31". The continue skips the reset, which means a run of digits is
            // escaped one by one: NUL then "12" gives "\0\x31\x32".
            escaped += hex(byte);
            continue;
        }
        escapeNextIfHexDigit = false;
        switch (c) {
        case '\0':
            escaped += "\\0";
            escapeNextIfHexDigit = true;
            break;
        case '\a':
            escaped += "\\a";
            break;
        case '\b':
            escaped += "\\b";
            break;
        case '\f':
            escaped += "\\f";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\v':
            escaped += "\\v";
            break;
        case '"':
        case '\\':
            escaped += '\\';
            escaped += c;
            break;
        default:
            if (byte <= 0x1f) {
                escaped += hex(byte);
                escapeNextIfHexDigit = true;
            } else {
                // Bytes from 0x80 up pass unescaped.
                escaped += c; // UTF-8 as it is
            }
        }
    }
    // The space test looks at the escaped text; leading and trailing spaces are never escaped.
    if (needsQuotes || (!escaped.empty() && (escaped.front() == ' ' || escaped.back() == ' '))) {
        return '"' + escaped + '"';
    }
    return escaped;
}

} // namespace

std::string keptDistanceFileText(const KeptDistance& distance)
{
    return "[ExtendedStatistics]\ndistance=" + iniValue(distance.text) +
           "\ndistanceUnit=" + iniValue(distance.unit) + "\n";
}

// distance_ and written_ start equal, so a sync with no change writes nothing.
DistanceKeeper::DistanceKeeper(std::string path, KeptDistance stored, UserInterface& ui)
    : path_(std::move(path)), distance_(stored), written_(std::move(stored)), ui_(ui)
{}

void DistanceKeeper::sync()
{
    if (distance_ == written_) {
        return;
    }
    // The configuration folder may not exist yet.
    std::error_code ignored;
    // A failure here is ignored; if the folder is missing, replaceFile fails and that failure is
    // the one reported.
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ignored);
    const Outcome<> written = replaceFile(path_, keptDistanceFileText(distance_), LinksAtPath::FollowOwnOnly);
    if (written) {
        written_ = distance_;
        failureShown_ = false;
        return;
    }
    // A failure for the same distance is not reported twice; a changed distance that fails is
    // reported again.
    if (failureShown_ && failedWith_ == distance_) {
        return;
    }
    failureShown_ = true;
    failedWith_ = distance_;
    ui_.messageBox(written.message(), "", MessageIcon::Exclamation);
}

} // namespace quillrow
