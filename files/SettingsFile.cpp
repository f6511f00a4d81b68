/*
 * Reads, writes and locates the settings file. The file holds seventeen CR LF lines: the magic
 * number, six values each for the main and scanner windows, the cursor index, the last folder in
 * quotes, and two #TRUE#/#FALSE# flags. readSettingsFile keeps each record that parses and leaves
 * the rest empty, and settingsFileText writes them back in the same order. settingsFilesFor
 * chooses where to read and where to write from the program folder's write permissions and the
 * change times of both files.
 */
#include "files/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/CursorIndex.h"
#include "core/MagicNumber.h"
#include "core/NumberFormat.h"
#include "core/NumberParse.h"
#include "files/AtomicFile.h"
#include "files/LineReader.h"
#include "files/RegularFile.h"
#include "files/UniqueFd.h"

namespace quillrow {

namespace {

constexpr size_t kRecordCount = 17;
constexpr const char* kTrue = "#TRUE#";
constexpr const char* kFalse = "#FALSE#";

// A record of 2 to 14: a number rounded to the nearest integer, halves to even.
std::optional<int32_t> wholeNumber(std::string_view line)
{
    const ParsedNumber parsed = parseFileNumber(line);
    if (parsed.status != ParsedNumber::Status::Ok || !std::isfinite(parsed.value)) {
        return std::nullopt;
    }
    // Example: "2.5" gives 2 and "3.5" gives 4. A value outside the int32 range after rounding is
    // dropped rather than wrapped.
    const double rounded = roundHalfEven(parsed.value);
    if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(rounded);
}

std::optional<int32_t> positiveSize(std::string_view line)
{
    const std::optional<int32_t> value = wholeNumber(line);
    if (value && *value <= 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<bool> truthValue(std::string_view line)
{
    if (line == kTrue) {
        return true;
    }
    if (line == kFalse) {
        return false;
    }
    return std::nullopt;
}

std::optional<double> magicNumber(std::string_view line)
{
    const ParsedNumber parsed = parseFileNumber(line);
    // Zero, negative and non-finite values are all dropped.
    if (parsed.status != ParsedNumber::Status::Ok || !std::isfinite(parsed.value) || !(parsed.value > 0)) {
        return std::nullopt;
    }
    return parsed.value;
}

std::optional<std::string> quotedText(const std::string& line)
{
    // The first and last characters are dropped, whatever they are: "\"/home/a\"" gives "/home/a".
    // A NUL anywhere rejects the record.
    if (line.size() < 2 || line.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return line.substr(1, line.size() - 2);
}

void readWindow(const std::array<std::optional<std::string>, kRecordCount>& lines, size_t first,
                WindowRecords& window)
{
    // Covers records first to first + 5 in the order top, left, height, width, scaleHeight,
    // scaleWidth, which is the order appendWindow writes. A missing line leaves its field empty.
    const auto at = [&lines, first](size_t offset) -> const std::optional<std::string>& {
        return lines[first + offset];
    };
    if (at(0)) {
        window.top = wholeNumber(*at(0));
    }
    if (at(1)) {
        window.left = wholeNumber(*at(1));
    }
    if (at(2)) {
        window.height = positiveSize(*at(2));
    }
    if (at(3)) {
        window.width = positiveSize(*at(3));
    }
    if (at(4)) {
        window.scaleHeight = positiveSize(*at(4));
    }
    if (at(5)) {
        window.scaleWidth = positiveSize(*at(5));
    }
}

bool breaksLines(const std::string& text)
{
    // The explicit length 3 puts NUL into the set, where a plain C string would end before it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
}

void appendWindow(std::string& text, const WindowValues& window)
{
    for (const double value :
         {window.top, window.left, window.height, window.width, window.scaleHeight, window.scaleWidth}) {
        text.append(formatWindowValue(value)).append("\r\n");
    }
}

bool isUnderUsr(const std::string& folder)
{
    constexpr std::string_view kUsr = "/usr";
    // The check on the next character keeps "/usrlocal" from counting as under "/usr".
    return folder.starts_with(kUsr) && (folder.size() == kUsr.size() || folder[kUsr.size()] == '/');
}

bool lets(const FolderOwnership& folder, uid_t uid, gid_t gid)
{
    // Only one class of bits is checked, in the order owner, group, others. An owner without the
    // user bit is refused even when the group or others may write.
    if (uid == 0) {
        return hasWriteBit(folder.mode);
    }
    if (uid == folder.owner) {
        return (folder.mode & S_IWUSR) != 0;
    }
    if (gid == folder.group) {
        return (folder.mode & S_IWGRP) != 0;
    }
    return (folder.mode & S_IWOTH) != 0;
}

std::string inFolder(const std::string& folder)
{
    if (folder.empty()) {
        return kSettingsFileName;
    }
    return folder.back() == '/' ? folder + kSettingsFileName : folder + "/" + kSettingsFileName;
}

// The folder with its links followed, or as given when that cannot be found out.
std::string followedLinks(const std::string& folder)
{
    std::error_code error;
    // weakly_canonical also resolves a path whose tail does not exist. An empty result falls back
    // to the folder as given.
    const std::string real = std::filesystem::weakly_canonical(folder, error).string();
    return error || real.empty() ? folder : real;
}

} // namespace

SettingsRecords readSettingsFile(const std::string& path)
{
    SettingsRecords records;
    std::string reason;
    const int fd = openRegularFile(path, O_RDONLY, 0, reason);
    if (fd < 0) {
        return records;
    }
    const UniqueFd closer(fd);

    std::array<std::optional<std::string>, kRecordCount> lines;
    LineReader reader(fd, kMaxSettingsLineLength);
    std::string line;
    for (auto& record : lines) {
        const LineReader::Status status = reader.next(line);
        // A file that ends early leaves the later records empty, and linesRead tells how many
        // lines came.
        if (status == LineReader::Status::End) {
            break;
        }
        if (status != LineReader::Status::Line) {
            // Returning a fresh SettingsRecords also drops any records read before the bad line
            // and resets linesRead to 0.
            return SettingsRecords{}; // too long a line or a read error: not a file to trust
        }
        record = line;
        ++records.linesRead;
    }

    if (lines[0]) {
        records.magicNumber = magicNumber(*lines[0]);
    }
    readWindow(lines, 1, records.main);
    readWindow(lines, 7, records.scanner);
    if (lines[13]) {
        // A cursor index that isCursorIndex rejects is dropped, like one that does not parse.
        if (const std::optional<int32_t> cursor = wholeNumber(*lines[13]); cursor && isCursorIndex(*cursor)) {
            records.cursorIndex = cursor;
        }
    }
    if (lines[14]) {
        records.lastDir = quotedText(*lines[14]);
    }
    if (lines[15]) {
        records.autoSave = truthValue(*lines[15]);
    }
    if (lines[16]) {
        records.englishUnits = truthValue(*lines[16]);
    }
    return records;
}

std::string formatWindowValue(double value)
{
    const auto single = static_cast<float>(value);
    // A double beyond the float range becomes infinite here and, like zero and -0, is written as
    // "0".
    if (!std::isfinite(single) || single == 0) {
        return "0";
    }
    // "d.dddddde+XX": seven significant digits of the single-precision value.
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(single),
                                            std::chars_format::scientific, 6);
    if (error != std::errc()) {
        return "0";
    }
    const std::string scientific(buffer.data(), end);
    const size_t e = scientific.find('e');
    // Example: 1024 gives "1.024000e+03", so the digits are "1024000" and the exponent is 3, both
    // handed to plainDecimal. The sign is added separately because the digits come from the
    // absolute value.
    std::string digits = scientific.substr(0, 1) + scientific.substr(2, e - 2);
    int exponent = 0;
    std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+' ? 1 : 0),
                    scientific.data() + scientific.size(), exponent);
    // Appended rather than prefixed: GCC 12's optimiser warns, wrongly, of an overlapping copy
    // in a prefix onto a temporary string.
    std::string text(single < 0 ? "-" : "");
    text += plainDecimal(std::move(digits), exponent);
    return text;
}

std::string settingsFileText(const SettingsValues& values, const std::string& homeFolder)
{
    std::string text = formatMagicNumber(values.magicNumber);
    text.append("\r\n");
    appendWindow(text, values.main);
    appendWindow(text, values.scanner);
    text.append(std::to_string(values.cursorIndex)).append("\r\n");
    // A last folder holding CR, LF or NUL would break the line layout, so the home folder is
    // written instead, or "" when the home folder breaks lines too.
    const std::string& folder = !breaksLines(values.lastDir)
                                    ? values.lastDir
                                    : (!breaksLines(homeFolder) ? homeFolder : std::string());
    text.append("\"").append(folder).append("\"\r\n");
    text.append(values.autoSave ? kTrue : kFalse).append("\r\n");
    text.append(values.englishUnits ? kTrue : kFalse).append("\r\n");
    return text;
}

Outcome<> writeSettingsFile(const std::string& path, const SettingsValues& values,
                            const std::string& homeFolder)
{
    // Written at every exit without asking anyone: never through a link into another
    // user's files.
    return replaceFile(path, settingsFileText(values, homeFolder), LinksAtPath::FollowOwnOnly);
}

std::string settingsLocation(const std::string& programFolder, const std::optional<FolderOwnership>& folder,
                             uid_t uid, gid_t gid, const std::string& configFolder)
{
    // Example: a program folder owned by another user with mode 0755 fails lets, so the settings
    // go to the config folder.
    if (folder && !programFolder.empty() && !isUnderUsr(programFolder) && lets(*folder, uid, gid)) {
        return inFolder(programFolder);
    }
    return inFolder(configFolder);
}

SettingsFiles settingsFiles(const std::string& programFolder, const std::optional<FolderOwnership>& folder,
                            uid_t uid, gid_t gid, const std::string& configFolder, FileTime besideProgram,
                            FileTime inConfigFolder)
{
    SettingsFiles files;
    files.write = settingsLocation(programFolder, folder, uid, gid, configFolder);
    const std::string beside = inFolder(programFolder);
    files.read = files.write;
    // When writing goes elsewhere, an existing file beside the program is still read unless the
    // file in the config folder is newer. Equal times keep the file beside the program.
    if (!programFolder.empty() && files.write != beside && besideProgram &&
        !(inConfigFolder && *inConfigFolder > *besideProgram)) {
        files.read = beside;
    }
    return files;
}

SettingsFiles settingsFilesFor(const std::string& programFolder, const std::string& configFolder)
{
    // Links are resolved first, so the permissions and file times are those of the real folder,
    // and files.write names that folder.
    const std::string folder = followedLinks(programFolder);
    struct stat info {};
    std::optional<FolderOwnership> ownership;
    if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        ownership = FolderOwnership{info.st_mode, info.st_uid, info.st_gid};
    }
    const auto changed = [](const std::string& path) -> FileTime {
        struct stat file {};
        if (::stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) {
            return std::nullopt;
        }
        // The time is in nanoseconds. A missing file, or one that is not regular, has no time.
        return static_cast<int64_t>(file.st_mtim.tv_sec) * 1000000000 + file.st_mtim.tv_nsec;
    };
    return settingsFiles(folder, ownership, ::getuid(), ::getgid(), configFolder, changed(inFolder(folder)),
                         changed(inFolder(configFolder)));
}

std::string firstDialogFolder(const std::string& settingsPath, const std::string& programFolder,
                              const std::string& homeFolder)
{
    // Both spellings are compared because settingsFilesFor builds its paths from the folder with
    // links followed.
    if (settingsPath.empty() || settingsPath == inFolder(programFolder) ||
        settingsPath == inFolder(followedLinks(programFolder))) {
        return programFolder;
    }
    return homeFolder;
}

} // namespace quillrow
