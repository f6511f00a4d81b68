// quillrow as it is started: for a start-up measurement it ends by itself after its first
// paint and writes no settings file; its command line takes one file and Qt's options; a
// signal that ends it writes the settings first, wherever they can be written.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "scanner/TestBitmap.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace quillrow {
namespace {

TEST(StartupProgram, QuitsAfterItsFirstPaintWithoutWritingSettings)
{
    // A copy of the program in a folder of the test's own: the settings file would be
    // written beside it.
    testkit::TempDir dir;
    const std::string program = dir.file("quillrow");
    std::filesystem::copy_file(QUILLROW_PROGRAM, program);
    testkit::ChildSetup setup;
    setup.argv = {program};
    setup.setEnvironment = {{"QT_QPA_PLATFORM", "offscreen"}, {"QUILLROW_QUIT_AFTER_FIRST_PAINT", "1"}};
    const pid_t child = testkit::startChild(setup);
    ASSERT_GE(child, 0);
    const int status = testkit::waitForChild(child, std::chrono::seconds(30));
    ASSERT_NE(status, -1) << "quillrow did not end by itself after its first paint";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dir.listing(), "quillrow");
}

using Started = testkit::ChildOutcome;

// Where a started copy of quillrow is to show its window.
struct Screen {
    const char* qtQpaPlatform = "xcb"; // nullptr: not set
    const char* display = nullptr;
};

// Starts a copy of quillrow in a folder of its own with args, with no display but the
// offscreen one when args name it, ending after its first paint if it gets that far.
// Standard output goes to /dev/full when fullOutput is set.
Started start(const std::vector<std::string>& args, const Screen& screen = {}, bool fullOutput = false)
{
    testkit::TempDir dir;
    const std::string program = dir.file("quillrow");
    std::filesystem::copy_file(QUILLROW_PROGRAM, program);
    testkit::ChildSetup setup;
    setup.argv = {program};
    setup.argv.insert(setup.argv.end(), args.begin(), args.end());
    // In a Wayland session Qt would look for its display even so (XDG_SESSION_TYPE).
    setup.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"};
    if (screen.qtQpaPlatform != nullptr) {
        setup.setEnvironment.emplace_back("QT_QPA_PLATFORM", screen.qtQpaPlatform);
    }
    if (screen.display != nullptr) {
        setup.setEnvironment.emplace_back("DISPLAY", screen.display);
    }
    setup.setEnvironment.emplace_back("QUILLROW_QUIT_AFTER_FIRST_PAINT", "1");
    if (fullOutput) {
        setup.inChild = [] { dup2(open("/dev/full", O_WRONLY), 1); };
    }
    return testkit::runChild(setup, std::chrono::seconds(60));
}

// The lines of the program's own messages and usage, without Qt's notes about the platform.
std::string ownLines(const std::string& err)
{
    std::string own;
    size_t start = 0;
    while (start < err.size()) {
        const size_t end = std::min(err.find('\n', start), err.size() - 1);
        const std::string line = err.substr(start, end + 1 - start);
        if (line.rfind("quillrow: ", 0) == 0 || line.rfind("Usage: ", 0) == 0) {
            own += line;
        }
        start = end + 1;
    }
    return own;
}

TEST(StartupProgram, TakesOneFileAndTheWindowSystemsOptions)
{
    const std::string usage = "Usage: quillrow [FILE]\n";
    const std::string three = std::string(QUILLROW_TEST_DATA) + "/three.qrw";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        // Help needs no display.
        {{"--help"}, 0, usage, ""},
        {{"-platform", "offscreen", "--cm", three}, 2, "", "quillrow: unknown option --cm\n" + usage},
        {{"-platform", "offscreen", "http://example.org/a.qrw"},
         2,
         "",
         "quillrow: http://example.org/a.qrw: only files on this computer can be opened\n" + usage},
        {{"-platform", "offscreen", three}, 0, "", ""},
        {{"-platform", "offscreen", three, "b\n.qrw", "c.qrw"},
         0,
         "",
         "quillrow: opens one file at a time; not opened: b\\x0A.qrw\n"
         "quillrow: opens one file at a time; not opened: c.qrw\n"},
        // Qt's options before, between and after the program's.
        {{"-reverse", "-platform", "offscreen", three, "-style=fusion"}, 0, "", ""},
        // Without a display, options are read first: a usage error is one still.
        {{"--bogus"}, 2, "", "quillrow: unknown option --bogus\n" + usage},
        {{"-style", "fusion", three, "-x"}, 2, "", "quillrow: unknown option -x\n" + usage},
        {{"--version"}, 0, "quillrow " + std::string(QUILLROW_PROJECT_VERSION) + "\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const Started started = start(c.args);
        EXPECT_EQ(started.status, c.status);
        EXPECT_EQ(started.out.substr(0, c.out.size()), c.out);
        EXPECT_EQ(ownLines(started.err), c.err);
    }
}

