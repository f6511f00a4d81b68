/*
 * Checks that accepting the hole proposals found on a scan during a scanner visit works as
 * clicking their centres would. openScan runs a whole Open with the shooter's actions and compares
 * the log, group file, report and drawing, while AcceptDuringVisitTest works on a visit begun in
 * SetUp. Proposals are set with setProposals; acceptAll or acceptSureHoles then turns them into
 * shots measured from a reference point, given by a right click or else by the proposed aim. done,
 * clear and beginVisit decide what becomes of proposals still held. An image pixel is 1440 / dpi
 * surface units, and the magic number is the count of units in an inch.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/RecordingScannerWindow.h"
#include "app/MainCommands.h"
#include "app/MouseButton.h"
#include "app/ScannerCommands.h"
#include "support/CommandsTest.h"
#include "support/RecordingCanvas.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

using namespace quillrow;
using quillrow::testkit::RecordingCanvas;
using quillrow::testkit::ScriptedUi;
using quillrow::testkit::TempDir;

namespace {

HoleProposal hole(double x, double y, double confidence = 0.95)
{
    HoleProposal h;
    h.centre = {x, y};
    h.diameterPx = 18;
    h.confidence = confidence;
    return h;
}

// n sure holes in one row, 30 pixels apart.
std::vector<HoleProposal> rowOfHoles(int n)
{
    // Centres at x = 100, 130, 160 and on, all at y = 500; n = 0 gives no holes.
    std::vector<HoleProposal> holes;
    for (int i = 0; i < n; ++i) {
        holes.push_back(hole(100 + 30 * i, 500));
    }
    return holes;
}

std::string readFile(const std::string& path)
{
    // Binary mode keeps the group file's CR LF line ends intact for the byte-for-byte comparison.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes one line per op, with its kind as a number and its geometry, so two drawings compare as
// strings; colours are not included.
std::string describe(const std::vector<RecordingCanvas::Op>& ops)
{
    std::ostringstream text;
    for (const auto& op : ops) {
        text << static_cast<int>(op.kind) << ' ' << op.x1 << ' ' << op.y1 << ' ' << op.x2 << ' ' << op.y2
             << ' ' << op.radius << '\n';
    }
    return text.str();
}

// What the shooter sees of one whole Open of a scan: the log of the visit, the group file
// that Done wrote, and what Open then measured and drew.
struct Measured {
    std::string log;
    std::string groupFile;
    std::string report;
    std::string drawing;
    std::vector<double> shots;
};

// One Open of a scan in a program state of its own, with Auto Save on, the surface at
// 120 logical dots per inch and visit as the shooter's part of the visit.
Measured openScan(const std::string& scan, const std::function<void(ScannerCommands&)>& visit)
{
    // A program state of its own, so the two Opens being compared share no shots and no reference
    // point.
    ProgramState g;
    g.gAutoSave = true;
    RecordingCanvas canvas;
    ScriptedUi ui;
    MainCommands commands{g, canvas, ui};
    commands.scanner().setSurfaceDpi(120, 120);
    Measured measured;
    // Runs inside openFile. The log is taken before done() ends the visit, and the report after
    // openFile returns, so each is read at its own point of the Open.
    ui.onScannerVisit = [&](ScannerCommands& scanner) {
        visit(scanner);
        measured.log = ui.results->text();
        scanner.done();
    };
    commands.openFile(scan);
    EXPECT_TRUE(ui.messages.empty());
    // With Auto Save on, Done writes the group next to the scan under the .qrw extension; the file
    // is removed once read, so the next Open writes it anew.
    const std::string groupFile = std::filesystem::path(scan).replace_extension(".qrw").string();
    measured.groupFile = readFile(groupFile);
    std::filesystem::remove(groupFile);
    measured.report = ui.results->text();
    measured.drawing = describe(canvas.ops);
    // Shots are flattened into x, y pairs, so four shots give eight values.
    for (int i = 0; i < g.gShotCount; ++i) {
        measured.shots.push_back(g.gShotX[static_cast<size_t>(i)]);
        measured.shots.push_back(g.gShotY[static_cast<size_t>(i)]);
    }
    return measured;
}

} // namespace

// Proposals accepted give exactly what clicking their centres by hand gives, in reading
// order, after a shot clicked before: at 120 dots per inch an image pixel is 12 units.
TEST(ProposalAcceptTest, AcceptingIsClickingTheCentresByHand)
{
    TempDir dir;
    const std::string scan = dir.file("scan.png");
    // By hand: a left click, then the right click at the point of aim, then the three hole centres
    // from top to bottom; each pixel times 12 is its surface unit at 120 dpi.
    const Measured byHand = openScan(scan, [](ScannerCommands& scanner) {
        scanner.press(12 * 90.0, 12 * 95.0, MouseButton::Left);
        scanner.press(12 * 400.5, 12 * 300.5, MouseButton::Right);
        scanner.press(12 * 350.25, 12 * 280.75, MouseButton::Left);
        scanner.press(12 * 452.5, 12 * 284.0, MouseButton::Left);
        scanner.press(12 * 420.0, 12 * 340.5, MouseButton::Left);
    });
    // The same first click, then the holes out of order, one of them doubtful, with the aim at the
    // right click's pixel: acceptAll takes all three in reading order and uses the aim as the
    // reference.
    const Measured accepted = openScan(scan, [](ScannerCommands& scanner) {
        scanner.press(12 * 90.0, 12 * 95.0, MouseButton::Left);
        scanner.setProposals(
            {{hole(420.0, 340.5), hole(452.5, 284.0, 0.3), hole(350.25, 280.75)}, PixelPoint{400.5, 300.5}});
        EXPECT_TRUE(scanner.acceptAll());
        EXPECT_TRUE(scanner.review().empty());
    });

    ASSERT_EQ(byHand.shots.size(), 8u);
    EXPECT_NE(byHand.report.find("Number of Shots: 4"), std::string::npos);
    EXPECT_NE(byHand.groupFile.find("From " + scan), std::string::npos);
    EXPECT_EQ(accepted.log, byHand.log);
    EXPECT_EQ(accepted.groupFile, byHand.groupFile);
    EXPECT_EQ(accepted.report, byHand.report);
    EXPECT_EQ(accepted.drawing, byHand.drawing);
    EXPECT_EQ(accepted.shots, byHand.shots);
}

namespace {

// Keeps the last read-out the commands showed.
using ReadoutWindow = testkit::RecordingScannerWindow;

// A visit under way on a scan, the surface at 96 logical dots per inch (15 units a pixel)
// and the magic number 900 (60 pixels an inch).
class AcceptDuringVisitTest : public testkit::CommandsTest {
protected:
    // The window records the read-outs; the file name is what the log starts with.
    void SetUp() override
    {
        scanner.setWindow(&window);
        g.gFileName = dir.file("t1.bmp");
        scanner.beginVisit();
    }
    std::string log() const { return ui.results->text(); }
    // A visit of its own, as Open starts it: no shot held.
    void newVisit()
    {
        // Clears shots, messages and questions so that each case counts only its own.
        g.gShotCount = 0;
        scanner.beginVisit();
        ui.messages.clear();
        ui.questions.clear();
    }

    ScannerCommands& scanner = commands.scanner();
    ReadoutWindow window;
};

} // namespace

TEST_F(AcceptDuringVisitTest, AGroupHoldsAtMost32ShotsClickedAndAcceptedTogether)
{
    const struct {
        int clicked;
        int proposed;
        bool accepted;
        const char* saying;
    } cases[] = {
        {0, 32, true, ""},
        {30, 2, true, ""},
        {0, 33, false, "Accepting 33 holes would make 33 shots, and a group holds at most 32."},
        {31, 2, false, "Accepting 2 holes would make 33 shots, and a group holds at most 32."},
        {32, 1, false, "Accepting 1 hole would make 33 shots"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.clicked) + " clicked, " + std::to_string(c.proposed) + " proposed");
        newVisit();
        // The right click at (0, 0) sets the reference; each left click at 900 units lies one inch
        // off it.
        scanner.press(0, 0, MouseButton::Right);
        for (int i = 0; i < c.clicked; ++i) {
            scanner.press(15 * 60, 15 * 60, MouseButton::Left);
        }
        const std::string logBefore = log();
        ui.messages.clear();
        scanner.setProposals({rowOfHoles(c.proposed), std::nullopt});

        // A refused accept shows one message, naming the proposal count and the total, and changes
        // nothing: shots, log and the proposals left for review all stay as they were.
        EXPECT_EQ(scanner.acceptAll(), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_EQ(g.gShotCount, c.clicked + c.proposed);
            EXPECT_TRUE(scanner.review().empty());
        } else {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].text.rfind(c.saying, 0), 0u) << ui.messages[0].text;
            EXPECT_EQ(g.gShotCount, c.clicked);
            EXPECT_EQ(log(), logBefore);
            EXPECT_EQ(scanner.review().holes().size(), static_cast<size_t>(c.proposed));
        }
    }
}

TEST_F(AcceptDuringVisitTest, TheReferenceIsTheRightClickElseTheProposedAim)
{
    const struct {
        const char* what;
        std::optional<std::pair<double, double>> rightClick; // surface units
        std::optional<PixelPoint> aim;
        bool accepted;
        double referenceX;
        double referenceY;
    } cases[] = {
        {"the right click wins over the aim", std::pair{150.0, 300.0}, PixelPoint{40, 50}, true, 150, 300},
        {"the right click without an aim", std::pair{150.0, 300.0}, std::nullopt, true, 150, 300},
        {"the aim without a right click", std::nullopt, PixelPoint{40, 50}, true, 600, 750},
        {"neither", std::nullopt, std::nullopt, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        newVisit();
        // Save items are turned off first, so that only an accepted batch can turn them back on.
        commands.setSaveItemsEnabled(false);
        if (c.rightClick) {
            scanner.press(c.rightClick->first, c.rightClick->second, MouseButton::Right);
        }
        scanner.setProposals({{hole(100, 110)}, c.aim});

        EXPECT_EQ(scanner.acceptAll(), c.accepted);
        EXPECT_EQ(scanner.referenceX(), c.referenceX);
        EXPECT_EQ(scanner.referenceY(), c.referenceY);
        if (c.accepted) {
            EXPECT_TRUE(ui.messages.empty());
            ASSERT_EQ(g.gShotCount, 1);
            // The hole at pixel (100, 110) sits at units (1500, 1650); x is measured rightward and
            // y upward from the reference, in inches of 900 units. The aim pixel (40, 50) gives
            // the reference (600, 750).
            EXPECT_DOUBLE_EQ(g.gShotX[0], (1500 - c.referenceX) / 900);
            EXPECT_DOUBLE_EQ(g.gShotY[0], (c.referenceY - 1650) / 900);
            EXPECT_TRUE(commands.controls().saveItemsEnabled);
        } else {
            EXPECT_EQ(
                ui.messageTexts(),
                std::vector<std::string>{"There is no point of aim to measure from: none was found on the "
                                         "scan and no reference point is set. Right click on the point of "
                                         "aim first, then accept the holes again."});
            EXPECT_EQ(g.gShotCount, 0);
            EXPECT_FALSE(commands.controls().saveItemsEnabled);
            EXPECT_FALSE(scanner.review().empty());
        }
    }

    // Once the aim became the reference, it stays for later proposals as a right click would.
    newVisit();
    scanner.setProposals({{hole(100, 110)}, PixelPoint{40, 50}});
    ASSERT_TRUE(scanner.acceptAll());
    // The second aim differs, yet the reference stays at the first aim's 600.
    scanner.setProposals({{hole(100, 110)}, PixelPoint{70, 70}});
    ASSERT_TRUE(scanner.acceptAll());
    EXPECT_EQ(scanner.referenceX(), 600);
    EXPECT_EQ(g.gShotCount, 2);
}

TEST_F(AcceptDuringVisitTest, AcceptSureHolesLeavesTheDoubtfulOnesForReview)
{
    scanner.press(0, 0, MouseButton::Right);
    scanner.setProposals({{hole(120, 60, 0.4), hole(60, 60), hole(60, 120, 0.8)}, std::nullopt});
    ASSERT_TRUE(scanner.acceptSureHoles());
    // At 15 units a pixel and 900 units an inch from (0, 0), hole (60, 60) becomes (1, −1) and
    // hole (60, 120) becomes (1, −2); they are logged in that order, and the read-out shows the
    // last.
    EXPECT_EQ(log(),
              g.gFileName + "\r\nmeasurements given in inches\r\n1.000,    -1.000\r\n1.000,    -2.000\r\n");
    EXPECT_EQ(window.readout, "(1.000, -2.000) in");
    ASSERT_EQ(scanner.review().holes().size(), 1u);
    EXPECT_DOUBLE_EQ(scanner.review().holes()[0].centre.x, 120);
    // After the accept, the review has nothing to undo.
    EXPECT_FALSE(scanner.review().canUndo());

    // Only doubtful ones left: nothing to accept, and the shooter is told why.
    EXPECT_FALSE(scanner.acceptSureHoles());
    EXPECT_EQ(ui.messageTexts(),
              std::vector<std::string>{"None of the proposed holes is sure. Check the doubtful "
                                       "ones and accept them with Accept All."});
    EXPECT_EQ(g.gShotCount, 2);

    // Without any proposal, Accept does nothing and says nothing.
    scanner.review().clear();
    ui.messages.clear();
    EXPECT_FALSE(scanner.acceptAll());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(AcceptDuringVisitTest, AClickThatWouldBeRefusedRefusesThemAll)
{
    const struct {
        const char* what;
        double magic;
        const char* saying;
    } cases[] = {
        {"no magic number", 0, "The magic number is not a usable number above 0"},
        {"the last hole too far", 0.012, "This shot would lie more than 100000 inches"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before newVisit; every case must end with both proposals still in review and no shot
        // held.
        g.gMagicNumber = c.magic;
        newVisit();
        // At 0.012, the first hole lies 75000 inches off, the second 150000.
        scanner.press(0, 0, MouseButton::Right);
        scanner.setProposals({{hole(60, 60), hole(120, 60)}, std::nullopt});
        // The first hole alone would be accepted at 0.012, yet the whole batch is refused.
        EXPECT_FALSE(scanner.acceptAll());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text.rfind(c.saying, 0), 0u) << ui.messages[0].text;
        EXPECT_EQ(g.gShotCount, 0);
        EXPECT_EQ(scanner.review().holes().size(), 2u);
    }
}

TEST_F(AcceptDuringVisitTest, DoneAsksAboutProposalsStillHeld)
{
    const struct {
        const char* what;
        int proposed;
        std::optional<Answer> answer; // nothing: no question expected
        bool ended;
        int16_t shots;
        size_t proposalsLeft;
    } cases[] = {
        {"Yes accepts them", 12, Answer::Yes, true, 13, 0},
        {"No drops them", 12, Answer::No, true, 1, 0},
        {"Cancel stays in the visit", 12, Answer::Cancel, false, 1, 12},
        {"a refused accept stays in the visit", 32, Answer::Yes, false, 1, 32},
        {"nothing to ask about", 0, std::nullopt, true, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        newVisit();
        scanner.press(0, 0, MouseButton::Right);
        scanner.press(15 * 60, 15 * 60, MouseButton::Left);
        scanner.setProposals({rowOfHoles(c.proposed), std::nullopt});
        if (c.answer) {
            ui.threeWayAnswers.push_back(*c.answer);
        }
        // In the refused case, 1 clicked plus 32 proposed makes 33, so even a Yes keeps the visit
        // open with all its proposals.
        scanner.done();

        if (c.answer) {
            ASSERT_EQ(ui.questions.size(), 1u);
            EXPECT_EQ(ui.questions[0].text, "Accept the " + std::to_string(c.proposed) + " proposed holes?");
        } else {
            EXPECT_TRUE(ui.questions.empty());
        }
        EXPECT_EQ(scanner.visitEnded(), c.ended);
        EXPECT_EQ(g.gShotCount, c.shots);
        EXPECT_EQ(scanner.review().holes().size(), c.proposalsLeft);
    }

    newVisit();
    scanner.setProposals({rowOfHoles(1), std::nullopt});
    scanner.done();
    ASSERT_EQ(ui.questions.size(), 1u);
    // A single proposal is asked about in the singular.
    EXPECT_EQ(ui.questions[0].text, "Accept the proposed hole?");
}

TEST_F(AcceptDuringVisitTest, ClearAndANewVisitDropTheProposals)
{
    scanner.press(600, 750, MouseButton::Right);
    scanner.press(900, 900, MouseButton::Left);
    scanner.setProposals({rowOfHoles(3), PixelPoint{1, 1}});
    // Clear drops the shots, the proposals and the aim.
    scanner.clear();
    EXPECT_EQ(g.gShotCount, 0);
    EXPECT_TRUE(scanner.review().empty());
    EXPECT_FALSE(scanner.review().aim());
    // The reference point stays, as Clear's help says.
    EXPECT_EQ(scanner.referenceX(), 600);

    scanner.setProposals({rowOfHoles(3), PixelPoint{1, 1}});
    // A new visit drops any proposals held before it.
    scanner.beginVisit();
    EXPECT_TRUE(scanner.review().empty());
    // And a right click of the visit before does not count in this one.
    scanner.setProposals({rowOfHoles(1), std::nullopt});
    EXPECT_FALSE(scanner.acceptAll());
}

TEST_F(AcceptDuringVisitTest, TheSurfaceDpiIsHowThePressesAreMeasured)
{
    const struct {
        double dpiX, dpiY;
        double unitsX, unitsY; // of the image pixel (48, 24.5)
    } cases[] = {
        {96, 96, 720, 367.5},
        {144, 120, 480, 294},
        {0, 96, 720, 367.5},   // refused: the dpi before stays
        {-96, 96, 720, 367.5}, // refused
    };
    for (const auto& c : cases) {
        scanner.setSurfaceDpi(96, 96);
        // The first call sets a known dpi, so a refused value leaves 96 in force. Units per pixel
        // are 1440 / dpi: 48 × 10 = 480 at 144, and 24.5 × 12 = 294 at 120.
        scanner.setSurfaceDpi(c.dpiX, c.dpiY);
        EXPECT_DOUBLE_EQ(scanner.surfaceX(48), c.unitsX);
        EXPECT_DOUBLE_EQ(scanner.surfaceY(24.5), c.unitsY);
    }
}
