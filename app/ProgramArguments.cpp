/*
 * Reads the command line and explains a window system that would not start.
 * withoutWindowSystemOptions takes out the options Qt consumes, and windowSystemChoice reads the
 * same platform and display options that Qt reads. parseProgramArguments refuses any other
 * argument that starts with a dash before "--", so Qt's options reaching it would be refused as
 * unknown. File URLs become local paths, and windowSystemFailure passes text from the environment
 * or from Qt through escapeControlCharacters before showing it.
 */
#include "app/ProgramArguments.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/HeadlessUi.h"
#include "core/Text.h"
#include "core/Version.h"
#include "files/FileNames.h"

namespace quillrow {

namespace {

// Gives the value 0 to 15 of one hex digit in either case, else -1, which callers test for.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "scheme://...": letters, digits, "+", "-" or "." after a first letter, then "://".
bool looksLikeUrl(const std::string& text)
{
    const size_t colon = text.find("://");
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    for (size_t i = 0; i < colon; ++i) {
        const char c = text[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other)) {
            return false;
        }
    }
    return true;
}

// The options that Qt's application object and its X11 platform take out of the command
// line, as Qt 6 reads them ("--name" as "-name").
enum class QtValue {
    None,            // a switch: -reverse
    Always,          // takes the next argument, or is dropped at the end: -platform NAME
    WhenOneFollows,  // taken only with an argument after it: -style NAME
};
struct QtOption {
    std::string_view name;
    QtValue value;
};
// Looked up by exact name once the dashes are removed; the value decides whether the next argument
// goes with the option.
constexpr std::array kQtOptions = {
    QtOption{"platform", QtValue::Always},
    QtOption{"platformpluginpath", QtValue::Always},
    QtOption{"platformtheme", QtValue::Always},
    QtOption{"plugin", QtValue::Always},
    QtOption{"qwindowgeometry", QtValue::Always},
    QtOption{"qwindowicon", QtValue::Always},
    QtOption{"qwindowtitle", QtValue::Always},
    QtOption{"session", QtValue::WhenOneFollows},
    QtOption{"style", QtValue::WhenOneFollows},
    QtOption{"stylesheet", QtValue::WhenOneFollows},
    QtOption{"reverse", QtValue::None},
    QtOption{"testability", QtValue::None},
    QtOption{"widgetcount", QtValue::None},
    QtOption{"qdevel", QtValue::None},
    QtOption{"qdebug", QtValue::None},
    // X11's, taken when the program shows its windows there.
    QtOption{"display", QtValue::WhenOneFollows},
    QtOption{"name", QtValue::WhenOneFollows},
    QtOption{"visual", QtValue::WhenOneFollows},
    QtOption{"geometry", QtValue::Always},
    QtOption{"title", QtValue::Always},
    QtOption{"icon", QtValue::Always},
    QtOption{"nograb", QtValue::None},
    QtOption{"dograb", QtValue::None},
};
// Options written as one argument, "-style=fusion".
constexpr std::array<std::string_view, 3> kQtOptionPrefixes = {"style=", "stylesheet=", "qmljsdebugger="};

// The option's name without its "-" or "--"; empty for anything that is not written as one.
std::string_view optionName(const std::string& arg)
{
    // "-" alone and "" give an empty name, which no table entry matches; "--style" and "-style"
    // both give "style".
    if (arg.size() < 2 || arg[0] != '-') {
        return {};
    }
    const size_t dashes = arg[1] == '-' ? 2 : 1;
    return std::string_view(arg).substr(dashes);
}

std::string shown(const std::string& text)
{
    return escapeControlCharacters(text);
}

} // namespace

std::optional<std::string> localPathOfFileUrl(const std::string& url)
{
    const std::string scheme = "file://";
    if (!startsWithIgnoringCase(url, scheme)) {
        return std::nullopt;
    }
    const size_t pathStart = url.find('/', scheme.size());
    if (pathStart == std::string::npos) {
        return std::nullopt;
    }
    const std::string host = url.substr(scheme.size(), pathStart - scheme.size());
    if (!host.empty() && !equalsIgnoringCase(host, "localhost")) {
        return std::nullopt;
    }
    std::string path;
    for (size_t i = pathStart; i < url.size(); ++i) {
        const char c = url[i];
        if (c == '?' || c == '#') {
            break;
        }
        if (c != '%') {
            path.push_back(c);
            continue;
        }
        // Two digits must follow the "%", so a "%2" at the end is refused. "%00" is refused too,
        // because a NUL byte cannot be held in a file name.
        const int high = i + 2 < url.size() ? hexValue(url[i + 1]) : -1;
        const int low = i + 2 < url.size() ? hexValue(url[i + 2]) : -1;
        if (high < 0 || low < 0 || (high == 0 && low == 0)) {
            return std::nullopt;
        }
        path.push_back(static_cast<char>(high * 16 + low));
        // Skips the two digits just decoded.
        i += 2;
    }
    return path;
}

