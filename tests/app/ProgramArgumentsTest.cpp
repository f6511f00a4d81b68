/*
 * Checks the command line handling. parseProgramArguments turns arguments into one of start, help,
 * version or usage error; withoutWindowSystemOptions strips what Qt consumes; windowSystemChoice
 * with windowSystemFailure words a failure to reach a display; and localPathOfFileUrl decodes file
 * URLs. Each test is a table of cases run in a loop, with SCOPED_TRACE or a streamed value naming
 * the failing case.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/ProgramArguments.h"

namespace quillrow {
namespace {

// Resolves against the current directory, so expected relative names depend on where the tests
// run, just as the parser's results do.
std::string absolute(const std::string& name)
{
    return std::filesystem::absolute(name).string();
}

TEST(ProgramArguments, OneFileIsOpenedAndFurtherOnesAreNamedBack)
{
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> file;
        std::vector<std::string> ignored;
    };
    // The first name is opened and the rest come back as ignored, in order, and a relative name is
    // made absolute. The first "--" ends options, so "-h" and a second "--" after it are file
    // names, as is a lone "-". File URLs are decoded: the scheme matches in any case, "localhost"
    // counts as this computer and %FF gives the raw byte 0xFF. Other bytes in a plain name, even a
    // newline, pass through unchanged.
    const Case cases[] = {
        {{}, std::nullopt, {}},
        {{"/t/a.qrw"}, "/t/a.qrw", {}},
        {{"t/a b.qrw"}, absolute("t/a b.qrw"), {}},
        // Nothing is normalised away: after a symbolic link ".." is the system's to follow.
        {{"/t/link/../a.qrw"}, "/t/link/../a.qrw", {}},
        {{"/t/a.qrw", "b.qrw", "c.bmp"}, "/t/a.qrw", {"b.qrw", "c.bmp"}},
        {{"--", "-h"}, absolute("-h"), {}},
        {{"--", "--", "x"}, absolute("--"), {"x"}},
        {{"-"}, absolute("-"), {}},
        {{"file:///t/a%20b.qrw"}, "/t/a b.qrw", {}},
        {{"FILE://localhost/t/%FF.qrw"}, "/t/\xff.qrw", {}},
        {{"/t/\xff\n<b>.qrw"}, "/t/\xff\n<b>.qrw", {}},
    };
    for (const Case& c : cases) {
        // Names the case by its first argument, or "(none)" for an empty command line.
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
        const ProgramArguments parsed = parseProgramArguments(c.args);
        ASSERT_TRUE(std::holds_alternative<ProgramStart>(parsed));
        const auto& start = std::get<ProgramStart>(parsed);
        EXPECT_EQ(start.file, c.file);
        EXPECT_EQ(start.ignored, c.ignored);
    }
}

TEST(ProgramArguments, OptionsAndNamesThatCannotBeOpenedAreUsageErrors)
{
    // Help and version win even after a file name, but after "--" the same word is a file name.
    EXPECT_TRUE(std::holds_alternative<ProgramHelpRequested>(parseProgramArguments({"a.qrw", "--help"})));
    EXPECT_TRUE(std::holds_alternative<ProgramHelpRequested>(parseProgramArguments({"-h"})));
    EXPECT_TRUE(std::holds_alternative<ProgramVersionRequested>(parseProgramArguments({"a.qrw", "--version"})));
    EXPECT_TRUE(std::holds_alternative<ProgramStart>(parseProgramArguments({"--", "--version"})));
    // Unknown options, an empty name in any position, URLs of another scheme or host, and an
    // escape cut short as in %2 are all usage errors, each with its own message.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--cm", "a.qrw"}, "unknown option --cm"},
        {{"a.qrw", "-x"}, "unknown option -x"},
        {{""}, "an empty file name"},
        {{"a.qrw", ""}, "an empty file name"},
        {{"https://example.org/a.qrw"},
         "https://example.org/a.qrw: only files on this computer can be opened"},
        {{"file://server/t/a.qrw"}, "file://server/t/a.qrw: only files on this computer can be opened"},
        {{"file:///t/%2"}, "file:///t/%2: only files on this computer can be opened"},
    };
    for (const auto& c : cases) {
        const ProgramArguments parsed = parseProgramArguments(c.args);
        ASSERT_TRUE(std::holds_alternative<ProgramUsageError>(parsed)) << c.message;
        EXPECT_EQ(std::get<ProgramUsageError>(parsed).message, c.message);
    }
}

TEST(ProgramArguments, TheWindowSystemsOptionsAreLeftToIt)
{
    // What QApplication and Qt's X11 platform leave of each command line (Qt 6.4, tried).
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> left;
    } cases[] = {
        {{"-platform", "offscreen", "a.qrw"}, {"a.qrw"}},
        {{"--platform", "offscreen", "--bogus"}, {"--bogus"}},
        {{"a.qrw", "-platform"}, {"a.qrw"}},
        {{"-style", "fusion", "-style=fusion", "--stylesheet=s.qss", "-stylesheet", "s.qss", "-reverse"}, {}},
        {{"-qmljsdebugger=port:1", "-widgetcount", "-testability", "-qdevel", "-plugin", "p"}, {}},
        {{"-platformpluginpath", "/p", "-platformtheme", "t", "-session", "s"}, {}},
        {{"-qwindowgeometry", "9x9", "-qwindowtitle", "T", "-qwindowicon", "i.png", "b.qrw"}, {"b.qrw"}},
        {{"-display", ":1", "-geometry", "9x9", "-title", "T", "-icon", "i", "-name", "n", "-visual", "33"}, {}},
        {{"-nograb", "--dograb", "a.qrw"}, {"a.qrw"}},
        // A value that is no file: "-platform --help" starts on a platform called "--help".
        {{"-platform", "--help"}, {}},
        // These take their value only when one follows; alone they stay, and are refused.
        {{"-style"}, {"-style"}},
        {{"a.qrw", "--session"}, {"a.qrw", "--session"}},
        {{"-display"}, {"-display"}},
        // Qt reads its options after "--" as well.
        {{"--", "-reverse", "-h"}, {"--", "-h"}},
        // Not Qt's.
        {{"-", "--", "---platform", "x", "-platforms", "-stylesheetx", "-h", "--version", "--cm"},
         {"-", "--", "---platform", "x", "-platforms", "-stylesheetx", "-h", "--version", "--cm"}},
    };
    // Qt's options and the values they take are removed, and what is left keeps its order; a word
    // that only resembles one of Qt's options stays.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(withoutWindowSystemOptions(c.args), c.left);
    }
}

TEST(ProgramArguments, WithoutAWindowSystemItSaysWhatIsMissingAndWhatToDo)
{
    // Every failure message ends with this advice.
    const std::string toDo =
        "quillrow: start it in a desktop session, or on a virtual display: xvfb-run -a quillrow [FILE]\n";
    const std::vector<std::string> notes = {"qt.qpa.xcb: could not connect to display :5"};
    // The last three fields stand for QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY. nullptr means
    // unset, and an empty value counts as unset too, as the first two cases show.
    const struct {
        std::vector<std::string> args;
        const char* qpaPlatform;
        const char* display;
        const char* wayland;
        std::string said;
    } cases[] = {
        {{},
         nullptr,
         nullptr,
         "",
         "quillrow: cannot open its window: there is no display to show it on (DISPLAY and WAYLAND_DISPLAY "
         "are not set).\n" +
             toDo},
        {{"a.qrw"},
         "",
         ":5",
         nullptr,
         notes[0] + "\nquillrow: cannot open its window: the display :5 cannot be reached.\n" + toDo},
        {{}, nullptr, nullptr, "wayland-1",
         notes[0] + "\nquillrow: cannot open its window: the display wayland-1 cannot be reached.\n" + toDo},
        // The command line names the display over DISPLAY, and the platform over QT_QPA_PLATFORM.
        {{"-display", ":7"}, "xcb", ":5", nullptr,
         notes[0] + "\nquillrow: cannot open its window: the display :7 cannot be reached.\n" + toDo},
        {{"--platform", "vnk\x1b]0;x"},
         "xcb",
         ":5",
         nullptr,
         notes[0] + "\nquillrow: cannot open its window: the window system \"vnk\\x1B]0;x\" (-platform or "
                    "QT_QPA_PLATFORM) cannot be started.\n" +
             toDo},
        // Named explicitly, on no display: Qt's notes say which platform was tried.
        {{}, "xcb", nullptr, nullptr,
         notes[0] + "\nquillrow: cannot open its window: there is no display to show it on (DISPLAY and "
                    "WAYLAND_DISPLAY are not set).\n" +
             toDo},
        {{}, "wayland;xcb", ":0", nullptr,
         notes[0] + "\nquillrow: cannot open its window: the display :0 cannot be reached.\n" + toDo},
    };
    // Qt's notes come before the explanation in every case but the first, where neither a platform
    // nor a display is named. A control character in a platform name is written out as the four
    // characters \x1B instead of being sent to the terminal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        EXPECT_EQ(windowSystemFailure(windowSystemChoice(c.args, c.qpaPlatform, c.display, c.wayland), notes),
                  c.said);
    }
}

TEST(ProgramArguments, FileUrlsGiveTheBytesTheyEscape)
{
    // A query and a fragment are dropped. An escaped NUL, a bad escape, any host other than
    // exactly localhost, a URL with no path, another scheme and a plain path all give no path.
    const struct {
        const char* url;
        std::optional<std::string> path;
    } cases[] = {
        {"file:///t/a.qrw", "/t/a.qrw"},
        {"file://localhost/t/a.qrw", "/t/a.qrw"},
        {"file:///t/%3Cu%3E%25%0A.qrw", "/t/<u>%\n.qrw"},
        {"file:///t/a.qrw?x=1#y", "/t/a.qrw"},
        {"file:///t/%00.qrw", std::nullopt},
        {"file:///t/%zz", std::nullopt},
        {"file://otherhost/t/a.qrw", std::nullopt},
        {"file://localhost.evil/t/a.qrw", std::nullopt},
        {"file://", std::nullopt},
        {"http://localhost/t/a.qrw", std::nullopt},
        {"/t/a.qrw", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(localPathOfFileUrl(c.url), c.path) << c.url;
    }
}

} // namespace
} // namespace quillrow