// Starts program with args on the offscreen platform, with environment settings added
// and, when ignoreHangUp, SIGHUP ignored as nohup starts a program.
pid_t launch(const std::string& program, const std::vector<std::string>& args,
             const std::vector<std::pair<std::string, std::string>>& environment = {},
             bool ignoreHangUp = false)
{
    testkit::ChildSetup setup;
    setup.argv = {program};
    setup.argv.insert(setup.argv.end(), args.begin(), args.end());
    setup.unsetEnvironment = {"QUILLROW_QUIT_AFTER_FIRST_PAINT"};
    setup.setEnvironment = {{"QT_QPA_PLATFORM", "offscreen"}};
    setup.setEnvironment.insert(setup.setEnvironment.end(), environment.begin(), environment.end());
    setup.inChild = [ignoreHangUp] {
        // As a desktop starts it, whatever the test runner was started with (a job started
        // in the background by a script has SIGINT ignored).
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
            signal(number, SIG_DFL);
        }
        if (ignoreHangUp) {
            signal(SIGHUP, SIG_IGN);
        }
    };
    return testkit::startChild(setup);
}

// Whether the process has its own handlers for SIGTERM and SIGINT by now ("SigCgt" in
// /proc/PID/status; SIGHUP may be ignored), waiting up to 30 seconds: a signal sent before
// would end it at once. A process that never has them is killed, so that none outlives the
// test.
bool catchesEndingSignals(pid_t pid)
{
    const unsigned long long wanted = (1ULL << (SIGTERM - 1)) | (1ULL << (SIGINT - 1));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("SigCgt:", 0) == 0 &&
                (std::stoull(line.substr(7), nullptr, 16) & wanted) == wanted) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return false;
}

// The settings file's lines, without their CR LF.
std::vector<std::string> recordsIn(const std::string& file)
{
    std::vector<std::string> records;
    std::istringstream in(testkit::TempDir::read(file));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        records.push_back(line);
    }
    return records;
}

std::string describeStatus(int status)
{
    if (status == -1) {
        return "did not end within 30 s";
    }
    if (WIFSIGNALED(status)) {
        return "ended by signal " + std::to_string(WTERMSIG(status));
    }
    return "exited with " + std::to_string(WEXITSTATUS(status));
}

