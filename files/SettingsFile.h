#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/Outcome.h"

namespace quillrow {

// The settings file's name, in the folder settingsLocation chooses.
inline constexpr const char* kSettingsFileName = "qrset.reg";

// No line of a settings file is longer than this; a longer one (a file that is not a
// settings file) makes the whole file unreadable.
inline constexpr size_t kMaxSettingsLineLength = 65536;

// The place records of a window (the main window's, then the Shot Scanner's): the top
// left corner of its frame and its outer size, then the size of its inner area below the
// menu bar, all in display units. An absent record could not be read (or the file ended
// before it).
struct WindowRecords {
    std::optional<int32_t> top;
    std::optional<int32_t> left;
    std::optional<int32_t> height;      // outer, > 0
    std::optional<int32_t> width;       // outer, > 0
    std::optional<int32_t> scaleHeight; // inner, > 0
    std::optional<int32_t> scaleWidth;  // inner, > 0
};

// The seventeen records as read, each present or absent on its own.
struct SettingsRecords {
    std::optional<double> magicNumber; // finite and above 0, in the unit of englishUnits
    WindowRecords main;
    WindowRecords scanner;
    std::optional<int32_t> cursorIndex; // 1 to 19
    std::optional<std::string> lastDir; // the line without its first and last character
    std::optional<bool> autoSave;
    std::optional<bool> englishUnits; // true: inches
    int linesRead = 0;                // 0 to 17: the lines the file held, readable or not
};

// Reads the settings file record by record. CR LF, LF and a lone CR end lines. The window
// places and the cursor are numbers rounded to the nearest integer (halves to even) that must fit in 32
// bits; sizes must be above 0 and the cursor 1 to 19. A record that cannot be read is
// absent and the others are kept; a file that ends early has the records after its end
// absent. What is not a regular file, cannot be read or holds a line longer than
// kMaxSettingsLineLength gives every record absent. Never blocks on a FIFO.
SettingsRecords readSettingsFile(const std::string& path);

// A window's values to write, display units, taken as single-precision numbers.
struct WindowValues {
    double top = 0;
    double left = 0;
    double height = 0;
    double width = 0;
    double scaleHeight = 0;
    double scaleWidth = 0;

    bool operator==(const WindowValues&) const = default;
};

// Everything the settings file holds, as the program has it at exit.
struct SettingsValues {
    double magicNumber = 900;
    WindowValues main;
    WindowValues scanner;
    int cursorIndex = 1;
    std::string lastDir;
    bool autoSave = false;
    bool englishUnits = true;
};

// A number as a settings record: "." as the decimal point whatever the locale, a leading
// '-' when negative, no exponent and only the digits the value needs, up to 7 significant
// digits (a single-precision window value: 2355 -> "2355", 0.5 -> "0.5").
std::string formatWindowValue(double value);

// The seventeen lines, each ended by CR LF. The magic number has up to 15 significant
// digits. A last folder that holds a CR, LF or NUL would break the file's lines, so
// homeFolder is written in its place (or "" when that holds one too).
std::string settingsFileText(const SettingsValues& values, const std::string& homeFolder);

// Writes the file through replaceFile: the old file is replaced only once the new one is
// complete. Through a symbolic link only when the link and the file it leads to belong to
// the user who runs the program (LinksAtPath::FollowOwnOnly). Fails with
// "Cannot save <path>: <reason>".
Outcome<> writeSettingsFile(const std::string& path, const SettingsValues& values,
                            const std::string& homeFolder);

// What the system says about the program's folder.
struct FolderOwnership {
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
};

// Where the settings are written: programFolder/qrset.reg when the folder's mode bits let
// the user (real uid, gid) write into it (root needs any write bit) and it does not lie
// under /usr; otherwise configFolder/qrset.reg. A folder the system could not describe
// (folder empty) counts as not writable.
std::string settingsLocation(const std::string& programFolder, const std::optional<FolderOwnership>& folder,
                             uid_t uid, gid_t gid, const std::string& configFolder);

// The settings file read at start and the one written at exit.
struct SettingsFiles {
    std::string read;
    std::string write;
};

// When a file was last changed, nanoseconds since 1970, or nothing when no regular file is
// there.
using FileTime = std::optional<int64_t>;

// Which files the program reads and writes: it writes where settingsLocation says. It reads
// that file too when it lies beside the program; otherwise it reads programFolder/qrset.reg
// when one is there (a calibration left in a folder the user may not write, or in an
// installed program's folder), unless the file it writes is newer (written at an earlier
// exit, after that one was read).
SettingsFiles settingsFiles(const std::string& programFolder, const std::optional<FolderOwnership>& folder,
                            uid_t uid, gid_t gid, const std::string& configFolder, FileTime besideProgram,
                            FileTime inConfigFolder);

// settingsFiles for the running program: looks the folder (following links) and both files
// up and takes the real user and group of the process.
SettingsFiles settingsFilesFor(const std::string& programFolder, const std::string& configFolder);

// Where the file dialogs open before the settings name a last folder: the program's folder
// when the settings file at settingsPath lies in it (a program run where it was built or
// unpacked) or there is no settings file (settingsPath empty); otherwise, for an installed
// program whose folder holds nothing of the user's, homeFolder.
std::string firstDialogFolder(const std::string& settingsPath, const std::string& programFolder,
                              const std::string& homeFolder);

} // namespace quillrow
