// The real window fed what real files and systems produce: every case ends at once with a
// message naming the file, and nothing that was there is overwritten.

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>

#include <QAction>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "app/qt/MainWindow.h"
#include "app/qt/QtResultsWindow.h"
#include "support/RealResultsUi.h"
#include "support/TempDir.h"

namespace quillrow {
namespace {

using testkit::RealResultsUi;
using testkit::TempDir;
namespace fs = std::filesystem;

// Fixture with a real results window over the program state. Members start in declaration order,
// so state and ui exist before the window.
class HostileInputWindow : public ::testing::Test {
protected:
    // Assumes the item exists and fires it.
    void trigger(const char* name) { window.findChild<QAction*>(QString::fromLatin1(name))->trigger(); }

    TempDir dir;
    ProgramState state;
    RealResultsUi ui{state};
    MainWindow window{state, &ui};
};

TEST_F(HostileInputWindow, OpenRefusesWhatIsNoGroupFileWithoutBlocking)
{
    // Reading a FIFO that has no writer would block. The expected message shows that Open turns it
    // down as not a regular file instead.
    ASSERT_EQ(mkfifo(dir.file("pipe.qrw").c_str(), 0644), 0);
    // One line of 100000 characters with no line end, past the 65536-character limit in the
    // message.
    dir.write("endless.qrw", std::string(100000, 'x'));
    const struct {
        const char* name;
        std::string file;
        std::string message;
    } cases[] = {
        {"a FIFO", dir.file("pipe.qrw"), "Cannot open " + dir.file("pipe.qrw") + ": not a regular file"},
        {"a device", "/dev/zero", "Cannot open /dev/zero: not a regular file"},
        {"no line end", dir.file("endless.qrw"),
         "Cannot read " + dir.file("endless.qrw") + ": line 1 is longer than 65536 characters."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        ui.answer(c.file);
        window.findChild<QPushButton*>("cmdGo")->click();
        EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{c.message});
        // No group was read, so Save stays disabled after each refusal.
        EXPECT_FALSE(window.findChild<QAction*>("mnuSave")->isEnabled());
    }
}

TEST_F(HostileInputWindow, OldMacLineEndsGiveTheWholeGroup)
{
    // Lone carriage returns end each line. All three shots are read, and the report ends its lines
    // with CR LF.
    ui.answer(dir.write("mac.qrw", "Mac\r1.5, 3.4\r-0.25, 2.33\r2, 1\r"));
    window.findChild<QPushButton*>("cmdGo")->click();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_NE(ui.resultsWindow().text().find("Mac\r\nNumber of Shots: 3\r\n"), std::string::npos);
}

TEST_F(HostileInputWindow, SavesNeverReplaceDevicesFifosOrReadOnlyFiles)
{
    ui.answer(dir.write("g.qrw", "G\r\n1, 1\r\n2, 2\r\n"));
    trigger("mnuOpen");
    ASSERT_EQ(mkfifo(dir.file("pipe.qrw").c_str(), 0644), 0);
    // A device of our own where root may make one, never the machine's /dev/null.
    const bool device = mknod(dir.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    // The link leads to the device, or to the FIFO where mknod failed without root rights.
    fs::create_symlink(device ? "null" : "pipe.qrw", dir.file("null.qrw"));
    const std::string readOnly = dir.write("ro.qrw", "keep");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    const struct {
        const char* name;
        std::string target;
        std::string reason;
    } cases[] = {
        {"a FIFO", dir.file("pipe.qrw"), "not a regular file"},
        {"a link to a device (or a FIFO)", dir.file("null.qrw"), "not a regular file"},
        {"a read-only file, whoever runs the program", readOnly, "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        ui.answer(c.target);
        trigger("mnuSaveAs");
        EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{"Cannot save " + c.target + ": " + c.reason});
        // A refused Save As leaves the label on the file that was opened.
        EXPECT_EQ(window.findChild<QLabel*>("lblFile")->text(), "g.qrw");
    }
    // Afterwards nothing was replaced: the FIFO is still one, the read-only file keeps its text,
    // and the listing shows no extra files.
    EXPECT_TRUE(fs::is_fifo(dir.file("pipe.qrw")));
    EXPECT_EQ(TempDir::read(readOnly), "keep");
    if (device) {
        EXPECT_TRUE(fs::is_character_file(dir.file("null")));
        EXPECT_EQ(dir.listing(), "g.qrw null null.qrw pipe.qrw ro.qrw");
    } else {
        EXPECT_EQ(dir.listing(), "g.qrw null.qrw pipe.qrw ro.qrw");
    }
}

TEST_F(HostileInputWindow, ResultsAreNotAppendedToAFifo)
{
    ui.answer(dir.write("g.qrw", "G\r\n1, 1\r\n2, 2\r\n"));
    window.findChild<QPushButton*>("cmdGo")->click();
    ASSERT_EQ(mkfifo(dir.file("pipe.txt").c_str(), 0644), 0);
    ui.messages.clear();
    ui.answer(dir.file("pipe.txt"));
    // appendTo asks the interface for a file name and takes the queued FIFO path. The cast reaches
    // the Qt window that RealResultsUi gives.
    static_cast<QtResultsWindow&>(ui.resultsWindow()).appendTo();
    EXPECT_EQ(ui.messageTexts(),
              std::vector<std::string>{"Cannot append to " + dir.file("pipe.txt") + ": not a regular file"});
}

} // namespace
} // namespace quillrow