// A terminal closed under the program, a log-out or kill end it as Exit does: the folder of
// the file it opened reaches the settings file, no temporary file is left, and the program
// ends by the signal, as its starter expects. While the Shot Scanner is up too.
TEST(StartupProgram, EndsOnASignalAsExitDoes)
{
    struct Case {
        const char* name;
        int signal;
        const char* file;
    };
    const Case cases[] = {
        {"SIGTERM", SIGTERM, "three.qrw"},
        {"SIGHUP", SIGHUP, "three.qrw"},
        {"SIGINT", SIGINT, "three.qrw"},
        {"SIGTERM while the Shot Scanner is up", SIGTERM, "scan.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TempDir dir;
        const testkit::TempDir home;
        const std::string program = dir.file("quillrow");
        std::filesystem::copy_file(QUILLROW_PROGRAM, program);
        const std::string folder = dir.file("group folder");
        std::filesystem::create_directory(folder);
        std::filesystem::copy_file(std::string(QUILLROW_TEST_DATA) + "/three.qrw", folder + "/three.qrw");
        testkit::TestBitmap scan;
        scan.width = 40;
        scan.height = 30;
        dir.write("group folder/scan.bmp", scan.bytes());

        const pid_t child = launch(program, {folder + "/" + c.file}, {{"HOME", home.path()}});
        ASSERT_GT(child, 0);
        ASSERT_TRUE(catchesEndingSignals(child));
        kill(child, c.signal);
        const int status = testkit::waitForChild(child, std::chrono::seconds(30));
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << describeStatus(status);
        const std::vector<std::string> records = recordsIn(dir.file("qrset.reg"));
        ASSERT_EQ(records.size(), 17u) << "no settings file written";
        EXPECT_EQ(records[14], "\"" + folder + "\"");
        EXPECT_EQ(dir.listing(), "group folder qrset.reg quillrow");
    }
}

// A signal the program was started with ignored (nohup) stays ignored.
TEST(StartupProgram, ASignalIgnoredAtStartStaysIgnored)
{
    testkit::TempDir dir;
    const std::string program = dir.file("quillrow");
    std::filesystem::copy_file(QUILLROW_PROGRAM, program);
    const pid_t child = launch(program, {}, {{"HOME", dir.path()}}, true);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(catchesEndingSignals(child));
    kill(child, SIGHUP);
    kill(child, SIGTERM);
    const int status = testkit::waitForChild(child, std::chrono::seconds(30));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << describeStatus(status);
    EXPECT_EQ(recordsIn(dir.file("qrset.reg")).size(), 17u);
}

// A calibration beside a program whose folder cannot be written is read; the settings go to
// the user's configuration folder, which is read first at the next start once it is newer.
TEST(StartupProgram, ReadsACalibrationInAReadOnlyFolderAndWritesTheUsersOwn)
{
    testkit::TempDir dir;
    const std::string folder = dir.file("program");
    std::filesystem::create_directory(folder);
    const std::string program = folder + "/quillrow";
    std::filesystem::copy_file(QUILLROW_PROGRAM, program);
    const std::string beside = folder + "/qrset.reg";
    dir.write("program/qrset.reg",
              "1771.65\r\n4500\r\n10500\r\n8250\r\n7500\r\n7000\r\n7500\r\n900\r\n"
              "1005\r\n6540\r\n5775\r\n5700\r\n5775\r\n7\r\n\"/t\"\r\n#TRUE#\r\n#FALSE#\r\n");
    const std::string before = testkit::TempDir::read(beside);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    const std::string config = dir.file("config");
    const std::string written = config + "/Quillrow/qrset.reg";

    const auto runOnce = [&](const std::string& name) {
        SCOPED_TRACE(name);
        const pid_t child = launch(program, {}, {{"HOME", dir.path()}, {"XDG_CONFIG_HOME", config}});
        ASSERT_GT(child, 0);
        ASSERT_TRUE(catchesEndingSignals(child));
        kill(child, SIGTERM);
        const int status = testkit::waitForChild(child, std::chrono::seconds(30));
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << describeStatus(status);
    };
    runOnce("first start");
    std::vector<std::string> records = recordsIn(written);
    ASSERT_EQ(records.size(), 17u) << "nothing written in the user's configuration folder";
    EXPECT_EQ(records[0], "1771.65");
    EXPECT_EQ(records[13], "7");
    EXPECT_EQ(records[16], "#FALSE#");
    EXPECT_EQ(testkit::TempDir::read(beside), before) << "the read-only folder's file changed";

    // What the user's own file holds now comes back: it is the newer one.
    std::string changed = testkit::TempDir::read(written);
    changed.replace(changed.find("\r\n7\r\n"), 5, "\r\n12\r\n");
    std::ofstream(written, std::ios::binary | std::ios::trunc) << changed;
    runOnce("second start");
    records = recordsIn(written);
    ASSERT_EQ(records.size(), 17u);
    EXPECT_EQ(records[13], "12");
    EXPECT_EQ(records[0], "1771.65");
    chmod(folder.c_str(), 0755);
}

TEST(StartupProgram, WithoutAWindowSystemSaysWhatToDo)
{
    const std::string toDo =
        "quillrow: start it in a desktop session, or on a virtual display: xvfb-run -a quillrow [FILE]\n";
    const std::string three = std::string(QUILLROW_TEST_DATA) + "/three.qrw";
    const struct {
        std::vector<std::string> args;
        Screen screen;
        std::string err; // the program's own lines
        bool onlyThose;  // and nothing of Qt's
    } cases[] = {
        {{},
         {nullptr, nullptr},
         "quillrow: cannot open its window: there is no display to show it on (DISPLAY and WAYLAND_DISPLAY "
         "are not set).\n" + toDo,
         true},
        {{three},
         {nullptr, ":65533"},
         "quillrow: cannot open its window: the display :65533 cannot be reached.\n" + toDo,
         false},
        {{"-platform", "nosuchplatform", three},
         {nullptr, nullptr},
         "quillrow: cannot open its window: the window system \"nosuchplatform\" (-platform or "
         "QT_QPA_PLATFORM) cannot be started.\n" + toDo,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        const Started started = start(c.args, c.screen);
        EXPECT_EQ(started.status, 1);
        EXPECT_EQ(started.out, "");
        EXPECT_EQ(ownLines(started.err), c.err);
        EXPECT_EQ(started.err.find("Reinstalling"), std::string::npos) << started.err;
        if (c.onlyThose) {
            EXPECT_EQ(started.err, c.err);
        }
    }
}

TEST(StartupProgram, HelpAndVersionThatCannotBeWrittenFail)
{
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        const Started started = start({option}, {}, true);
        EXPECT_EQ(started.status, 1);
        EXPECT_EQ(ownLines(started.err), "quillrow: cannot write to standard output: No space left on device\n");
    }
}

} // namespace
} // namespace quillrow
