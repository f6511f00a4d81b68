// quillrow's windows under a real window manager (openbox on Xvfb): what the settings file
// holds of each window's place and size comes back, run after run, instead of creeping by
// the frame that the window manager adds.

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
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

using Clock = std::chrono::steady_clock;

// The program's full path in the folders of PATH, or "".
std::string inPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = folder + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// Starts argv with the environment changes given, its output thrown away; keepOpen stays
// open in the child (and only it, of the descriptors above 2).
pid_t spawn(const std::vector<std::string>& argv,
            const std::vector<std::pair<std::string, std::string>>& environment, int keepOpen = -1)
{
    testkit::ChildSetup setup;
    setup.argv = argv;
    setup.setEnvironment = environment;
    setup.keepOpen = keepOpen;
    return testkit::startChild(setup);
}

// An X server of its own on a free display with openbox managing it, for one test.
class WindowManagerDesktop {
public:
    explicit WindowManagerDesktop(const testkit::TempDir& home)
    {
        const std::string xvfb = inPath("Xvfb");
        const std::string openbox = inPath("openbox");
        if (xvfb.empty() || openbox.empty()) {
            missing_ = xvfb.empty() ? "Xvfb (package xvfb)" : "openbox (package openbox)";
            return;
        }
        int ends[2];
        if (pipe(ends) != 0) {
            missing_ = "a pipe";
            return;
        }
        // -displayfd: the server takes a free display and says which.
        server_ = spawn({xvfb, "-displayfd", std::to_string(ends[1]), "-screen", "0", "1600x1200x24",
                         "-nolisten", "tcp", "-noreset"},
                        {}, ends[1]);
        close(ends[1]);
        std::string number;
        pollfd wait{ends[0], POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, 30000) == 1 && read(ends[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(ends[0]);
        if (number.empty()) {
            missing_ = "a display: Xvfb did not start";
            return;
        }
        display_ = ":" + number;
        // openbox runs its --startup command once it manages the screen.
        const std::string ready = home.file("openbox-ready");
        manager_ =
            spawn({openbox, "--sm-disable", "--startup", "touch " + ready},
                  {{"DISPLAY", display_}, {"HOME", home.path()}, {"XDG_CONFIG_HOME", home.file(".config")}});
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (!std::filesystem::exists(ready) && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!std::filesystem::exists(ready)) {
            missing_ = "openbox did not start on " + display_;
        }
    }
    ~WindowManagerDesktop()
    {
        testkit::stopChild(manager_);
        testkit::stopChild(server_);
    }
    WindowManagerDesktop(const WindowManagerDesktop&) = delete;
    WindowManagerDesktop& operator=(const WindowManagerDesktop&) = delete;

    // Why there is no desktop, or "".
    const std::string& missing() const { return missing_; }
    const std::string& display() const { return display_; }

private:
    std::string missing_;
    std::string display_;
    pid_t server_ = -1;
    pid_t manager_ = -1;
};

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

std::string windowRecords(const std::vector<std::string>& records)
{
    std::string text;
    for (size_t i = 1; i <= 12 && i < records.size(); ++i) {
        text += records[i] + (i == 6 ? " | " : " ");
    }
    return text;
}

// Five starts and exits with the main window and the Shot Scanner shown leave both windows'
// place records as they were: each record keeps its meaning (the frame's place, the outer size) and
// the windows come back where they were.
TEST(PlacementProgram, FiveRunsUnderAWindowManagerLeaveTheWindowRecordsAsTheyWere)
{
    const testkit::TempDir home;
    const WindowManagerDesktop desktop(home);
    if (!desktop.missing().empty()) {
        GTEST_SKIP() << "no desktop with a window manager here: " << desktop.missing();
    }
    struct Case {
        const char* name;
        std::string settings; // "" for a first start
    };
    const Case cases[] = {
        {"a file from an earlier run",
         "900\r\n4500\r\n10500\r\n8250\r\n7500\r\n6900\r\n7470\r\n3000\r\n1500\r\n6540\r\n5775\r\n5700\r\n"
         "5745\r\n1\r\n\"/t\"\r\n#FALSE#\r\n#TRUE#\r\n"},
        {"a first start, centred at the design's sizes", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testkit::TempDir dir;
        const std::string program = dir.file("quillrow");
        std::filesystem::copy_file(QUILLROW_PROGRAM, program);
        testkit::TestBitmap scan;
        scan.width = 64;
        scan.height = 48;
        const std::string image = dir.write("scan.bmp", scan.bytes());
        const std::string settings = dir.file("qrset.reg");
        if (!c.settings.empty()) {
            dir.write("qrset.reg", c.settings);
        }

        std::string first;
        for (int run = 1; run <= 5; ++run) {
            const pid_t child = spawn({program, image}, {{"DISPLAY", desktop.display()},
                                                         {"QT_QPA_PLATFORM", "xcb"},
                                                         {"QUILLROW_EXIT_WHEN_PLACED", "1"},
                                                         {"HOME", home.path()},
                                                         {"XDG_CONFIG_HOME", home.file(".config")}});
            ASSERT_GT(child, 0);
            const int status = testkit::waitForChild(child, std::chrono::seconds(60));
            ASSERT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "run " << run << " did not end by itself";
            const std::vector<std::string> records = recordsIn(settings);
            ASSERT_EQ(records.size(), 17u) << "run " << run;
            const std::string now = windowRecords(records);
            if (run == 1) {
                first = now;
                if (!c.settings.empty()) {
                    // The outer places and sizes as they were given.
                    EXPECT_EQ(records[1] + " " + records[2] + " " + records[3] + " " + records[4],
                              "4500 10500 8250 7500");
                    EXPECT_EQ(records[7] + " " + records[8] + " " + records[9] + " " + records[10],
                              "3000 1500 6540 5775");
                }
            } else {
                EXPECT_EQ(now, first) << "after run " << run;
            }
        }
    }
}

} // namespace
} // namespace quillrow
