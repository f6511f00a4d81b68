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
struct ProgramVersionRequested {};

using ProgramArguments =
    std::variant<ProgramStart, ProgramUsageError, ProgramHelpRequested, ProgramVersionRequested>;

// Reads the arguments after the program's name: "--help" or "-h", "--version", "--" (every
// argument after it is a file), files, and file:// URLs of this machine. Any other option,
// an empty name and a URL of another kind or another machine are usage errors.
ProgramArguments parseProgramArguments(const std::vector<std::string>& args);

// The arguments as Qt's application object leaves them: the window system's own options
// (-platform NAME, -style=NAME, -reverse, and X11's -display NAME, -geometry G...) taken
// out with their values, in either the "-" or the "--" form. So the program's own options
// are read, and refused, before a window system is looked for.
std::vector<std::string> withoutWindowSystemOptions(const std::vector<std::string>& args);

const char* programUsage();

// "quillrow VERSION", as the report tool's --version prints its own name.
std::string programVersion();

// Where the window was to be shown, as the command line and the environment name it.
struct WindowSystemChoice {
    std::string platform;       // -platform NAME, else QT_QPA_PLATFORM; empty: Qt's default
    std::string display;        // -display NAME, else DISPLAY (X11)
    std::string waylandDisplay; // WAYLAND_DISPLAY
};

// The choice that args (before Qt takes its options out) and the environment's values make.
WindowSystemChoice windowSystemChoice(const std::vector<std::string>& args, const char* qtQpaPlatform,
                                      const char* display, const char* waylandDisplay);

// What the program says when no window system could be started for choice: what is missing
// and what to do, in lines that start with "quillrow: ". Qt's own notes on the attempt
// ("qt.qpa.xcb: could not connect to display :5") come first when something was named to
// start on; with no display at all they would only repeat it.
std::string windowSystemFailure(const WindowSystemChoice& choice, const std::vector<std::string>& qtNotes);

// The path of a file:// URL on this machine (no host, or "localhost"), with its percent
// escapes decoded to the bytes they stand for; nothing for any other URL, for a bad escape
// and for a path that would hold a zero byte.
std::optional<std::string> localPathOfFileUrl(const std::string& url);

} // namespace quillrow