// Arguments are taken left to right and the first decisive one wins: "--bogus --help" is a usage
// error, while "a --help" asks for help. An empty argument is refused even after "--", and "-"
// alone is a name.
ProgramArguments parseProgramArguments(const std::vector<std::string>& args)
{
    ProgramStart start;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (arg.empty()) {
            return ProgramUsageError{"an empty file name"};
        }
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            return ProgramHelpRequested{};
        }
        if (!optionsEnded && arg == "--version") {
            return ProgramVersionRequested{};
        }
        if (!optionsEnded && arg[0] == '-' && arg != "-") {
            return ProgramUsageError{"unknown option " + arg};
        }
        std::string name = arg;
        if (looksLikeUrl(arg)) {
            const std::optional<std::string> local = localPathOfFileUrl(arg);
            if (!local) {
                return ProgramUsageError{arg + ": only files on this computer can be opened"};
            }
            name = *local;
        }
        // The first name becomes the file, made absolute; later ones are kept in ignored, spelled
        // as typed.
        if (start.file) {
            start.ignored.push_back(arg);
        } else {
            start.file = absoluteName(name);
        }
    }
    return start;
}

// Given "-style fusion a.qrw", only "a.qrw" is left. A value is taken even if it looks like a
// file: "-platform a.qrw" removes both arguments. "-platform" as the last argument is dropped
// alone, while "-style" as the last argument is kept, and parseProgramArguments then refuses it.
std::vector<std::string> withoutWindowSystemOptions(const std::vector<std::string>& args)
{
    // Qt reads its options wherever they stand, after "--" too.
    std::vector<std::string> left;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view name = optionName(args[i]);
        const auto option = std::find_if(kQtOptions.begin(), kQtOptions.end(),
                                         [name](const QtOption& known) { return known.name == name; });
        const bool followed = i + 1 < args.size();
        if (option != kQtOptions.end() && (option->value != QtValue::WhenOneFollows || followed)) {
            if (option->value != QtValue::None) {
                ++i;
            }
            continue;
        }
        // One-argument forms such as "-style=fusion" are dropped whole.
        if (std::any_of(kQtOptionPrefixes.begin(), kQtOptionPrefixes.end(),
                        [name](std::string_view prefix) { return name.substr(0, prefix.size()) == prefix; })) {
            continue;
        }
        left.push_back(args[i]);
    }
    return left;
}

const char* programUsage()
{
    return "Usage: quillrow [FILE]\n"
           "Measures shot groups. FILE, a group file (.qrw) or a scanned target (.bmp, .png,\n"
           ".jpg, .jpeg, .tif, .tiff), is opened as File > Open opens it.\n"
           "  --help         print this help and exit\n"
           "  --version      print the version and exit\n";
}

std::string programVersion()
{
    return std::string("quillrow ").append(QUILLROW_VERSION).append("\n");
}

// Environment values are the starting point, with null read as empty, and options override them.
// The loop stops before the last argument, so "-platform" with no value after it changes nothing,
// and ++i keeps the value from being read as an option.
WindowSystemChoice windowSystemChoice(const std::vector<std::string>& args, const char* qtQpaPlatform,
                                      const char* display, const char* waylandDisplay)
{
    WindowSystemChoice choice{qtQpaPlatform != nullptr ? qtQpaPlatform : "", display != nullptr ? display : "",
                              waylandDisplay != nullptr ? waylandDisplay : ""};
    // As Qt reads them: the last one given counts.
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        const std::string_view name = optionName(args[i]);
        if (name == "platform") {
            choice.platform = args[++i];
        } else if (name == "display") {
            choice.display = args[++i];
        }
    }
    return choice;
}

std::string windowSystemFailure(const WindowSystemChoice& choice, const std::vector<std::string>& qtNotes)
{
    // "xcb", "wayland", or a list to try in turn, each with options after a colon.
    const auto onADisplay = [](const std::string& platform) {
        // rfind(..., 0) == 0 tests for a prefix, so "xcb:foo" or "wayland-egl" still count as on a
        // display, and an empty platform leaves Qt to choose one.
        return platform.empty() || platform.rfind("xcb", 0) == 0 || platform.rfind("wayland", 0) == 0;
    };
    std::string why;
    if (!onADisplay(choice.platform)) {
        why = "the window system \"" + shown(choice.platform) + "\" (-platform or QT_QPA_PLATFORM) cannot be started";
    } else if (choice.display.empty() && choice.waylandDisplay.empty()) {
        why = "there is no display to show it on (DISPLAY and WAYLAND_DISPLAY are not set)";
    } else {
        // DISPLAY is named in preference to WAYLAND_DISPLAY when both are set.
        why = "the display " + shown(choice.display.empty() ? choice.waylandDisplay : choice.display) +
              " cannot be reached";
    }
    std::string text;
    // Qt's notes are included only when a platform or display was set; with none set, the reason
    // about the missing display stands alone.
    if (!choice.platform.empty() || !choice.display.empty() || !choice.waylandDisplay.empty()) {
        for (const std::string& note : qtNotes) {
            text += shown(note) + "\n";
        }
    }
    text += "quillrow: cannot open its window: " + why + ".\n";
    text += "quillrow: start it in a desktop session, or on a virtual display: xvfb-run -a quillrow [FILE]\n";
    return text;
}

} // namespace quillrow
