// The magic number that a scan's stated resolution calls for: the figure itself, the
// question asked once a visit when the magic number in force measures the scan off, the
// resolution line and the Scale menu's item that calibrates from the file.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/RecordingScannerWindow.h"
#include "app/MainCommands.h"
#include "app/ResolutionCalibration.h"
#include "app/ScannerCommands.h"
#include "scanner/TestBitmap.h"
#include "support/CommandsTest.h"

using namespace quillrow;

namespace {

// Each expected value is dpi × 1440 ÷ surface DPI: 600 × 1440 / 96 = 9000 and 600 × 1440 / 120 =
// 7200. The last case passes a surface DPI of 0 and still expects 9000, the result for 96.
TEST(MagicNumberForResolution, IsDpiTimes1440OverTheSurfacesDpi)
{
    const struct {
        int dpi;
        double surfaceDpi;
        double magic;
    } cases[] = {
        {600, 96, 9000}, {300, 96, 4500}, {1200, 96, 18000}, {600, 120, 7200},
        {600, 144, 6000}, {100, 96, 1500}, {600, 0, 9000}, // a surface of no DPI counts as 96
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(magicNumberForResolution(c.dpi, c.surfaceDpi), c.magic) << c.dpi << " at " << c.surfaceDpi;
    }
}

TEST(ResolutionLine, SaysTheDpiOrThatItIsUnknown)
{
    EXPECT_EQ(resolutionLine(600), "600 dpi, from the file");
    EXPECT_EQ(resolutionLine(std::nullopt), "resolution unknown");
}

// The scan always states 600 dpi here. The expected figures follow 600 × (magic per inch × factor)
// / true magic: 900 reads 600 × 900 / 9000 = 60 dpi. 9171 is 1.9% above 9000 and brings no offer,
// while 9189 is 2.1% above and reads 612.6. In centimetres, 354.33 / 0.3937 = 900 per inch again
// reads 60, and the offer is 9000 × 0.3937 = 3543.3. At factor 2, 9000 reads 1200 dpi while 4500
// reads true.
TEST(CalibrationOffer, IsMadeWhenTheMagicNumberMeasuresMoreThanTwoPercentOff)
{
    const struct {
        const char* what;
        double magic;
        bool inches;
        int factor;
        double surfaceDpi;
        // The exact question text, or nullopt where the number is within 2% and no offer may be
        // made.
        std::optional<std::string> question;
        // The offered number in the ticked units; it is 0 where no offer is expected and is never
        // read then.
        double offered;
    } cases[] = {
        {"the start value", 900, true, 1, 96,
         "This scan says 600 dpi; the magic number 900 measures it as if it were 60 dpi. Use 9000?", 9000},
        {"true to size", 9000, true, 1, 96, std::nullopt, 0},
        {"1.9% high", 9171, true, 1, 96, std::nullopt, 0},
        {"2.1% high", 9189, true, 1, 96,
         "This scan says 600 dpi; the magic number 9189 measures it as if it were 612.6 dpi. Use 9000?", 9000},
        {"1.9% low", 8829, true, 1, 96, std::nullopt, 0},
        {"2.1% low", 8811, true, 1, 96,
         "This scan says 600 dpi; the magic number 8811 measures it as if it were 587.4 dpi. Use 9000?", 9000},
        {"a surface of 120 DPI", 9000, true, 1, 120,
         "This scan says 600 dpi; the magic number 9000 measures it as if it were 750 dpi. Use 7200?", 7200},
        {"the start value in centimetres", 354.33, false, 1, 96,
         "This scan says 600 dpi; the magic number 354.33 measures it as if it were 60 dpi. Use 3543.3?", 3543.3},
        {"true to size in centimetres", 3543.3, false, 1, 96, std::nullopt, 0},
        {"true at 100% but 200% ticked", 9000, true, 2, 96,
         "This scan says 600 dpi; the magic number 9000 at the 200% scale measures it as if it were 1200 dpi. "
         "Use 9000 at 100%?",
         9000},
        {"half at 200% measures true", 4500, true, 2, 96, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        ProgramState g;
        g.gEnglishUnits = c.inches;
        g.gMagicNumber = c.magic;
        const auto offer = calibrationOffer(600, g, c.factor, c.surfaceDpi);
        // ASSERT ends the whole test on a mismatch, so *c.question below is read only when both
        // sides hold a question.
        ASSERT_EQ(offer.has_value(), c.question.has_value()) << c.what;
        if (offer) {
            EXPECT_EQ(offer->question, *c.question) << c.what;
            EXPECT_NEAR(offer->magicNumber, c.offered, 1e-9) << c.what;
        }
    }
}

// Keeps what the commands last told the window of the resolution.
using ResolutionWindow = testkit::RecordingScannerWindow;

// Hooks the recording window to the scanner commands before each test, so the resolution line,
// Calibrate item, tick and scale label can be checked. The expectations rely on the state's
// starting magic number of 900.
class ScanCalibrationTest : public testkit::CommandsTest {
protected:
    void SetUp() override { scanner.setWindow(&window); }

    // A bitmap scan that states xPerMetre by yPerMetre pixels per metre.
    std::string scan(const std::string& name, std::uint32_t xPerMetre, std::uint32_t yPerMetre)
    {
        // Offsets 38 and 42 are the horizontal and vertical pixels-per-metre fields of the bitmap
        // info header. At 0.0254 m per inch, 23622 per metre is 600 dpi and 11811 is 300 dpi.
        std::string bytes = testkit::TestBitmap{}.bytes();
        testkit::put32(bytes, 38, xPerMetre);
        testkit::put32(bytes, 42, yPerMetre);
        return dir.write(name, bytes);
    }
    // Mirrors a file being opened and then shown. It ends any earlier visit, resets the shot count
    // and file name, begins the visit, and finally reports the scan shown, which is the only step
    // where an offer can be made.
    void visit(const std::string& path)
    {
        scanner.done();
        g.gShotCount = 0; // as Open does
        g.gFileName = path;
        scanner.beginVisit();
        scanner.visitShown(); // as the window does once it shows the scan
    }

    ScannerCommands& scanner = commands.scanner();
    ResolutionWindow window;
    // A 600-dpi scan that the start value of 900 measures as 60 dpi, so visiting it prompts.
    std::string scan600 = scan("t600.bmp", 23622, 23622);
};

// No keeps 900 as both the stored and the scaled number. The resolution line and the enabled
// Calibrate item still show what the file states.
TEST_F(ScanCalibrationTest, TheQuestionIsAskedOnceAVisitAndNoKeepsTheNumber)
{
    ui.yesNoAnswers = {false};
    visit(scan600);
    ASSERT_EQ(ui.questions.size(), 1U);
    EXPECT_EQ(ui.questions[0].text,
              "This scan says 600 dpi; the magic number 900 measures it as if it were 60 dpi. Use 9000?");
    EXPECT_EQ(g.gMagicNumber, 900);
    EXPECT_EQ(scanner.scaledMagic(), 900);
    EXPECT_EQ(window.resolutionLine, "600 dpi, from the file");
    EXPECT_EQ(window.calibrateItem, CalibrateItem::Enabled);

    // Nothing else in the visit asks again.
    scanner.press(1000, 2000, MouseButton::Right);
    scanner.press(1900, 1100, MouseButton::Left);
    scanner.chooseScale(2);
    scanner.clear();
    scanner.chooseScale(1);
    EXPECT_EQ(ui.questions.size(), 1U);

    // The next visit asks again; Yes takes the number as Set Magic Number would.
    ui.yesNoAnswers = {true};
    visit(scan600);
    ASSERT_EQ(ui.questions.size(), 2U);
    // Yes keeps 9000 in all three forms and shows it as the magic number's text.
    EXPECT_EQ(g.gMagicNumber, 9000);
    EXPECT_EQ(g.gMagicPerInch, 9000);
    EXPECT_DOUBLE_EQ(g.gMagicPerCm, 9000 * 0.3937);
    EXPECT_EQ(scanner.scaledMagic(), 9000);
    EXPECT_EQ(commands.magicNumberText(), "9000");
    scanner.press(0, 0, MouseButton::Right);
    scanner.press(6000, 9000, MouseButton::Left); // 400 x 600 pixels of a 600-dpi scan
    // 6000 units at 9000 per inch are 2/3 inch, that is 400/600. The 9000 downward comes out as
    // -1, so this y grows upward from the right-button press.
    EXPECT_DOUBLE_EQ(g.gShotX[0], 400.0 / 600);
    EXPECT_DOUBLE_EQ(g.gShotY[0], -1);

    // Now it measures the scan true: no question.
    visit(scan600);
    EXPECT_EQ(ui.questions.size(), 2U);
    EXPECT_TRUE(ui.messages.empty());
}

// With 9000 true at 100%, ticking 200% makes the next visit read 1200 dpi. Yes keeps 9000 but
// returns the factor to 1, and the menu tick and label follow.
TEST_F(ScanCalibrationTest, YesAtAnotherScaleTicks100Percent)
{
    g.gMagicNumber = 9000;
    g.gMagicPerInch = 9000;
    visit(scan600);
    scanner.chooseScale(2);
    ui.yesNoAnswers = {true};
    visit(scan600);
    ASSERT_EQ(ui.questions.size(), 1U);
    EXPECT_NE(ui.questions[0].text.find("at the 200% scale"), std::string::npos) << ui.questions[0].text;
    EXPECT_EQ(scanner.scanFactor(), 1);
    EXPECT_EQ(window.ticked, 1);
    EXPECT_EQ(window.scaleLabel, "Scale = 100%");
    EXPECT_EQ(scanner.scaledMagic(), 9000);
}

TEST_F(ScanCalibrationTest, InCentimetresYesStoresTheNumberPerCentimetre)
{
    g.gEnglishUnits = false;
    g.gMagicNumber = 354.33;
    ui.yesNoAnswers = {true};
    visit(scan600);
    EXPECT_DOUBLE_EQ(g.gMagicNumber, 9000 * 0.3937);
    EXPECT_DOUBLE_EQ(g.gMagicPerCm, 9000 * 0.3937);
    EXPECT_NEAR(g.gMagicPerInch, 9000, 1e-9);
    // 600 pixels of the scan are an inch, which the program takes as 1 / 0.3937 cm.
    scanner.press(0, 0, MouseButton::Right);
    scanner.press(9000, 0, MouseButton::Left);
    EXPECT_NEAR(g.gShotX[0], 1 / 0.3937, 1e-9);
}

// Four files whose resolution is not taken: 72 dpi, unequal axes, zero fields and a file that does
// not exist. None of them prompts, even with Yes queued. The item reads NoResolution, and
// calibrating from the file leaves 900 without a message.
TEST_F(ScanCalibrationTest, AScanWithoutATrustedResolutionChangesNothing)
{
    const std::string scans[] = {
        scan("camera.bmp", 2835, 2835),    // 72 dpi
        scan("unequal.bmp", 23622, 11811), // 600 by 300
        scan("none.bmp", 0, 0),
        dir.file("missing.bmp"),
    };
    for (const std::string& path : scans) {
        ui.yesNoAnswers = {true};
        visit(path);
        EXPECT_TRUE(ui.questions.empty()) << path;
        EXPECT_EQ(window.resolutionLine, "resolution unknown") << path;
        EXPECT_EQ(window.calibrateItem, CalibrateItem::NoResolution) << path;
        scanner.calibrateFromFile();
        EXPECT_EQ(g.gMagicNumber, 900) << path;
        EXPECT_EQ(scanner.scaledMagic(), 900) << path;
        EXPECT_TRUE(ui.messages.empty()) << path;
    }
}

// A 300-dpi scan measured by 900 reads 30 dpi, so it prompts. Holding a shot at 400% turns the
// item to ClearFirst, and calibrating then only warns. After Clear it calibrates from the surface
// DPI and returns to 100% without asking.
TEST_F(ScanCalibrationTest, TheItemCalibratesOnlyWithNoShotHeld)
{
    visit(scan("t300.bmp", 11811, 11811)); // No to the question
    ASSERT_EQ(ui.questions.size(), 1U);
    scanner.chooseScale(4);
    scanner.press(1000, 1000, MouseButton::Left);
    EXPECT_EQ(window.calibrateItem, CalibrateItem::ClearFirst);

    scanner.calibrateFromFile();
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_NE(ui.messages[0].text.find("Clear them first"), std::string::npos) << ui.messages[0].text;
    EXPECT_EQ(g.gMagicNumber, 900);
    EXPECT_EQ(scanner.scanFactor(), 4);

    scanner.clear();
    EXPECT_EQ(window.calibrateItem, CalibrateItem::Enabled);
    // Set after the visit began, yet the calibration below still uses 120.
    ui.surfaceDpi = 120;
    scanner.calibrateFromFile();
    EXPECT_EQ(g.gMagicNumber, 3600); // 300 x 1440 / 120
    EXPECT_EQ(scanner.scanFactor(), 1);
    EXPECT_EQ(scanner.scaledMagic(), 3600);
    EXPECT_EQ(ui.questions.size(), 1U);
}

// Open reads 600 dpi from the file and hands the visit to the UI hook. The hook checks that the
// question waits for the first showing. Yes then makes the scaled number 9000, and a second
// showing asks nothing.
TEST_F(ScanCalibrationTest, OpenReadsTheResolutionAndTheOfferIsMadeOnceTheScanShows)
{
    ui.yesNoAnswers = {true, true};
    std::vector<double> magic;
    ui.onScannerVisit = [&](ScannerCommands& visited) {
        EXPECT_TRUE(ui.questions.empty()); // nothing asked before the scan shows
        visited.visitShown();
        magic.push_back(visited.scaledMagic());
        visited.visitShown(); // a second showing in the same visit asks nothing
        visited.done();
    };
    // 1000 measures the scan at 600 × 1000 / 9000 ≈ 66.7 dpi, far past 2%, so an offer is due.
    g.gMagicNumber = 1000;
    commands.openFile(scan600);
    EXPECT_EQ(scanner.scanResolution(), 600);
    EXPECT_EQ(ui.questions.size(), 1U);
    EXPECT_EQ(magic, std::vector<double>{9000});
    // A visit that ends before its scan shows makes no offer.
    g.gMagicNumber = 1000;
    // This visit ends before visitShown. The late showing finds no visit and asks nothing, even
    // though a second Yes is still queued.
    scanner.beginVisit();
    scanner.done();
    scanner.visitShown();
    EXPECT_EQ(ui.questions.size(), 1U);
}

} // namespace
