/*
 * Checks that printing the target draws, on a recorded printer page, a red grid, a red half-inch
 * disc at the origin, each held shot, a green cross at the kept shots' mean and the message text,
 * and leaves the screen untouched. The fixture hands a RecordingPage to the scripted UI with
 * nextPage, and whatever that page records lands in the fixture's `page`. A test must therefore
 * hand a page before each print that should reach one, and reset `page` when it reuses the record.
 * hold loads shots into the program state g, and the helpers pick out red grid lines and check
 * that they cover the paper at an even spacing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/MainCommands.h"
#include "app/Printing.h"
#include "support/CommandsTest.h"
#include "support/RecordingCanvas.h"
#include "support/RecordingPage.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"
#include "view/Caliber.h"

using namespace quillrow;
using quillrow::testkit::PageRecord;
using quillrow::testkit::RecordingCanvas;
using quillrow::testkit::RecordingPage;
using quillrow::testkit::ScriptedUi;
using quillrow::testkit::TempDir;
using Kind = RecordingCanvas::Kind;
using Op = RecordingCanvas::Op;

namespace {

// Letter paper, display units.
constexpr double kLetterWidth = 12240;
// Both sides are counted at 1440 units an inch: 8.5 × 1440 = 12240 and 11 × 1440 = 15840.
constexpr double kLetterHeight = 15840;

// Returns the x of each red line whose ends share an x, in drawing order; green cross strokes and
// slanted lines are left out, so only vertical grid lines remain.
std::vector<double> verticalLines(const PageRecord& page)
{
    std::vector<double> xs;
    for (const Op& op : page.of(Kind::Line)) {
        if (op.color == kRed && op.x1 == op.x2) {
            xs.push_back(op.x1);
        }
    }
    return xs;
}

// Returns the y of each red line whose ends share a y, in drawing order, picking the horizontal
// grid lines just as verticalLines picks the vertical ones.
std::vector<double> horizontalLines(const PageRecord& page)
{
    std::vector<double> ys;
    for (const Op& op : page.of(Kind::Line)) {
        if (op.color == kRed && op.y1 == op.y2) {
            ys.push_back(op.y1);
        }
    }
    return ys;
}

// Keeps the ops of one colour in their original order, so cross[0] and cross[1] below stay the
// first and second strokes drawn.
std::vector<Op> ofColor(const std::vector<Op>& ops, Rgb color)
{
    std::vector<Op> found;
    for (const Op& op : ops) {
        if (op.color == color) {
            found.push_back(op);
        }
    }
    return found;
}

// Lines k spacing apart from the first, which lies within one spacing left of (or above)
// the paper, and the last within one spacing of the far edge: the whole paper is covered.
void expectGridCovers(const std::vector<double>& at, double spacing, double extent)
{
    ASSERT_GE(at.size(), 2u);
    EXPECT_LT(at.front(), 0);
    EXPECT_GE(at.front(), -spacing * 1.5 - 1);
    EXPECT_LT(at.back(), extent);
    EXPECT_GE(at.back() + spacing, extent);
    for (size_t i = 1; i < at.size(); ++i) {
        // The spacing is compared exactly, so the lines must be placed without rounding drift from
        // one to the next; ASSERT stops at the first gap that differs instead of reporting every
        // later one.
        ASSERT_EQ(at[i] - at[i - 1], spacing) << "line " << i;
    }
}

// Starts with a default printer, so printTarget prints without a dialog unless a test turns that
// off.
class PrintTargetTest : public testkit::CommandsTest {
protected:
    PrintTargetTest() { ui.defaultPrinter = true; }

    // Hands the next page over to the user interface; its record is `page`.
    RecordingPage& nextPage(double width = kLetterWidth, double height = kLetterHeight)
    {
        // The page records into the fixture's `page`, and ownership passes to ui; the returned
        // reference lets a test set the page up after the hand-over, and stays usable only while
        // ui keeps the page.
        auto made = std::make_unique<RecordingPage>(page, width, height);
        RecordingPage& handed = *made;
        ui.printerPage = std::move(made);
        return handed;
    }
    void hold(const std::vector<std::tuple<double, double, char>>& shots)
    {
        g.gShotCount = static_cast<int16_t>(shots.size());
        for (size_t i = 0; i < shots.size(); ++i) {
            g.gShotX[i] = std::get<0>(shots[i]);
            g.gShotY[i] = std::get<1>(shots[i]);
            g.gShotFlag[i] = std::get<2>(shots[i]);
        }
        // Recounted from the flags just set, so the kept count matches these shots and not the
        // ones held before.
        g.gKeptCount = countKept(g);
    }

    PageRecord page;
};

TEST_F(PrintTargetTest, LifeSizePageInInchesWithFliersAndTheCurrentKeptMean)
{
    commands.selectCaliber(*caliberNamed(".308"));
    const int16_t radius = g.gCaliberRadius;
    ASSERT_EQ(radius, 222); // 0.154 inch
    hold({{0.5, 1.0, kKept}, {1.5, 0.0, kKept}, {-3.0, -2.0, kFlier}, {1.0, 2.0, kKept}});
    // The offset of an earlier Display Target, before the third shot became a flier.
    commands.window().mGroupCenterX = -100;
    commands.window().mGroupCenterY = 60;
    commands.window().mScreenCleared = 0;
    g.gMessage = "Group Statistics\r\nNumber of Shots: 4\r\n";
    // The message text is expected at the corner of this printable area, (300, 250), not at the
    // corner of the paper.
    nextPage().printableFrom(300, 250);

    EXPECT_TRUE(commands.printTarget());

    // The origin is the paper's centre moved by the window's group offset: 12240 / 2 − 100 = 6020
    // and 15840 / 2 + 60 = 7980.
    const double ox = kLetterWidth / 2 - 100;
    const double oy = kLetterHeight / 2 + 60;
    expectGridCovers(verticalLines(page), 1440, kLetterWidth);
    expectGridCovers(horizontalLines(page), 1440, kLetterHeight);
    // Every line passes through the origin point, to within the folding's rounding.
    EXPECT_NEAR(std::remainder(verticalLines(page)[3] - ox, 1440), 0, 0.5);
    EXPECT_NEAR(std::remainder(horizontalLines(page)[3] - oy, 1440), 0, 0.5);

    const auto circles = page.of(Kind::Circle);
    ASSERT_EQ(circles.size(), 5u);
    const Op& disc = circles[0];
    EXPECT_EQ(disc.x1, ox);
    EXPECT_EQ(disc.y1, oy);
    EXPECT_EQ(disc.radius, 720);
    EXPECT_EQ(disc.color, kRed);
    EXPECT_EQ(disc.fill, FillStyle::Solid);
    EXPECT_EQ(disc.fillColor, kRed);

    const Rgb colours[] = {kBlack, kBlack, kBlue, kBlack};
    for (size_t i = 0; i < 4; ++i) {
        // circles[0] is the disc, so shot i is circles[i + 1]. x grows rightward at 1440 units an
        // inch, and y is subtracted because the page's y grows downward; kept shots are black and
        // the flier is blue.
        const Op& shot = circles[i + 1];
        EXPECT_EQ(shot.x1, ox + g.gShotX[i] * 1440) << i;
        EXPECT_EQ(shot.y1, oy - g.gShotY[i] * 1440) << i;
        EXPECT_EQ(shot.radius, radius) << i;
        EXPECT_EQ(shot.color, colours[i]) << i;
        EXPECT_EQ(shot.fill, FillStyle::None) << i;
    }

    // The kept mean now is (1, 1): the flier is left out, the old offset is not used.
    const auto cross = ofColor(page.of(Kind::Line), kGreen);
    ASSERT_EQ(cross.size(), 2u);
    // The kept shots' mean is x = (0.5 + 1.5 + 1) / 3 = 1 and y = (1 + 0 + 2) / 3 = 1, one inch
    // right of and above the origin. Each stroke reaches 150 units either way: the first runs from
    // top left to bottom right, the second from top right to bottom left.
    const double cx = ox + 1440;
    const double cy = oy - 1440;
    EXPECT_EQ(cross[0].x1, cx - 150);
    EXPECT_EQ(cross[0].y1, cy - 150);
    EXPECT_EQ(cross[0].x2, cx + 150);
    EXPECT_EQ(cross[0].y2, cy + 150);
    EXPECT_EQ(cross[1].x1, cx + 150);
    EXPECT_EQ(cross[1].y1, cy - 150);
    EXPECT_EQ(cross[1].x2, cx - 150);
    EXPECT_EQ(cross[1].y2, cy + 150);

    ASSERT_EQ(page.texts.size(), 1u);
    EXPECT_EQ(page.texts[0].text, g.gMessage);
    EXPECT_EQ(page.texts[0].x, 300);
    EXPECT_EQ(page.texts[0].y, 250);
    EXPECT_EQ(page.texts[0].color, kBlack);
    // The document is ended exactly once.
    EXPECT_EQ(page.endDocuments, 1);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.printDialogs, 0); // the default printer, without a dialog

    // Nothing of the screen's state moved.
    EXPECT_EQ(commands.window().mGroupCenterX, -100);
    EXPECT_EQ(commands.window().mGroupCenterY, 60);
    EXPECT_EQ(commands.window().mScreenCleared, 0);
    // Nothing was drawn on the screen canvas either.
    EXPECT_TRUE(canvas.ops.empty());
}

TEST_F(PrintTargetTest, EveryLineTakesThePrinterLineWidth)
{
    // Bold gives every recorded page op a line width of 4; back to normal, the width is 1.
    commands.emboldTarget();
    hold({{0, 0, kKept}});
    nextPage();
    commands.printTarget();
    ASSERT_FALSE(page.ops.empty());
    for (const Op& op : page.ops) {
        EXPECT_EQ(op.lineWidth, 4);
    }
    commands.deboldTarget();
    // Clears the record so that the second print is checked on its own ops only.
    page = {};
    nextPage();
    commands.printTarget();
    ASSERT_FALSE(page.ops.empty());
    for (const Op& op : page.ops) {
        EXPECT_EQ(op.lineWidth, 1);
    }
}

TEST_F(PrintTargetTest, WithoutShotsTheMessageAndStillGridDiscAndText)
{
    // This message is printed as it stands, even though no shot is held.
    g.gMessage = "Shot 1: (0.500, -1.250)";
    nextPage();
    EXPECT_TRUE(commands.printTarget());
    // printTarget still reports success: the warning is shown, and the page still gets the grid,
    // the disc as its only circle and the text, with no cross.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "No shot file opened!");
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_FALSE(verticalLines(page).empty());
    ASSERT_EQ(page.of(Kind::Circle).size(), 1u);
    EXPECT_EQ(page.of(Kind::Circle)[0].radius, 720);
    EXPECT_TRUE(ofColor(page.of(Kind::Line), kGreen).empty());
    ASSERT_EQ(page.texts.size(), 1u);
    EXPECT_EQ(page.texts[0].text, g.gMessage);
    EXPECT_EQ(page.endDocuments, 1);
}

TEST_F(PrintTargetTest, NoKeptShotDrawsTheShotsWithoutCross)
{
    // Both shots are fliers, so the kept count is 0: both are drawn in blue, and with no kept mean
    // there is no green cross.
    hold({{1, 1, kFlier}, {-1, 2, kFlier}});
    nextPage();
    EXPECT_TRUE(commands.printTarget());
    const auto circles = page.of(Kind::Circle);
    ASSERT_EQ(circles.size(), 3u);
    EXPECT_EQ(circles[1].color, kBlue);
    EXPECT_EQ(circles[2].color, kBlue);
    EXPECT_TRUE(ofColor(page.of(Kind::Line), kGreen).empty());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(page.endDocuments, 1);
}

TEST_F(PrintTargetTest, WidePagesAndGroupsFarFromTheOriginGetAWholeGrid)
{
    // At this scale an inch is 5760 units, four times 1440, and the grid takes that spacing.
    ASSERT_TRUE(applyScale(g, ScaleOption::Quadruple));
    ASSERT_EQ(g.gTwipsPerUnit, 5760);
    // One shot 4000 inches right and 3000 inches down. Offsets of −4000 × 5760 and −3000 × 5760
    // put the origin over 23 million units off the page, so this shot lands at the page's centre.
    hold({{4000, -3000, kKept}});
    const struct {
        const char* name;
        double width;
        double height;
        double offsetX;
        double offsetY;
    } cases[] = {
        {"wider than 16 bits", 40000, 50000, 0, 0},
        {"group centred far away at 4:1", kLetterWidth, kLetterHeight, -4000.0 * 5760, -3000.0 * 5760},
        {"both", 100000, 40000, -4000.0 * 5760 + 0.5, -3000.0 * 5760 - 0.5},
    };
    // A page 40000 units wide is past the 32767 of a signed 16-bit value; the half units in the
    // last case put the origin off whole units, which the 0.5 tolerances below allow.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty record and its own page size.
        page = {};
        nextPage(c.width, c.height);
        commands.window().mGroupCenterX = c.offsetX;
        commands.window().mGroupCenterY = c.offsetY;
        EXPECT_TRUE(commands.printTarget());
        expectGridCovers(verticalLines(page), 5760, c.width);
        expectGridCovers(horizontalLines(page), 5760, c.height);
        const double ox = c.width / 2 + c.offsetX;
        const double oy = c.height / 2 + c.offsetY;
        // Every grid line, not just one, must lie a whole number of inches from the far-off
        // origin.
        for (const double x : verticalLines(page)) {
            EXPECT_NEAR(std::remainder(x - ox, 5760), 0, 0.5);
        }
        for (const double y : horizontalLines(page)) {
            EXPECT_NEAR(std::remainder(y - oy, 5760), 0, 0.5);
        }
        // The shot itself, 4000 and 3000 inches from the origin, lies where the offset puts it.
        const Op shot = page.of(Kind::Circle).back();
        EXPECT_NEAR(shot.x1, ox + 4000.0 * 5760, 1e-6);
        EXPECT_NEAR(shot.y1, oy + 3000.0 * 5760, 1e-6);
    }
}

TEST_F(PrintTargetTest, PrinterChoiceDialogsAndCancel)
{
    hold({{0, 0, kKept}});
    // No printer chosen and none by default: the dialog, without a selection choice.
    ui.defaultPrinter = false;
    EXPECT_FALSE(commands.printTarget()); // cancelled: nothing to tell
    EXPECT_EQ(ui.printDialogs, 1);
    EXPECT_EQ(ui.printDialogKinds, std::vector<PrintDialogKind>{PrintDialogKind::PrinterSetup});
    EXPECT_TRUE(ui.messages.empty());

    // Accepted, and yet no page: said so.
    ui.printDialogAnswers = {true};
    // The second dialog is answered yes, but no page was handed to ui, so there is nothing to
    // print to and kNoPrinter is shown.
    EXPECT_FALSE(commands.printTarget());
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{kNoPrinter});

    // Printer Setup's choice is used without another dialog.
    ui.messages.clear();
    // The choice is cleared first so that Printer Setup alone makes it; the page is handed before
    // Printer Setup opens the third dialog.
    ui.printerChosen = false;
    nextPage();
    commands.printerSetup();
    EXPECT_EQ(ui.printDialogs, 3);
    EXPECT_EQ(ui.printDialogKinds.back(), PrintDialogKind::PrinterSetup);
    // This print reuses that choice, so the dialog count stays 3.
    EXPECT_TRUE(commands.printTarget());
    EXPECT_EQ(ui.printDialogs, 3);
    EXPECT_EQ(page.endDocuments, 1);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PrintTargetTest, AFailedPageIsReportedWithItsReason)
{
    hold({{0, 0, kKept}});
    // The page fails with a reason; the document is still ended, and the reason is shown word for
    // word with an exclamation icon.
    nextPage().failingWith("Cannot save /t/out.pdf: No space left on device");
    EXPECT_FALSE(commands.printTarget());
    EXPECT_EQ(page.endDocuments, 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Cannot save /t/out.pdf: No space left on device");
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);

    // A printer that gives no reason still gets a message.
    nextPage().refuses = true;
    EXPECT_FALSE(commands.printTarget());
    ASSERT_EQ(ui.messages.size(), 2u);
    // rfind(prefix, 0) == 0 is a starts-with test, so only the opening words of the message are
    // fixed.
    EXPECT_EQ(ui.messages[1].text.rfind("Cannot print: ", 0), 0u) << ui.messages[1].text;
}

TEST_F(PrintTargetTest, APdfFileThatIsTheOpenFileIsRefusedBeforeDrawing)
{
    TempDir dir;
    // The open group file; its contents are read back at the end to show that it was not
    // overwritten.
    const std::string group = dir.write("group.qrw", "G\r\n0, 0\r\n");
    hold({{0, 0, kKept}});
    g.gFileName = group;
    // The same file by another spelling.
    nextPage().printingTo(dir.path() + "/./group.qrw");
    // Refused before anything is drawn or any document is ended, and the message names the path as
    // it was spelled.
    EXPECT_FALSE(commands.printTarget());
    EXPECT_TRUE(page.ops.empty());
    EXPECT_EQ(page.endDocuments, 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("Cannot save " + dir.path() + "/./group.qrw: ", 0), 0u)
        << ui.messages[0].text;
    EXPECT_EQ(TempDir::read(group), "G\r\n0, 0\r\n");

    // Another name is printed to.
    nextPage().printingTo(dir.file("group.pdf"));
    EXPECT_TRUE(commands.printTarget());
    EXPECT_EQ(page.endDocuments, 1);
}

} // namespace
