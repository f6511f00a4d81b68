/*
 * Tests for the shot-scanner commands, driven through the CommandsTest base with a recording
 * window and a scripted UI. Each test begins a visit on a temporary t1.bmp. It then presses mouse
 * buttons: right and middle set the reference point, left captures a shot. It checks the results
 * log, the ProgramState fields, what the window was last told, and the group files that Done and
 * Save As write or refuse. A visit runs as beginVisit, then presses and menu choices, then done.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/RecordingScannerWindow.h"
#include "app/MainCommands.h"
#include "app/ScannerCommands.h"
#include "files/GroupFile.h"
#include "support/CommandsTest.h"
#include "support/RecordingCanvas.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

using namespace quillrow;
using quillrow::testkit::RecordingCanvas;
using quillrow::testkit::ScriptedUi;
using quillrow::testkit::TempDir;

namespace {

// Keeps what the commands last told the window.
using FakeScannerWindow = testkit::RecordingScannerWindow;

class ScannerCommandsTest : public testkit::CommandsTest {
protected:
    void SetUp() override
    {
        // The window is attached before beginVisit so that the caption, cursor, scale and help
        // steps set by the visit reach it.
        scanner.setWindow(&window);
        g.gFileName = image;
        scanner.beginVisit();
    }
    // The log always opens with the image path and a unit line, each ending in CR LF; inches is
    // the unit while gEnglishUnits is true.
    std::string header() const { return image + "\r\nmeasurements given in inches\r\n"; }
    // The log the tests compare is the text of the UI's results pane.
    std::string log() const { return ui.results->text(); }
    // Reference (1000, 2000), then two shots: (1, 1) and (-0.5, -1) at 900 per inch.
    void captureTwo()
    {
        // At 900 per inch and 100% scale, (1900, 1100) is dx = 900 and dy = 2000 - 1100 = 900, so
        // (1, 1); y grows upward. (550, 2900) gives dx = -450 and dy = -900, so (-0.5, -1).
        scanner.press(1000, 2000, MouseButton::Right);
        scanner.press(1900, 1100, MouseButton::Left);
        scanner.press(550, 2900, MouseButton::Left);
    }

    // A path inside the test's temporary folder; no file is made there unless a test writes one.
    std::string image = dir.file("t1.bmp");
    // The scanner is owned by the commands object of the base fixture; the test only holds a
    // reference to it.
    ScannerCommands& scanner = commands.scanner();
    FakeScannerWindow window;
};

} // namespace

TEST_F(ScannerCommandsTest, AVisitStartsAtTheTopLeftWithTheLogHeader)
{
    // These all come from beginVisit in SetUp: the caption names the image, only the first help
    // step is open, cursor 1, scale 100% with item 1 ticked.
    EXPECT_EQ(window.caption, "Shot Scanner - " + image);
    EXPECT_EQ(log(), header());
    EXPECT_EQ(g.gMessage, header());
    EXPECT_TRUE(window.help == (HelpSteps{true, false, false}));
    EXPECT_EQ(window.cursor, 1);
    EXPECT_EQ(window.scaleLabel, "Scale = 100%");
    EXPECT_EQ(window.ticked, 1);

    // What one visit changes, the next starts afresh; the scan scale stays.
    scanner.press(300, 400, MouseButton::Right);
    scanner.chooseScale(4);
    scanner.help(ScannerHelp::First);
    scanner.done();
    // done ends the visit; beginVisit below must reset what this visit changed.
    EXPECT_TRUE(scanner.visitEnded());
    g.gMagicNumber = 1000;
    g.gCursorIndex = 20; // from a settings file
    g.gEnglishUnits = false;
    scanner.beginVisit();
    EXPECT_FALSE(scanner.visitEnded());
    EXPECT_EQ(scanner.referenceX(), 0);
    EXPECT_EQ(scanner.referenceY(), 0);
    // The scale factor of 4 outlives the visit and multiplies the new magic number: 1000 × 4 =
    // 4000.
    EXPECT_EQ(scanner.scaledMagic(), 4000);
    EXPECT_EQ(window.scaleLabel, "Scale = 400%");
    EXPECT_EQ(window.ticked, 4);
    // The index 20 is not kept; the new visit resets it to 1.
    EXPECT_EQ(g.gCursorIndex, 1);
    EXPECT_EQ(window.cursor, 1);
    EXPECT_TRUE(window.help == (HelpSteps{true, false, false}));
    // With gEnglishUnits false, the header's unit line reads centimeters.
    EXPECT_EQ(log(), image + "\r\nmeasurements given in centimeters\r\n");
}

TEST_F(ScannerCommandsTest, LeftClicksAreShownLoggedAndStored)
{
    captureTwo();
    // The readout shows only the latest shot, with three decimals and the unit.
    EXPECT_EQ(window.readout, "(-0.500, -1.000) in");
    // Each shot adds one line to the log with four spaces after the comma. The group file written
    // by Done pads its columns differently.
    EXPECT_EQ(log(), header() + "1.000,    1.000\r\n-0.500,    -1.000\r\n");
    EXPECT_EQ(g.gMessage, log());
    EXPECT_EQ(g.gShotCount, 2);
    EXPECT_TRUE(commands.controls().saveItemsEnabled);

    // A new reference point and a new scale apply to later shots only.
    scanner.press(1900, 1100, MouseButton::Middle);
    scanner.chooseScale(2);
    EXPECT_EQ(window.scaleLabel, "Scale = 200%");
    // The reference is now (1900, 1100) and the scaled magic is 900 × 2 = 1800, so dx = 1800 gives
    // 1.000 and dy = 0 gives 0.000.
    scanner.press(3700, 1100, MouseButton::Left);
    EXPECT_EQ(window.readout, "(1.000, 0.000) in");
    EXPECT_EQ(g.gShotCount, 3);
    EXPECT_DOUBLE_EQ(g.gShotX[0], 1);
    EXPECT_DOUBLE_EQ(g.gShotY[1], -1);
    EXPECT_DOUBLE_EQ(g.gShotX[2], 1);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ScannerCommandsTest, RefusedClicksSayWhyAndStoreNothing)
{
    // Each case sets a magic number and a count of shots already held, then presses once at x =
    // 1900, 900 pixels right of the reference.
    const struct {
        const char* what;
        double magic;
        int16_t held;
        double x;
        const char* saying;
    } cases[] = {
        {"33rd shot", 900, 32, 1900, "at most 32 shots"},
        {"too far", 1e-6, 0, 1900, "more than 100000 inches"},
        {"magic 0", 0, 0, 1900, "Set the magic number first (Display, Set Magic Number)."},
        {"negative magic", -900, 0, 1900, "Set the magic number first"},
    };
    for (const auto& c : cases) {
        g.gMagicNumber = c.magic;
        scanner.beginVisit();
        scanner.press(1000, 2000, MouseButton::Right);
        // Setting the count to 32 makes the next press the 33rd.
        g.gShotCount = c.held;
        commands.setSaveItemsEnabled(false);
        // Known values are set here so that any change made by the refused press would show.
        window.readout = "(0.000, 0.000) in";
        ui.messages.clear();

        scanner.press(c.x, 1100, MouseButton::Left);
        ASSERT_EQ(ui.messages.size(), 1u) << c.what;
        EXPECT_NE(ui.messages[0].text.find(c.saying), std::string::npos) << ui.messages[0].text;
        EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);
        EXPECT_EQ(g.gShotCount, c.held) << c.what;
        // A refused press adds nothing to the log or to gMessage.
        EXPECT_EQ(log(), header()) << c.what;
        EXPECT_EQ(window.readout, "(0.000, 0.000) in") << c.what;
        EXPECT_EQ(g.gMessage, header()) << c.what;
        EXPECT_TRUE(commands.controls().saveItemsEnabled) << c.what; // any press enables them
    }
}

TEST_F(ScannerCommandsTest, ClearStartsTheLogOverAndDisablesSaving)
{
    captureTwo();
    g.gMessage = "old";
    // clear drops the shots and resets the log, but keeps the reference point and the readout.
    scanner.clear();
    EXPECT_EQ(g.gShotCount, 0);
    EXPECT_EQ(g.gKeptCount, 2); // the next captured shot sets it
    EXPECT_EQ(log(), header());
    EXPECT_EQ(g.gMessage, header());
    EXPECT_FALSE(commands.controls().saveItemsEnabled);
    EXPECT_EQ(window.readout, "(-0.500, -1.000) in");
    EXPECT_EQ(scanner.referenceX(), 1000);

    scanner.press(5, 5, MouseButton::Right);
    EXPECT_TRUE(commands.controls().saveItemsEnabled);
    // The reference is now (5, 5): dx = 995 / 900 = 1.106 and dy = (5 - 2000) / 900 = -2.217.
    scanner.press(1000, 2000, MouseButton::Left);
    EXPECT_EQ(g.gShotCount, 1);
    EXPECT_EQ(g.gKeptCount, 1);
    EXPECT_EQ(log(), header() + "1.106,    -2.217\r\n");
}

TEST_F(ScannerCommandsTest, DoneWithAutoSaveWritesTheGroupBesideTheImage)
{
    // Two names check that the group file takes the image name's stem as typed, "t1" and "T2",
    // with a lower-case .qrw extension.
    for (const char* name : {"t1.bmp", "T2.BMP"}) {
        g.gFileName = dir.file(name);
        g.gAutoSave = true;
        g.gShotCount = 0; // as Open does before every visit
        scanner.beginVisit();
        captureTwo();
        scanner.done();
        EXPECT_TRUE(scanner.visitEnded());
        const std::string target = dir.file(std::string(name).substr(0, 2) + ".qrw");
        // The file's first line is "From " followed by the image path. The shot columns use three
        // spaces, or two before a negative y.
        EXPECT_EQ(TempDir::read(target), "From " + g.gFileName + "\r\n1.000,   1.000\r\n-0.500,  -1.000\r\n");
    }
    EXPECT_EQ(dir.listing(), "T2.qrw t1.qrw");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ScannerCommandsTest, DoneWritesNothingWithoutShotsOrWithoutAutoSave)
{
    // An existing group file that this scan would otherwise replace; it must survive both passes.
    const std::string existing = dir.write("t1.qrw", "From earlier\r\n1.000,   1.000\r\n");
    g.gAutoSave = true;
    captureTwo();
    scanner.clear();
    // After clear there are no shots, so Done writes nothing even with Auto Save on.
    scanner.done();
    EXPECT_TRUE(scanner.visitEnded());
    EXPECT_EQ(TempDir::read(existing), "From earlier\r\n1.000,   1.000\r\n");

    g.gAutoSave = false;
    scanner.beginVisit();
    captureTwo();
    scanner.done();
    EXPECT_EQ(TempDir::read(existing), "From earlier\r\n1.000,   1.000\r\n");
    EXPECT_EQ(dir.listing(), "t1.qrw");
}

// What lies under the name that Auto Save writes (t1.qrw beside t1.bmp), and whether Done
// asks before replacing it. Answered No, the file stays as it was and the visit still ends
// with its shots; answered Yes, the group is written (or the reason it cannot be is shown).
TEST_F(ScannerCommandsTest, AutoSaveReplacesWithoutAskingOnlyAGroupOfThisScan)
{
    namespace fs = std::filesystem;
    // The scan gets real bytes so that the final check can show no write ever reached it.
    std::ofstream(image, std::ios::binary) << "BM scanned pixels";
    dir.write("t1.png", "PNG pixels");
    fs::create_directory(dir.file("sub"));
    // A second name for the scanned image; a header naming it must count as this scan.
    fs::create_hard_link(image, dir.file("sub/linked.bmp"));
    const std::string target = dir.file("t1.qrw");
    const std::string earlierShots = "5.000,   5.000\r\n";
    const std::string written = "From " + image + "\r\n1.000,   1.000\r\n-0.500,  -1.000\r\n";
    auto file = [&](const std::string& bytes) {
        // bytes is copied into the returned lambda because the argument would be gone by the time
        // make runs; target lives for the whole test, so a reference is enough.
        return [&, bytes] { std::ofstream(target, std::ios::binary) << bytes; };
    };
    const struct {
        const char* what;
        std::function<void()> make;
        // asks is true where Done must put the replace question before writing.
        bool asks;
    } cases[] = {
        {"nothing", [] {}, false},
        {"the header Auto Save writes, CR LF", file("From " + image + "\r\n" + earlierShots), false},
        {"the header Auto Save writes, LF", file("From " + image + "\n" + earlierShots), false},
        {"the header Auto Save writes, a lone CR", file("From " + image + "\r" + earlierShots), false},
        {"the header Auto Save writes and nothing else", file("From " + image), false},
        {"the scan by another spelling", file("From " + dir.path() + "/sub/../t1.bmp\r\n" + earlierShots),
         false},
        {"the scan by another of its names", file("From " + dir.file("sub/linked.bmp") + "\r\n"), false},
        {"the group of another picture of that name",
         file("From " + dir.file("t1.png") + "\r\n" + earlierShots), true},
        {"the group of this scan's folder before it moved",
         file("From /moved-away/t1.bmp\r\n" + earlierShots), true},
        {"a group typed by hand", file("Test group\r\n" + earlierShots), true},
        {"a header with another case of From", file("from " + image + "\r\n" + earlierShots), true},
        {"a header with a space more", file("From  " + image + "\r\n"), true},
        {"a header of From alone", file("From \r\n" + earlierShots), true},
        {"an empty file", file(""), true},
        {"a first line longer than a group file's", file(std::string(kMaxLineLength + 1, 'x')), true},
        {"a folder", [&] { fs::create_directory(target); }, true},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0); }, true},
        {"a link that leads nowhere", [&] { fs::create_symlink(dir.file("nowhere.qrw"), target); }, true},
    };
    // What is at the target, as it can be compared.
    auto seen = [&] {
        // symlink_status is used so that a dangling link is reported as a link, not followed to a
        // missing file.
        const fs::file_status status = fs::symlink_status(target);
        switch (status.type()) {
        case fs::file_type::not_found:
            return std::string("nothing");
        case fs::file_type::symlink:
            return "link to " + fs::read_symlink(target).string();
        case fs::file_type::directory:
            return std::string("folder");
        case fs::file_type::fifo:
            return std::string("FIFO");
        default:
            return "file " + TempDir::read(target);
        }
    };
    g.gAutoSave = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all also clears a folder, FIFO or link left by the previous case.
        fs::remove_all(target);
        c.make();
        // What was there before is kept so the No answer can be shown to leave it untouched.
        const std::string before = seen();
        // Each case is tried with No and then Yes. Cases that must not ask break out after the
        // first pass, since no answer is used.
        for (const bool yes : {false, true}) {
            g.gShotCount = 0; // as Open does before every visit
            scanner.beginVisit();
            captureTwo();
            ui.questions.clear();
            ui.messages.clear();
            // The scripted reply to the one question Done may ask.
            ui.yesNoAnswers = {yes};
            scanner.done();
            EXPECT_TRUE(scanner.visitEnded());
            EXPECT_EQ(g.gShotCount, 2);
            if (!c.asks) {
                EXPECT_TRUE(ui.questions.empty());
                EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
                EXPECT_EQ(TempDir::read(target), written);
                break;
            }
            ASSERT_EQ(ui.questions.size(), 1u);
            EXPECT_EQ(ui.questions[0].text,
                      target + " holds a group that did not come from this scan. Replace it?");
            EXPECT_EQ(ui.questions[0].title, "Auto Save");
            if (!yes) {
                EXPECT_EQ(seen(), before);
                EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
            } else if (fs::is_directory(target) || fs::is_fifo(target)) {
                EXPECT_EQ(seen(), before);
                ASSERT_EQ(ui.messages.size(), 1u);
                EXPECT_EQ(ui.messages[0].text.rfind("Cannot save " + target + ": ", 0), 0u)
                    << ui.messages[0].text;
            } else {
                EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
                EXPECT_EQ(TempDir::read(target), written);
            }
        }
    }
    // No case, answered either way, wrote to the scanned image.
    EXPECT_EQ(TempDir::read(image), "BM scanned pixels");
}

// A group file that this user cannot read may hold anything: Done asks before replacing it.
TEST(ScannerAutoSaveUnreadable, AGroupThatCannotBeReadIsNotTakenForThisScans)
{
    // The file is made unreadable by permission bits. That stops only a process without privileges
    // over file permissions, so the body runs as an unprivileged user.
    quillrow::testkit::runAsUnprivilegedUser([] {
        TempDir dir;
        const std::string image = dir.write("t1.bmp", "BM scanned pixels");
        const std::string target = dir.write("t1.qrw", "From " + image + "\r\n");
        // Mode 0 makes the file unreadable, so Done cannot see that its header names this scan.
        ASSERT_EQ(::chmod(target.c_str(), 0), 0);
        ProgramState g;
        RecordingCanvas canvas;
        ScriptedUi ui;
        MainCommands main{g, canvas, ui};
        g.gFileName = image;
        g.gAutoSave = true;
        main.scanner().beginVisit();
        main.scanner().press(0, 0, MouseButton::Right);
        main.scanner().press(900, 0, MouseButton::Left);
        main.scanner().done();
        ASSERT_EQ(ui.questions.size(), 1u);
        EXPECT_EQ(ui.questions[0].text,
                  target + " holds a group that did not come from this scan. Replace it?");
        // Read permission is restored so that the test can check the file was left as written.
        ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
        EXPECT_EQ(TempDir::read(target), "From " + image + "\r\n");
    });
}

TEST_F(ScannerCommandsTest, AFailedAutoSaveSaysSoAndStillEndsTheVisit)
{
    const std::string target = dir.file("t1.qrw");
    const struct {
        const char* what;
        void (*make)(const std::string&);
    } cases[] = {
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"a read-only file",
         [](const std::string& path) {
             std::ofstream(path) << "From earlier\r\n";
             ::chmod(path.c_str(), 0444);
         }},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(target);
        c.make(target);
        g.gAutoSave = true;
        g.gShotCount = 0; // as Open does before every visit
        scanner.beginVisit();
        captureTwo();
        ui.messages.clear();
        // Neither target holds this scan's group, so Done asks first. Answering Yes makes it try
        // the write and fail.
        ui.yesNoAnswers = {true}; // replace what is there: not this scan's group
        scanner.done();
        EXPECT_TRUE(scanner.visitEnded()) << c.what;
        ASSERT_EQ(ui.messages.size(), 1u) << c.what;
        // The message starts with "Cannot save", the target path and a colon; the reason after it
        // is not compared.
        EXPECT_EQ(ui.messages[0].text.rfind("Cannot save " + target + ": ", 0), 0u) << ui.messages[0].text;
        EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);
        EXPECT_EQ(g.gShotCount, 2) << c.what;
    }
    // After the loop the target is the read-only file of the last case, still as made.
    EXPECT_EQ(TempDir::read(target), "From earlier\r\n");
}

// A link of the group file's name to the image must not let a save overwrite the scan.
TEST_F(ScannerCommandsTest, NoSaveWritesOverTheScannedImage)
{
    const std::string scan = "BM scanned pixels";
    std::ofstream(image, std::ios::binary) << scan;
    // Both group names lead to the image, one the Auto Save name and one chosen in the dialogs.
    std::filesystem::create_symlink(image, dir.file("t1.qrw"));
    std::filesystem::create_symlink(image, dir.file("other.qrw"));
    g.gAutoSave = true;
    captureTwo();
    ui.messages.clear();
    scanner.done();
    // ui.answer queues the path that the next save dialog returns.
    ui.answer(dir.file("other.qrw"));
    scanner.saveAs();
    ui.answer(dir.file("other.qrw"));
    commands.saveAs();
    // One refusal for each of the three saves: Done's Auto Save, the scanner's Save As and the
    // main Save As.
    ASSERT_EQ(ui.messages.size(), 3u);
    for (const quillrow::testkit::ShownMessage& message : ui.messages) {
        EXPECT_NE(message.text.find("it is the scanned image " + image), std::string::npos) << message.text;
    }
    EXPECT_EQ(TempDir::read(image), scan);
}

TEST_F(ScannerCommandsTest, SaveAsAppendsQrwAndHeadsTheFileWithTheGivenName)
{
    captureTwo();
    const std::string group = dir.file("group");
    // Two answers are queued for the two Save As calls that follow.
    ui.answer(group);
    ui.answer(dir.file("group.QRW"));
    scanner.saveAs();
    scanner.saveAs();

    ASSERT_EQ(ui.saveRequests.size(), 2u);
    const FileDialogRequest& first = ui.saveRequests[0];
    // The first request has no start folder and no proposed name, and one filter for *.qrw with an
    // empty description.
    EXPECT_EQ(first.startFolder, "");
    ASSERT_EQ(first.filters.size(), 1u);
    EXPECT_EQ(first.filters[0].description, "");
    EXPECT_EQ(first.filters[0].pattern, "*.qrw");
    EXPECT_EQ(first.proposedName, "");
    EXPECT_EQ(ui.saveRequests[1].proposedName, group); // the name the dialog last held

    EXPECT_EQ(TempDir::read(group + ".qrw"), "From " + group + "\r\n1.000,   1.000\r\n-0.500,  -1.000\r\n");
    // The extension test is case-sensitive: "group.QRW" does not count as ending in .qrw, so .qrw
    // is appended again.
    EXPECT_EQ(
        TempDir::read(dir.file("group.QRW.qrw")).rfind("From " + dir.file("group.QRW") + "\r\n1.000,", 0),
        0u);
    EXPECT_EQ(dir.listing(), "group.QRW.qrw group.qrw");
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_TRUE(ui.messages.empty());
    // A scanner Save As changes neither the image name nor the last folder.
    EXPECT_EQ(g.gFileName, image);
    EXPECT_EQ(g.gLastDir, "");
}

TEST_F(ScannerCommandsTest, SaveAsAsksBeforeReplacingAFileTheDialogDidNotShow)
{
    const std::string target = dir.write("group.qrw", "From earlier\r\n");
    captureTwo();
    // The answer "group" becomes group.qrw, which already exists.
    ui.answer(dir.file("group"));
    ui.yesNoAnswers = {false};
    scanner.saveAs();
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].text, target + " already exists. Do you want to replace it?");
    EXPECT_EQ(ui.questions[0].title, "Save As");
    // Answered No, the existing file keeps its text.
    EXPECT_EQ(TempDir::read(target), "From earlier\r\n");

    ui.answer(dir.file("group"));
    ui.yesNoAnswers = {true};
    scanner.saveAs();
    EXPECT_EQ(TempDir::read(target).rfind("From " + dir.file("group") + "\r\n1.000,", 0), 0u);

    // The dialog never asks, since it would ask about the name as typed; the command asks
    // about the file it writes, also when that is the very name returned.
    ui.questions.clear();
    ui.answer(target);
    scanner.saveAs();
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].text, target + " already exists. Do you want to replace it?");
    // The reply to the third question is not scripted here, so the text from the second save
    // stays.
    EXPECT_EQ(TempDir::read(target).rfind("From " + dir.file("group") + "\r\n", 0), 0u);
    for (const FileDialogRequest& request : ui.saveRequests) {
        EXPECT_FALSE(request.dialogConfirmsReplace);
    }
}

TEST_F(ScannerCommandsTest, SaveAsFailureIsShownAndCancelWritesNothing)
{
    captureTwo();
    // No answer is queued, so the dialog returns nothing and the save is dropped.
    scanner.saveAs(); // cancelled
    std::filesystem::create_directory(dir.file("taken.qrw"));
    ui.answer(dir.file("taken.qrw"));
    scanner.saveAs();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("Cannot save " + dir.file("taken.qrw") + ": ", 0), 0u);
    // Only the folder that blocked the write is in the folder listing.
    EXPECT_EQ(dir.listing(), "taken.qrw");
    // A failed save leaves the captured shots in place.
    EXPECT_EQ(g.gShotCount, 2);
}

TEST_F(ScannerCommandsTest, HelpItemsShowTheirTextAndAdvanceTheSteps)
{
    const struct {
        ScannerHelp item;
        const char* title;
        size_t lines;
        HelpSteps after;
    } cases[] = {
        {ScannerHelp::First, "What Do I Do First?", 3, {false, true, false}},
        {ScannerHelp::Mistake, "Shot Scanner Help", 5, {false, true, false}},
        {ScannerHelp::Next, "What Do I Do Next?", 11, {false, false, true}},
        {ScannerHelp::Now, "What Do I Do Now?", 6, {false, false, true}},
    };
    for (const auto& c : cases) {
        ui.messages.clear();
        scanner.help(c.item);
        ASSERT_EQ(ui.messages.size(), 1u);
        const quillrow::testkit::ShownMessage& shown = ui.messages[0];
        EXPECT_EQ(shown.title, c.title);
        EXPECT_EQ(shown.icon, MessageIcon::Information);
        // Lines are counted by their CR LF endings, so each count is also the number of line
        // breaks.
        size_t breaks = 0;
        for (size_t at = shown.text.find("\r\n"); at != std::string::npos;
             at = shown.text.find("\r\n", at + 2)) {
            ++breaks;
        }
        EXPECT_EQ(breaks, c.lines) << c.title;
        // Every help text ends with CR LF, so the last line is counted too.
        EXPECT_EQ(shown.text.substr(shown.text.size() - 2), "\r\n") << c.title;
        EXPECT_TRUE(window.help == c.after) << c.title;
        EXPECT_TRUE(scanner.helpSteps() == c.after) << c.title;
    }
    // The loop clears the messages each time, so this is the text shown for Now.
    EXPECT_EQ(ui.messages[0].text.rfind("Capture the location of each shot.\r\nPlace the cursor", 0), 0u);
    scanner.help(ScannerHelp::First);
    // First's text is compared whole here, after the steps have moved on; its three lines match
    // the count above.
    EXPECT_EQ(ui.messages.back().text, "Set the scale.\r\nUsing the <Scale> menu, select the "
                                       "appropriate\r\nscale for the current image.\r\n");
}

TEST_F(ScannerCommandsTest, CursorAndScaleChoicesReachTheWindow)
{
    scanner.chooseCursor(8);
    EXPECT_EQ(g.gCursorIndex, 8);
    EXPECT_EQ(window.cursor, 8);
    // 0 and 20 are refused, and both the stored index and the window keep 8.
    for (const int outside : {0, 20}) {
        scanner.chooseCursor(outside);
        EXPECT_EQ(g.gCursorIndex, 8);
        EXPECT_EQ(window.cursor, 8);
    }
    scanner.chooseScale(2);
    EXPECT_EQ(scanner.scaledMagic(), 1800);
    EXPECT_EQ(window.ticked, 2);
    // 3 is not taken as a scale, so the factor and the label stay at 2.
    scanner.chooseScale(3);
    EXPECT_EQ(scanner.scanFactor(), 2);
    EXPECT_EQ(window.scaleLabel, "Scale = 200%");
}

TEST_F(ScannerCommandsTest, AnUnreadableCursorFileGivesTheCrossHair)
{
    // The fake window reports cursor 12 as unreadable. The choice then falls back to index 1, the
    // cross hair.
    window.unreadableCursor = 12;
    scanner.chooseCursor(12);
    EXPECT_EQ(g.gCursorIndex, 1);
}

// The window of the first visit is made once the visit has begun: it must still show it.
TEST_F(ScannerCommandsTest, AWindowAttachedDuringAVisitShowsIt)
{
    // All of these are changed before the window exists, so setWindow must replay the current
    // visit's state into it.
    scanner.chooseScale(4);
    scanner.help(ScannerHelp::First);
    g.gCursorIndex = 9;
    FakeScannerWindow late;
    scanner.setWindow(&late);
    EXPECT_EQ(late.caption, "Shot Scanner - " + image);
    EXPECT_EQ(late.cursor, 9);
    EXPECT_EQ(late.ticked, 4);
    EXPECT_EQ(late.scaleLabel, "Scale = 400%");
    EXPECT_EQ(late.help, (HelpSteps{false, true, false}));
}

TEST(ScannerCommandsWithoutWindow, CaptureWorksWithNoWindowToTell)
{
    ProgramState g;
    RecordingCanvas canvas;
    ScriptedUi ui;
    MainCommands main{g, canvas, ui};
    ScannerCommands& scanner = main.scanner();
    // No window is attached, and the magic number keeps its start value of 900.
    g.gFileName = "t.bmp";
    scanner.beginVisit();
    scanner.chooseScale(2);
    scanner.chooseCursor(3);
    // With no right press the reference is still (0, 0) from beginVisit. At scale 2, 1800 pixels
    // is 1800 / 1800 = 1, and y is 0.
    scanner.press(1800, 0, MouseButton::Left);
    scanner.help(ScannerHelp::First);
    EXPECT_EQ(g.gShotCount, 1);
    EXPECT_DOUBLE_EQ(g.gShotX[0], 1);
    EXPECT_EQ(g.gCursorIndex, 3);
    EXPECT_EQ(ui.results->text(), "t.bmp\r\nmeasurements given in inches\r\n1.000,    0.000\r\n");
}
