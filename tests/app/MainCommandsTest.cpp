/*
 * Tests MainCommands end to end, using a scripted UI for dialogs and messages and a recording
 * canvas for drawing. Each test scripts the file dialog's answers with ui.answer, runs commands
 * such as open, go, save or displayTarget, and then checks the program state, window state,
 * controls, messages and recorded drawing operations. Group files are a header line followed by
 * "X, Y" lines. Report lines are read by number through reportLine, and canvas positions count
 * 1440 per unit of shot coordinate around a centre at x 2658.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/MainCommands.h"
#include "files/GroupFile.h"
#include "support/CommandsTest.h"
#include "support/RecordingCanvas.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

using namespace quillrow;
using quillrow::testkit::RecordingCanvas;
using quillrow::testkit::ScriptedUi;
using quillrow::testkit::TempDir;
using Kind = RecordingCanvas::Kind;

namespace {

class MainCommandsTest : public testkit::CommandsTest {
protected:
    // Writes the fixed header "Test group" before the body, so tests can expect that header after
    // an open.
    std::string groupFile(const std::string& name, const std::string& body)
    {
        return dir.write(name, "Test group\r\n" + body);
    }
    std::string reportLine(int line) const
    {
        const std::string text = ui.results->text();
        size_t start = 0;
        for (int i = 1; i < line; ++i) {
            start = text.find("\r\n", start) + 2;
        }
        return text.substr(start, text.find("\r\n", start) - start);
    }

};

// Nine shots at the origin and one at (1, 0); Go marks the tenth shot as the flier.
const char* kTenShots = "0, 0\r\n0, 0\r\n0, 0\r\n0, 0\r\n0, 0\r\n0, 0\r\n0, 0\r\n0, 0\r\n0, 0\r\n1, 0\r\n";

} // namespace

TEST_F(MainCommandsTest, OpenCancelledSaysSoAndKeepsTheGroup)
{
    ui.answer(groupFile("a.qrw", "1, 1\r\n2, 2\r\n"));
    commands.open();
    ui.messages.clear();
    // nullopt answers the next dialog as cancelled.
    ui.answer(std::nullopt);
    commands.open();
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{"No File To Open!"});
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);
    // Cancelling clears the label, file name and last folder, but keeps the two shots already
    // held.
    EXPECT_EQ(commands.controls().fileLabel, "");
    EXPECT_EQ(g.gFileName, "");
    EXPECT_EQ(g.gLastDir, "");
    EXPECT_EQ(g.gShotCount, 2);
}

TEST_F(MainCommandsTest, OpenReadsTheGroupEnablesSavingAndReports)
{
    // The last folder becomes the dialog's starting folder.
    g.gLastDir = dir.path();
    const std::string path = groupFile("three.qrw", "0, 0\r\n1, 0\r\n0, 1\r\n");
    ui.answer(path);
    commands.open();

    ASSERT_EQ(ui.openRequests.size(), 1u);
    const FileDialogRequest& request = ui.openRequests[0];
    EXPECT_EQ(request.startFolder, dir.path());
    // The dialog opens on filter 3 of 3. Once a group file is read, the window records filter 2,
    // the group-file filter; a bitmap name records 3, as a later test shows.
    EXPECT_EQ(request.filterIndex, 3);
    ASSERT_EQ(request.filters.size(), 3u);
    EXPECT_EQ(request.filters[1].description, "Group Files (*.qrw)");
    EXPECT_EQ(request.filters[1].pattern, "*.qrw");

    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(g.gShotCount, 3);
    EXPECT_EQ(commands.window().mFilterIndex, 2);
    EXPECT_EQ(commands.window().mHeaderLine, "Test group");
    EXPECT_TRUE(commands.controls().saveItemsEnabled);
    EXPECT_TRUE(commands.controls().bitmapItemsEnabled);
    EXPECT_EQ(commands.controls().fileLabel, "three.qrw");
    EXPECT_EQ(g.gLastDir, dir.path());
    // Recalculate & Recenter ran: the report is shown and the group is centred.
    EXPECT_EQ(ui.results->caption(), "Group Statistics");
    EXPECT_EQ(reportLine(2), "file : " + path);
    // The mean of (0, 0), (1, 0) and (0, 1) is (1/3, 1/3), reported as 0.333.
    EXPECT_EQ(reportLine(9), "Group Center: (0.333, 0.333)");
    EXPECT_EQ(g.gMessage, ui.results->text());
    // -1/3 × 1440 = -480: the offset moves the group's centre onto the target's centre.
    EXPECT_DOUBLE_EQ(commands.window().mGroupCenterX, -480);
    EXPECT_EQ(canvas.of(Kind::Clear).size(), 1u);
}

TEST_F(MainCommandsTest, OverlongFileShowsTheLimitOnceAndLoadsThirtyTwoShots)
{
    std::string body;
    // 33 shots, one more than the 32-shot limit.
    for (int i = 0; i < 33; ++i) {
        body += std::to_string(i) + ", 0\r\n";
    }
    ui.answer(groupFile("long.qrw", body));
    commands.open();
    // The expected message holds a backslash followed by n, not a line break.
    EXPECT_EQ(ui.messageTexts(),
              std::vector<std::string>{
                  "Number of shots in file exceeds array limit.\\nUsing only the first 32 shots."});
    EXPECT_EQ(g.gShotCount, 32);
    // Cutting the group to 32 shots is not a failed open, so saving stays enabled.
    EXPECT_FALSE(commands.window().mOpenFailed);
    EXPECT_TRUE(commands.controls().saveItemsEnabled);
    EXPECT_EQ(reportLine(4), "Number of Shots: 32");
}

// A file read only up to the 32-shot limit holds more than the group held: Save asks
// before writing those 32 over it. Save As, which names its file, asks nothing of the
// kind, and once the file holds the group there is nothing more to lose.
TEST_F(MainCommandsTest, SaveAsksBeforeCuttingAFileThatWasReadOnlyInPart)
{
    auto shots = [](int count) {
        std::string body;
        for (int i = 0; i < count; ++i) {
            body += std::to_string(i) + ", 0\r\n";
        }
        return body;
    };
    // The long file holds 40 shots, of which the open keeps 32.
    const std::string longFile = dir.file("long.qrw");
    const std::string longText = "Test group\r\n" + shots(40);
    const std::string question =
        longFile + " holds more shots than were read; saving it here keeps only the first 32. Save anyway?";
    const std::string other = dir.file("other.qrw");
    const std::string link = dir.file("link.qrw");
    // A second name for the long file; Save through it asks with the link's path in the question.
    std::filesystem::create_symlink(longFile, link);
    const struct {
        const char* what;
        std::string opened;
        std::function<void()> steps;
        std::vector<std::string> asked;
        bool longKept;
    } cases[] = {
        {"Save, answered No", longFile, [&] { commands.save(); }, {question}, true},
        {"Save, answered Yes, then Save again",
         longFile,
         [&] {
             // One Yes answers the first question. The second Save asks nothing, because the file
             // now holds exactly the group.
             ui.yesNoAnswers = {true};
             commands.save();
             commands.save();
         },
         {question},
         false},
        {"Save through another name of the file",
         link,
         [&] { commands.save(); },
         {link + " holds more shots than were read; saving it here keeps only the first 32. Save anyway?"},
         true},
        {"Save As elsewhere, then Save",
         longFile,
         [&] {
             // Save As to another file means later Saves go there, so the long file stays as
             // written.
             ui.answer(other);
             commands.saveAs();
             commands.save();
         },
         {},
         true},
        {"Save As onto the file itself, then Save",
         longFile,
         [&] {
             // Save As names the long file itself, so it is replaced without a question, and the
             // Save after it has nothing left to protect.
             ui.answer(longFile);
             commands.saveAs();
             commands.save();
         },
         {},
         false},
        {"Save after another file was opened",
         longFile,
         [&] {
             ui.answer(groupFile("short.qrw", shots(3)));
             commands.open();
             commands.save();
         },
         {},
         true},
        {"Save after the open of a scan was cancelled",
         longFile,
         [&] {
             // An empty scan error makes the scan's open end as cancelled, so the long file's
             // group is still held and Save still asks. reset() removes the scripted error before
             // the next case.
             ui.scanError = "";
             ui.answer(dir.file("scan.png"));
             commands.open();
             ui.scanError.reset();
             commands.save();
         },
         {question},
         true},
        {"Save of a file of exactly 32 shots",
         groupFile("exact.qrw", shots(32)),
         [&] { commands.save(); },
         {},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases that answer Yes overwrite the long file, so it is rewritten before every case.
        dir.write("long.qrw", longText);
        ui.answer(c.opened);
        commands.open();
        // The open's own questions are dropped and the answers emptied. An unscripted question
        // then counts as No, as the first case expects.
        ui.questions.clear();
        ui.yesNoAnswers.clear();
        c.steps();
        std::vector<std::string> asked;
        for (const auto& q : ui.questions) {
            asked.push_back(q.text);
            EXPECT_EQ(q.title, "Save");
        }
        EXPECT_EQ(asked, c.asked);
        if (c.longKept) {
            EXPECT_EQ(TempDir::read(longFile), longText);
        } else {
            // A saved group is a "From <path>" header followed by one formatted line per shot.
            EXPECT_EQ(
                TempDir::read(longFile), "From " + longFile + "\r\n" + [&] {
                    std::string lines;
                    for (int i = 0; i < 32; ++i) {
                        lines += formatShotLine(i, 0);
                    }
                    return lines;
                }());
        }
    }
}

TEST_F(MainCommandsTest, BitmapNamesAreNotReadAsGroupFiles)
{
    ui.answer(dir.file("scan.bmp"));
    commands.open();
    // A lower-case .bmp name is taken as a scan: no file is read and the header names it as the
    // source.
    EXPECT_EQ(commands.window().mHeaderLine, "From " + dir.file("scan.bmp"));
    EXPECT_EQ(commands.window().mFilterIndex, 3);
    EXPECT_EQ(commands.controls().fileLabel, "scan.bmp");
    EXPECT_TRUE(ui.messages.empty());

    // Another letter case is a group file (here a missing one).
    ui.answer(dir.file("scan.Bmp"));
    commands.open();
    EXPECT_EQ(commands.window().mFilterIndex, 2);
    EXPECT_TRUE(commands.window().mOpenFailed);
}

TEST_F(MainCommandsTest, FailedReadKeepsTheLabelAndBlocksSavingThePartialGroup)
{
    ui.answer(groupFile("good.qrw", "1, 1\r\n"));
    commands.open();
    ui.answer(groupFile("bad.qrw", "1, 1\r\nrubbish\r\n2, 2\r\n"));
    commands.go();
    EXPECT_TRUE(commands.window().mOpenFailed);
    EXPECT_EQ(g.gShotCount, 1);
    EXPECT_EQ(commands.controls().fileLabel, "good.qrw");
    EXPECT_FALSE(commands.controls().saveItemsEnabled);
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{"Cannot read " + dir.file("bad.qrw") +
                                                          ": line 3 is not a pair of numbers \"X, Y\"."});
}

TEST_F(MainCommandsTest, CentresThatAreTiesOnPaperRoundAsBySpreadsheet)
{
    // Ten shots at 0.347 and ten at 0.348: the mean is 0.3475 on paper and a hair below
    // it in binary. The report rounds it, like a spreadsheet, to 0.348.
    std::string body;
    for (int i = 0; i < 10; ++i) {
        body += "0.347, -0.1235\r\n0.348, -0.1235\r\n";
    }
    ui.answer(groupFile("twenty.qrw", body));
    commands.go();
    // -0.1235 is likewise reported as -0.124.
    EXPECT_EQ(reportLine(9), "Group Center: (0.348, -0.124)");
    // Twenty shots this close together give no flier.
    EXPECT_EQ(reportLine(5), "Number of Fliers: 0");
}

TEST_F(MainCommandsTest, OpensAFileWithOldMacLineEndsWhole)
{
    // Lines ended by a lone CR are split like CR LF lines, so all three shots are read.
    ui.answer(dir.write("mac.qrw", "Mac\r1.5, 3.4\r-0.25, 2.33\r2, 1\r"));
    commands.open();
    EXPECT_FALSE(commands.window().mOpenFailed);
    EXPECT_EQ(g.gShotCount, 3);
    EXPECT_EQ(commands.window().mHeaderLine, "Mac");
    EXPECT_TRUE(commands.controls().saveItemsEnabled);
}

TEST_F(MainCommandsTest, GoOnAHeaderOnlyFileReportsNoShotsFourTimes)
{
    ui.answer(groupFile("empty.qrw", ""));
    commands.go();
    // A header-only file shows the same message four times in a row and marks the window as having
    // no shots.
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>(4, "No shot file opened!"));
    EXPECT_TRUE(commands.window().mNoShots);
}

TEST_F(MainCommandsTest, GoFindsTheFlierAndReportsWithoutIt)
{
    ui.answer(groupFile("ten.qrw", kTenShots));
    commands.go();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(g.gShotFlag[9], kFlier);
    EXPECT_EQ(g.gKeptCount, 9);
    EXPECT_EQ(reportLine(4), "Number of Shots: 10");
    EXPECT_EQ(reportLine(5), "Number of Fliers: 1");
    // The size is 0.000 because only the nine kept shots at the origin count.
    EXPECT_EQ(reportLine(6), "Group Size: 0.000 in.");
    EXPECT_EQ(reportLine(9), "Group Center: (0.000, 0.000)");

    // After the final clear: the grid, nine black circles centred, one blue, the cross.
    size_t lastClear = 0;
    // Finds the last Clear, so only the final drawing is counted.
    for (size_t i = 0; i < canvas.ops.size(); ++i) {
        if (canvas.ops[i].kind == Kind::Clear) {
            lastClear = i;
        }
    }
    int black = 0;
    int blue = 0;
    for (size_t i = lastClear; i < canvas.ops.size(); ++i) {
        const auto& op = canvas.ops[i];
        if (op.kind == Kind::Circle && op.color == kBlack) {
            ++black;
            // Kept shots sit at the origin, centred at x 2658; the flier at x 1 is drawn one unit,
            // 1440, to its right.
            EXPECT_EQ(op.x1, 2658);
        }
        if (op.kind == Kind::Circle && op.color == kBlue) {
            ++blue;
            EXPECT_EQ(op.x1, 2658 + 1440);
        }
    }
    EXPECT_EQ(black, 9);
    EXPECT_EQ(blue, 1);
}

TEST_F(MainCommandsTest, GoStopsAfterOpenWhenTheMagicNumberIsOneOrLess)
{
    // A magic number of 1 stops Go after the open, so all ten shots stay kept.
    g.gMagicNumber = 1;
    ui.answer(groupFile("ten.qrw", kTenShots));
    commands.go();
    EXPECT_EQ(g.gKeptCount, 10); // no flier identification
}

TEST_F(MainCommandsTest, GoWithNoNameRunsOnTheHeldGroup)
{
    ui.answer(groupFile("ten.qrw", kTenShots));
    commands.open();
    // Cancelling Go's dialog still shows the message, then runs on the group already held, whose
    // report names no file.
    ui.answer(std::nullopt);
    commands.go();
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{"No File To Open!"});
    EXPECT_EQ(g.gKeptCount, 9);
    EXPECT_EQ(reportLine(2), "file : ");
}

TEST_F(MainCommandsTest, FlierCommandsAnswerMissingData)
{
    // With no shots, Identify Fliers says so. One shot gives an average radius of 0, so it asks
    // for Calculate first.
    commands.identifyFliers();
    ui.answer(groupFile("one.qrw", "1, 1\r\n"));
    commands.open(); // one shot: average radius 0
    commands.identifyFliers();
    EXPECT_EQ(ui.messageTexts(), (std::vector<std::string>{"No shot file opened", "Run Calculate first"}));

    // Right after Reset the offset is 0: Zero Group moves nothing but still redraws and reports.
    commands.resetGroup();
    const size_t drawn = canvas.ops.size();
    // After Reset, the first Zero Group leaves the shot at x 1 and reports centre (1, 1). The
    // second one moves it to 0, and the centre becomes (0, 0).
    commands.zeroGroup();
    EXPECT_GT(canvas.ops.size(), drawn);
    EXPECT_EQ(g.gShotX[0], 1);
    EXPECT_EQ(reportLine(9), "Group Center: (1.000, 1.000)");
    commands.zeroGroup();
    EXPECT_EQ(g.gShotX[0], 0);
    EXPECT_EQ(reportLine(9), "Group Center: (0.000, 0.000)");
}

TEST_F(MainCommandsTest, ZeroGroupWithoutShots)
{
    // Without shots, nothing is drawn; only the message shows and the no-shots flag is set.
    commands.zeroGroup();
    EXPECT_TRUE(commands.window().mNoShots);
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{"No shot file opened!"});
    EXPECT_TRUE(canvas.ops.empty());
}

TEST_F(MainCommandsTest, EmboldWithoutShotsChangesOnlyTheWidth)
{
    // Making the lines bold with no shots only sets both widths to 4; the next open draws with
    // them, and making them thin again redraws at 1.
    commands.emboldTarget();
    EXPECT_EQ(commands.targetLineWidth(), 4);
    EXPECT_EQ(commands.printerLineWidth(), 4);
    EXPECT_TRUE(canvas.ops.empty());
    ui.answer(groupFile("ten.qrw", kTenShots));
    commands.open();
    EXPECT_EQ(canvas.of(Kind::Circle).back().lineWidth, 4);
    commands.deboldTarget();
    EXPECT_EQ(canvas.of(Kind::Circle).back().lineWidth, 1);
}

TEST_F(MainCommandsTest, SaveRewritesTheOpenedFileWithoutADialog)
{
    const std::string path = groupFile("a.qrw", "1.5, 3.4\r\n");
    ui.answer(path);
    commands.open();
    commands.save();
    EXPECT_TRUE(ui.saveRequests.empty());
    // Save writes to the opened path with no dialog, replacing the header with "From <path>" and
    // formatting the shot with three decimals.
    EXPECT_EQ(TempDir::read(path), "From " + path + "\r\n1.500,   3.400\r\n");
}

TEST_F(MainCommandsTest, SaveOfAScannedNameProposesTheGroupName)
{
    ui.answer(dir.file("scan.bmp"));
    commands.open();
    ui.answer(std::nullopt);
    commands.save();
    ASSERT_EQ(ui.saveRequests.size(), 1u);
    // For a scanned name, Save proposes the same name with a .qrw extension.
    EXPECT_EQ(ui.saveRequests[0].proposedName, dir.file("scan.qrw"));
    EXPECT_EQ(ui.saveRequests[0].filters[0].pattern, "*.qrw");
    EXPECT_EQ(commands.controls().fileLabel, "scan.bmp"); // cancelled: nothing changed

    // A name typed without an extension is written as it is.
    ui.answer(dir.file("plain"));
    commands.saveAs();
    EXPECT_EQ(TempDir::read(dir.file("plain")), "From " + dir.file("plain") + "\r\n");
    EXPECT_EQ(commands.controls().fileLabel, "plain");
    // The dialog now holds "plain", which does not end in .qrw: Save asks again.
    ui.answer(std::nullopt);
    commands.save();
    EXPECT_EQ(ui.saveRequests.size(), 3u);
}

TEST_F(MainCommandsTest, FailedSaveNamesTheFileAndKeepsTheLabel)
{
    ui.answer(groupFile("a.qrw", "1, 1\r\n"));
    commands.open();
    // The folder does not exist, so the write fails and the label keeps the opened file's name.
    const std::string target = dir.file("missing-folder/b.qrw");
    ui.answer(target);
    commands.saveAs();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find(target), std::string::npos);
    EXPECT_EQ(commands.controls().fileLabel, "a.qrw");
}

namespace {

// Counts solid red filled circles, of which each grid drawing makes one.
size_t gridDiscs(const RecordingCanvas& canvas)
{
    size_t discs = 0;
    for (const auto& op : canvas.of(Kind::Circle)) {
        discs += op.fill == FillStyle::Solid && op.fillColor == kRed ? 1 : 0;
    }
    return discs;
}

} // namespace

TEST_F(MainCommandsTest, DisplayTargetDrawsTheGridOnceAfterEachClearing)
{
    testkit::holdShots(g, {{0, 0}});
    commands.displayTarget();
    // A second display without a clear does not redraw the grid.
    commands.displayTarget();
    EXPECT_EQ(gridDiscs(canvas), 1u);
    EXPECT_EQ(commands.window().mScreenCleared, 0);
    // Clearing sets the cleared flag, so the next display draws the grid again.
    commands.clearScreen();
    EXPECT_EQ(commands.window().mScreenCleared, 1);
    commands.displayTarget();
    EXPECT_EQ(gridDiscs(canvas), 2u);

    // Reset brings the offset back to the origin and the grid with it.
    commands.resetGroup();
    EXPECT_EQ(commands.window().mScreenCleared, 1);
    commands.displayTarget();
    EXPECT_EQ(gridDiscs(canvas), 3u);
}

TEST_F(MainCommandsTest, DisplayTargetDrawsAtTheOldOffsetThenCentresOnTheKeptMean)
{
    // The new offset is -meanX × 1440 and meanY × 1440 over kept shots only. For two kept shots
    // the mean is (1, -0.5), giving -1440 and -720. With every shot a flier there is no mean, so
    // the offset stays.
    const struct {
        const char* name;
        std::vector<std::pair<double, double>> shots;
        std::vector<char> flags;
        double centreX;
        double centreY;
    } cases[] = {
        {"two kept", {{0.5, -0.5}, {1.5, -0.5}}, {kKept, kKept}, -1440, -720},
        {"a flier left out", {{-0.5, 0}, {0.5, 0}}, {kKept, kFlier}, 720, 0},
        {"all fliers: the offset stays", {{1.5, 2}, {2.5, 2}}, {kFlier, kFlier}, 123, 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        canvas.ops.clear();
        testkit::holdShots(g, c.shots);
        for (size_t i = 0; i < c.flags.size(); ++i) {
            g.gShotFlag[i] = c.flags[i];
        }
        // A known offset set beforehand shows that the shots are drawn with it before the
        // recentring.
        commands.window().mGroupCenterX = 123;
        commands.window().mGroupCenterY = 45;
        commands.displayTarget();
        // The last circle drawn is the last shot, placed by the offset before the move.
        const auto circles = canvas.of(Kind::Circle);
        ASSERT_FALSE(circles.empty());
        // 2658 is the centre, 123 the old offset, and each unit of x is 1440.
        EXPECT_EQ(circles.back().x1, 2658 + 123 + c.shots.back().first * 1440);
        EXPECT_EQ(commands.window().mGroupCenterX, c.centreX);
        EXPECT_EQ(commands.window().mGroupCenterY, c.centreY);
    }
}

TEST_F(MainCommandsTest, CalculateKeepsTheRadiusAFlierHadWhenItWasLastKept)
{
    // Calculate measures shot 3 at radius 3 from (0, 0); made a flier by hand and moved
    // by nothing, it keeps that radius through the next Calculate, and Identify Fliers
    // judges it by it: within three times the new mean, it comes back.
    testkit::holdShots(g, {{-1, 0}, {1, 0}, {0, 1}, {0, -3}});
    commands.window().mGroupCenterX = 0;
    commands.window().mGroupCenterY = 0;
    commands.calculateGroup();
    EXPECT_EQ(commands.window().mShotRadius[3], 3);
    g.gShotFlag[3] = kFlier;
    // The kept count is set by hand to match the flag change just made.
    g.gKeptCount = 3;
    commands.calculateGroup();
    EXPECT_EQ(commands.window().mShotRadius[3], 3);
    EXPECT_EQ(commands.window().mMeanRadius, 1);
    commands.identifyFliers();
    EXPECT_EQ(g.gShotFlag[3], kKept);
    EXPECT_EQ(g.gKeptCount, 4);
    EXPECT_EQ(reportLine(5), "Number of Fliers: 1");
}

TEST_F(MainCommandsTest, WithoutATargetSurfaceTheCommandsDecideAlikeAndDrawNothing)
{
    std::string body;
    for (int i = 0; i < 10; ++i) {
        body += "0.347, -0.1235\r\n0.348, -0.1235\r\n";
    }
    // The shot at (3, 3) lies far from the other twenty and is the only flier, so 20 are kept.
    body += "3, 3\r\n";
    const std::string path = groupFile("twentyone.qrw", body);
    ui.answer(path);
    commands.go();

    ProgramState bare;
    ScriptedUi bareUi;
    // Built without a canvas, this copy must reach the same report, flags, offset, cleared flag
    // and messages as the one that draws.
    MainCommands noSurface(bare, bareUi);
    bareUi.answer(path);
    noSurface.go();
    EXPECT_EQ(bareUi.results->text(), ui.results->text());
    EXPECT_EQ(bare.gShotFlag, g.gShotFlag);
    EXPECT_EQ(bare.gKeptCount, 20);
    EXPECT_EQ(noSurface.window().mGroupCenterX, commands.window().mGroupCenterX);
    EXPECT_EQ(noSurface.window().mGroupCenterY, commands.window().mGroupCenterY);
    EXPECT_EQ(noSurface.window().mScreenCleared, commands.window().mScreenCleared);
    EXPECT_EQ(bareUi.messageTexts(), ui.messageTexts());
}
