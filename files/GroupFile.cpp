/*
 * Parses and writes group files: a header line, then one shot per "X, Y" line, with X and Y
 * allowed on two lines. classify sorts each line into a ShotLine kind. readGroupFile drives a
 * LineReader over the file and, per kind, stores the shot, holds it until its Y arrives, or stops
 * with a message from lineError or fieldError. Once the arrays are full, countShotsBeyond keeps
 * counting without failing. Writing runs the other way: formatShotLine lines up each shot,
 * groupFileText joins them under the header, and replaceFile puts the text in place.
 */
#include "files/GroupFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/NumberFormat.h"
#include "core/NumberParse.h"
#include "files/AtomicFile.h"
#include "files/LineReader.h"
#include "files/RegularFile.h"
#include "files/UniqueFd.h"

namespace quillrow {

namespace {

bool isBlankChar(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlankChar(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlankChar(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// One field of a shot line as a coordinate.
enum class FieldProblem { None, NotANumber, OutOfRange, TooFar };

FieldProblem readCoordinate(std::string_view field, double& value)
{
    const ParsedNumber parsed = parseFileNumber(field);
    switch (parsed.status) {
    case ParsedNumber::Status::NotANumber:
        return FieldProblem::NotANumber;
    case ParsedNumber::Status::OutOfRange:
        return FieldProblem::OutOfRange;
    case ParsedNumber::Status::Ok:
        break;
    }
    // The negated comparison also sends a NaN to TooFar, so no NaN is ever stored as a coordinate.
    if (!(std::fabs(parsed.value) <= kMaxCoordinate)) {
        return FieldProblem::TooFar;
    }
    value = parsed.value;
    return FieldProblem::None;
}

// What one line of the shot part holds.
struct ShotLine {
    enum class Kind {
        Blank,    // nothing but spaces and tabs
        Pair,     // "X, Y"
        OpenPair, // "X," with Y on a later line
        Single,   // one number and no comma
        NotPair,  // anything else without a bad number in it
        BadField, // a field that is not a usable coordinate
    };
    Kind kind = Kind::Blank;
    double x = 0;
    double y = 0;
    std::string_view badField;
    FieldProblem problem = FieldProblem::None;
};

ShotLine badField(std::string_view field, FieldProblem problem)
{
    ShotLine result;
    result.kind = ShotLine::Kind::BadField;
    result.badField = field;
    result.problem = problem;
    return result;
}

ShotLine classify(std::string_view line)
{
    ShotLine result;
    // Examples: "1.5, 2" is a Pair, "1.5," an OpenPair, "7" a Single, ", 3" and "1,2,3" are
    // NotPair, and "x, 2" is a BadField naming "x".
    const size_t comma = line.find(',');
    if (comma == std::string_view::npos) {
        const std::string_view field = trimmed(line);
        if (field.empty()) {
            return result;
        }
        const FieldProblem problem = readCoordinate(field, result.x);
        if (problem == FieldProblem::NotANumber) {
            // A word on a line of its own is not a pair at all, unless a Y is awaited.
            result.kind = ShotLine::Kind::NotPair;
            // The word is kept while problem stays None, which fieldError reports as "not a
            // number" when the word stands where a Y was awaited.
            result.badField = field;
            return result;
        }
        if (problem != FieldProblem::None) {
            return badField(field, problem);
        }
        result.kind = ShotLine::Kind::Single;
        return result;
    }
    if (line.find(',', comma + 1) != std::string_view::npos) {
        result.kind = ShotLine::Kind::NotPair;
        return result;
    }
    const std::string_view left = trimmed(line.substr(0, comma));
    const std::string_view right = trimmed(line.substr(comma + 1));
    if (left.empty()) {
        result.kind = ShotLine::Kind::NotPair;
        return result;
    }
    if (const FieldProblem problem = readCoordinate(left, result.x); problem != FieldProblem::None) {
        return badField(left, problem);
    }
    if (right.empty()) {
        result.kind = ShotLine::Kind::OpenPair;
        return result;
    }
    if (const FieldProblem problem = readCoordinate(right, result.y); problem != FieldProblem::None) {
        return badField(right, problem);
    }
    result.kind = ShotLine::Kind::Pair;
    return result;
}

std::string quotedField(std::string_view field)
{
    constexpr size_t kShown = 30;
    std::string text = "\"";
    if (field.size() > kShown) {
        // Never cut a UTF-8 character in two: back off over continuation bytes.
        size_t cut = kShown;
        // The kept prefix ends just before the byte at cut, so cut moves back until that byte
        // starts a character: with a two-byte character at bytes 29 and 30, cut becomes 29 and 29
        // bytes are shown before "...".
        while (cut > 0 && (static_cast<unsigned char>(field[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        text.append(field.substr(0, cut));
        text.append("...");
    } else {
        text.append(field);
    }
    text.append("\"");
    return text;
}

Failure lineError(const std::string& path, long lineNumber, const std::string& what)
{
    return cannotRead(path, "line " + std::to_string(lineNumber) + " " + what + ".");
}

Failure fieldError(const std::string& path, long lineNumber, std::string_view field, FieldProblem problem)
{
    std::string what = "holds " + quotedField(field) + ", which is ";
    switch (problem) {
    case FieldProblem::OutOfRange:
        what += "out of range";
        break;
    case FieldProblem::TooFar:
        what += "out of range (more than " + std::to_string(static_cast<long>(kMaxCoordinate)) +
                " from the origin)";
        break;
    case FieldProblem::NotANumber:
    case FieldProblem::None:
        // None arrives here for a word that stands where a Y was awaited, since classify leaves
        // such a word without a problem.
        what += "not a number";
        break;
    }
    return lineError(path, lineNumber, what);
}

Failure tooLong(const std::string& path, long lineNumber)
{
    return lineError(path, lineNumber, "is longer than " + std::to_string(kMaxLineLength) + " characters");
}

// The shots on the lines after the 32 held, from `line` on, as far as they read as shots:
// "X, Y", or "X," and "Y" on the next line that is not blank. The file stays read as it
// was: counting never makes it fail.
int countShotsBeyond(LineReader& reader, std::string& line)
{
    int shots = 0;
    bool openPair = false;
    for (;;) {
        const ShotLine shot = classify(line);
        if (shot.kind != ShotLine::Kind::Blank) {
            if (openPair) {
                // After "X," only a lone number completes the shot. Anything else ends the count,
                // and an X still open at the end of the file is not counted.
                if (shot.kind != ShotLine::Kind::Single) {
                    break;
                }
                ++shots;
                openPair = false;
            } else if (shot.kind == ShotLine::Kind::Pair) {
                ++shots;
            } else if (shot.kind == ShotLine::Kind::OpenPair) {
                openPair = true;
            } else {
                break;
            }
        }
        // The end of the file, a too-long line and a read error all just end the count; the status
        // is not passed back.
        if (reader.next(line) != LineReader::Status::Line) {
            break;
        }
    }
    return shots;
}

} // namespace

GroupReadSummary readGroupFile(const std::string& path, ProgramState& g, std::string& header)
{
    GroupReadSummary result;
    // A count outside 0 to kMaxShots is clamped so that store never writes past the arrays.
    if (g.gShotCount < 0 || g.gShotCount > kMaxShots) {
        g.gShotCount = g.gShotCount < 0 ? 0 : kMaxShots;
    }

    std::string reason;
    off_t size = 0;
    // The size lets the LineReader skip the final empty read. A name that stat sees is not a
    // regular file fails here without being opened.
    const int fd = openRegularFile(path, O_RDONLY, 0, reason, nullptr, &size);
    if (fd < 0) {
        result.outcome = cannotOpen(path, reason);
        g.gKeptCount = g.gShotCount;
        return result;
    }
    const UniqueFd closer(fd);

    LineReader reader(fd, kMaxLineLength, static_cast<size_t>(size));
    std::string line;
    header.clear();
    LineReader::Status status = reader.next(header);
    long lineNumber = 1;
    if (status == LineReader::Status::TooLong) {
        header.clear();
    }

    auto store = [&g](double x, double y) {
        const auto i = static_cast<size_t>(g.gShotCount);
        g.gShotX[i] = x;
        g.gShotY[i] = y;
        g.gShotFlag[i] = kKept;
        ++g.gShotCount;
    };

    // A line seen but not yet stored: "X," waiting for its Y, or a lone number that is
    // dropped as a half pair when nothing but blank lines follows it.
    enum class Pending { None, OpenPair, Single };
    Pending pending = Pending::None;
    double pendingX = 0;
    long pendingLine = 0;

    // With startCount, shotsInFile counts only this file's shots even when g already held some.
    const int startCount = g.gShotCount;
    int beyond = 0;
    while (status == LineReader::Status::Line) {
        status = reader.next(line);
        if (status != LineReader::Status::Line) {
            // The too-long line was never counted, so lineNumber is moved onto it for the message.
            if (status == LineReader::Status::TooLong) {
                ++lineNumber;
            }
            break;
        }
        ++lineNumber;
        const ShotLine shot = classify(line);
        if (shot.kind == ShotLine::Kind::Blank) {
            continue;
        }
        // A lone number followed by any further non-blank line is reported at the number's own
        // line. When only blank lines follow it, it is dropped.
        if (pending == Pending::Single) {
            result.outcome = lineError(path, pendingLine, "is not a pair of numbers \"X, Y\"");
            break;
        }
        if (pending == Pending::OpenPair) {
            if (shot.kind == ShotLine::Kind::Single) {
                store(pendingX, shot.x);
                pending = Pending::None;
                continue;
            }
            if (shot.kind == ShotLine::Kind::BadField ||
                (shot.kind == ShotLine::Kind::NotPair && !shot.badField.empty())) {
                result.outcome = fieldError(path, lineNumber, shot.badField, shot.problem);
            } else {
                result.outcome =
                    lineError(path, lineNumber,
                              "should hold only the Y of the shot on line " + std::to_string(pendingLine));
            }
            break;
        }
        // This check comes only after a pending pair is settled, so an "X," begun with 31 shots
        // held still completes the 32nd. Any non-blank line met with the arrays full sets
        // cutAtLimit, and status stays Line through the counting, so the read succeeds whatever
        // follows.
        if (g.gShotCount >= kMaxShots) {
            beyond = countShotsBeyond(reader, line);
            result.cutAtLimit = true;
            break;
        }
        switch (shot.kind) {
        case ShotLine::Kind::Pair:
            store(shot.x, shot.y);
            continue;
        case ShotLine::Kind::OpenPair:
        case ShotLine::Kind::Single:
            pending = shot.kind == ShotLine::Kind::OpenPair ? Pending::OpenPair : Pending::Single;
            pendingX = shot.x;
            pendingLine = lineNumber;
            continue;
        case ShotLine::Kind::BadField:
            result.outcome = fieldError(path, lineNumber, shot.badField, shot.problem);
            break;
        case ShotLine::Kind::NotPair:
        case ShotLine::Kind::Blank:
            result.outcome = lineError(path, lineNumber, "is not a pair of numbers \"X, Y\"");
            break;
        }
        // Each case that did not continue ends the loop here with its error set.
        break;
    }
    // Only a loop that stopped on the reader's status reaches these branches; errors found in a
    // line's content leave status at Line.
    if (status == LineReader::Status::TooLong) {
        result.outcome = tooLong(path, lineNumber);
    } else if (status == LineReader::Status::Error) {
        result.outcome = cannotRead(path, systemReason(reader.error()));
    }
    g.gKeptCount = g.gShotCount;
    // Example: from an empty start, 32 shots stored and 3 counted beyond give 35. After an error
    // only the stored shots count.
    result.shotsInFile = g.gShotCount - startCount + beyond;
    return result;
}

std::string formatShotLine(double x, double y)
{
    // Example: X 12.5 gives "12.500," (7 characters) and 2 spaces, so Y starts at the 10th
    // character. At exactly 9 characters no space is added. "-12345.678," is longer, so Y goes on
    // a line of its own after 9 spaces.
    constexpr size_t kYColumn = 9; // characters before Y
    std::string text = formatFixed3(x) + ",";
    if (text.size() > kYColumn) {
        text += "\r\n";
        text.append(kYColumn, ' ');
    } else {
        text.append(kYColumn - text.size(), ' ');
    }
    return text + formatFixed3(y) + "\r\n";
}

std::string groupHeaderLine(const std::string& sourceName)
{
    // The header is one line: a line break in the name would make the file unreadable.
    std::string text = "From " + sourceName;
    // Starting at 5 skips the "From " prefix, which holds no line break.
    for (size_t i = 5; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            text[i] = ' ';
        }
    }
    return text;
}

std::string groupFileText(const ProgramState& g, const std::string& sourceName)
{
    std::string text = groupHeaderLine(sourceName) + "\r\n";
    // The count is clamped to 0 to kMaxShots, so an out-of-range count never reads past the
    // arrays.
    const int count = g.gShotCount < 0 ? 0 : (g.gShotCount > kMaxShots ? kMaxShots : g.gShotCount);
    for (int i = 0; i < count; ++i) {
        const auto index = static_cast<size_t>(i);
        text += formatShotLine(g.gShotX[index], g.gShotY[index]);
    }
    return text;
}

std::optional<std::string> readGroupHeader(const std::string& path)
{
    std::string reason;
    const int fd = openRegularFile(path, O_RDONLY, 0, reason);
    if (fd < 0) {
        return std::nullopt;
    }
    const UniqueFd closer(fd);
    LineReader reader(fd, kMaxLineLength);
    std::string header;
    switch (reader.next(header)) {
    case LineReader::Status::Line:
        return header;
    case LineReader::Status::End:
        // An empty file gives an empty header, which differs from the nothing given for a file
        // that cannot be read.
        return std::string();
    case LineReader::Status::TooLong:
    case LineReader::Status::Error:
        break;
    }
    return std::nullopt;
}

Outcome<> writeGroupFile(const std::string& path, const std::string& sourceName, const ProgramState& g)
{
    // Links at the path are followed, because the user chose this name.
    return replaceFile(path, groupFileText(g, sourceName));
}

} // namespace quillrow
