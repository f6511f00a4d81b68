#include "files/GroupFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "core/NumberFormat.h"
#include "files/AtomicFile.h"

namespace quillrow {

namespace {

// Reads a file line by line through a fixed buffer, so that nothing beyond the line at
// hand is held in memory.
class LineReader {
public:
    explicit LineReader(std::FILE* file) : file_(file) {}

    enum class Status { Line, End, Error };

    // The next line without its line end (LF, or CR LF).
    Status next(std::string& line)
    {
        line.clear();
        bool any = false;
        for (;;) {
            if (pos_ == size_) {
                size_ = std::fread(buffer_, 1, sizeof buffer_, file_);
                pos_ = 0;
                if (size_ == 0) {
                    if (std::ferror(file_)) {
                        return Status::Error;
                    }
                    if (!any) {
                        return Status::End;
                    }
                    break;
                }
            }
            any = true;
            const char* start = buffer_ + pos_;
            const void* found = std::memchr(start, '\n', size_ - pos_);
            if (found != nullptr) {
                const size_t length = static_cast<size_t>(static_cast<const char*>(found) - start);
                line.append(start, length);
                pos_ += length + 1;
                break;
            }
            line.append(start, size_ - pos_);
            pos_ = size_;
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        return Status::Line;
    }

private:
    std::FILE* file_;
    char buffer_[65536];
    size_t size_ = 0;
    size_t pos_ = 0;
};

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

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A decimal number: optional sign, digits with an optional point (at least one digit),
// optional exponent. Nothing else: no "nan", "inf", hexadecimal or trailing characters.
std::optional<double> parseNumber(std::string_view text)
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
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        size_t exponentDigits = 0;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return std::nullopt;
        }
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    // from_chars takes a '-' but no '+'.
    const char* first = text.data() + (text.front() == '+' ? 1 : 0);
    const char* last = text.data() + text.size();
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    return value;
}

// What one line of the shot part holds.
struct ShotLine {
    enum class Kind {
        Blank,     // nothing but spaces and tabs
        Pair,      // "X, Y"
        OpenPair,  // "X," with Y on a later line
        Single,    // one number and no comma
        NotPair,   // anything else without a bad number in it
        BadNumber, // a field that is not a number
    };
    Kind kind = Kind::Blank;
    double x = 0;
    double y = 0;
    std::string_view badField;
};

ShotLine classify(std::string_view line)
{
    ShotLine result;
    const size_t comma = line.find(',');
    if (comma == std::string_view::npos) {
        const std::string_view field = trimmed(line);
        if (field.empty()) {
            return result;
        }
        const auto value = parseNumber(field);
        result.kind = value ? ShotLine::Kind::Single : ShotLine::Kind::NotPair;
        result.x = value.value_or(0);
        result.badField = value ? std::string_view() : field;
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
    const auto x = parseNumber(left);
    if (!x) {
        result.kind = ShotLine::Kind::BadNumber;
        result.badField = left;
        return result;
    }
    result.x = *x;
    if (right.empty()) {
        result.kind = ShotLine::Kind::OpenPair;
        return result;
    }
    const auto y = parseNumber(right);
    if (!y) {
        result.kind = ShotLine::Kind::BadNumber;
        result.badField = right;
        return result;
    }
    result.y = *y;
    result.kind = ShotLine::Kind::Pair;
    return result;
}

std::string quotedField(std::string_view field)
{
    constexpr size_t kShown = 30;
    if (field.size() > kShown) {
        return "\"" + std::string(field.substr(0, kShown)) + "...\"";
    }
    return "\"" + std::string(field) + "\"";
}

std::string lineError(const std::string& path, long lineNumber, const std::string& what)
{
    return "Cannot read " + path + ": line " + std::to_string(lineNumber) + " " + what + ".";
}

std::string notANumber(const std::string& path, long lineNumber, std::string_view field)
{
    return lineError(path, lineNumber, "holds " + quotedField(field) + ", which is not a number");
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

GroupReadResult readGroupFile(const std::string& path, ProgramState& g, std::string& header)
{
    GroupReadResult result;
    if (g.gShotCount < 0 || g.gShotCount > kMaxShots) {
        g.gShotCount = g.gShotCount < 0 ? 0 : kMaxShots;
    }

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        result.failed = true;
        result.message = "Cannot open " + path + ": " + std::strerror(errno);
        g.gKeptCount = g.gShotCount;
        return result;
    }
    struct stat info {};
    if (::fstat(::fileno(file.get()), &info) == 0 && S_ISDIR(info.st_mode)) {
        result.failed = true;
        result.message = "Cannot open " + path + ": " + std::strerror(EISDIR);
        g.gKeptCount = g.gShotCount;
        return result;
    }

    LineReader reader(file.get());
    std::string line;
    header.clear();
    LineReader::Status status = reader.next(header);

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

    long lineNumber = 1;
    while (status == LineReader::Status::Line) {
        status = reader.next(line);
        if (status != LineReader::Status::Line) {
            break;
        }
        ++lineNumber;
        const ShotLine shot = classify(line);
        if (shot.kind == ShotLine::Kind::Blank) {
            continue;
        }
        if (pending == Pending::Single) {
            result.failed = true;
            result.message = lineError(path, pendingLine, "is not a pair of numbers \"X, Y\"");
            break;
        }
        if (pending == Pending::OpenPair) {
            if (shot.kind == ShotLine::Kind::Single) {
                store(pendingX, shot.x);
                pending = Pending::None;
                continue;
            }
            result.failed = true;
            if (shot.kind == ShotLine::Kind::NotPair && !shot.badField.empty()) {
                result.message = notANumber(path, lineNumber, shot.badField);
            } else {
                result.message =
                    lineError(path, lineNumber,
                              "should hold only the Y of the shot on line " + std::to_string(pendingLine));
            }
            break;
        }
        if (g.gShotCount >= kMaxShots) {
            result.message = kShotLimitMessage;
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
        case ShotLine::Kind::BadNumber:
            result.message = notANumber(path, lineNumber, shot.badField);
            break;
        case ShotLine::Kind::NotPair:
        case ShotLine::Kind::Blank:
            result.message = lineError(path, lineNumber, "is not a pair of numbers \"X, Y\"");
            break;
        }
        result.failed = true;
        break;
    }
    if (status == LineReader::Status::Error) {
        result.failed = true;
        result.message = "Cannot read " + path + ": " + std::strerror(errno);
    }
    g.gKeptCount = g.gShotCount;
    return result;
}

std::string formatShotLine(double x, double y)
{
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

std::string groupFileText(const ProgramState& g, const std::string& sourceName)
{
    std::string text = "From " + sourceName + "\r\n";
    const int count = g.gShotCount < 0 ? 0 : (g.gShotCount > kMaxShots ? kMaxShots : g.gShotCount);
    for (int i = 0; i < count; ++i) {
        const auto index = static_cast<size_t>(i);
        text += formatShotLine(g.gShotX[index], g.gShotY[index]);
    }
    return text;
}

bool writeGroupFile(const std::string& path, const std::string& sourceName, const ProgramState& g,
                    std::string& error)
{
    return replaceFile(path, groupFileText(g, sourceName), error);
}

std::string folderPart(const std::string& path)
{
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(0, separator);
}

std::string fileNamePart(const std::string& path)
{
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

bool endsWith(const std::string& name, const std::string& suffix)
{
    return name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool isBitmapName(const std::string& name)
{
    return endsWith(name, ".bmp") || endsWith(name, ".BMP");
}

std::string qrwNameFor(const std::string& name)
{
    if (isBitmapName(name)) {
        return name.substr(0, name.size() - 4) + ".qrw";
    }
    return name + ".qrw";
}

std::string scannerSaveTarget(const std::string& dialogName)
{
    return endsWith(dialogName, ".qrw") ? dialogName : dialogName + ".qrw";
}

std::string autoSaveTarget(const std::string& bitmapPath)
{
    // A name too short to hold an extension keeps all its characters.
    if (bitmapPath.size() < 4) {
        return bitmapPath + ".qrw";
    }
    return bitmapPath.substr(0, bitmapPath.size() - 4) + ".qrw";
}

} // namespace quillrow
