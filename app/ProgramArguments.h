#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quillrow {

// What quillrow was started with, once the window system's own options are taken out:
// at most one file to open as Open would. A file manager names one file for each start;
// further files are not opened but named back to the user.
struct ProgramStart {
    std::optional<std::string> file;  // absolute, as the open dialog gives it
    std::vector<std::string> ignored; // further files, as given
};
struct ProgramUsageError {
    std::string message;
};
struct ProgramHelpRequested {};

using ProgramArguments = std::variant<ProgramStart, ProgramUsageError, ProgramHelpRequested>;

// Reads the arguments after the program's name: "--help" or "-h", "--" (every argument
// after it is a file), files, and file:// URLs of this machine. Any other option, an
// empty name and a URL of another kind or another machine are usage errors.
ProgramArguments parseProgramArguments(const std::vector<std::string>& args);

const char* programUsage();

// The path of a file:// URL on this machine (no host, or "localhost"), with its percent
// escapes decoded to the bytes they stand for; nothing for any other URL, for a bad escape
// and for a path that would hold a zero byte.
std::optional<std::string> localPathOfFileUrl(const std::string& url);

} // namespace quillrow
