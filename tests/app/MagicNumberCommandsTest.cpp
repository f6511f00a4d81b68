/*
 * Tests the magic-number commands: the text shown in the box, how setMagicNumber reads a typed
 * number, how it refuses input, and the help it shows. A typed number is taken in the current
 * unit, chosen by gEnglishUnits. Both the per-inch and the per-centimetre forms are stored, linked
 * by the factor 0.3937. A refusal shows exactly one exclamation message and leaves all three
 * stored values at the fixture's defaults of 900, 900 and 354.33.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/HelpTexts.h"
#include "app/MainCommands.h"
#include "support/CommandsTest.h"
#include "support/RecordingCanvas.h"
#include "support/ScriptedUi.h"

using namespace quillrow;
using quillrow::testkit::RecordingCanvas;
using quillrow::testkit::ScriptedUi;

namespace {

class MagicNumberCommandsTest : public testkit::CommandsTest {
protected:
};

} // namespace

TEST_F(MagicNumberCommandsTest, TheBoxShowsTheNumberInForceInEitherUnit)
{
    // The default is 900 per inch, shown without decimals.
    EXPECT_EQ(commands.magicNumberText(), "900");
    ASSERT_TRUE(commands.setMagicNumber("1000"));
    commands.switchToMetric();
    // 1000 per inch × 0.3937 = 393.7 per centimetre, which is what the box shows once the unit is
    // metric.
    EXPECT_EQ(g.gMagicNumber, 393.7);
    EXPECT_EQ(commands.magicNumberText(), "393.7");
}

TEST_F(MagicNumberCommandsTest, OkStoresTheWholeNumberTypedInTheCurrentUnit)
{
    // Each case gives perCm = perInch × 0.3937 and perInch = perCm / 0.3937. For example, 354.33
    // typed in centimetres gives 354.33 / 0.3937 = 900 per inch. A comma works as the decimal
    // mark, and leading or trailing spaces are accepted.
    const struct {
        const char* text;
        bool inches;
        double number, perInch, perCm;
    } cases[] = {
        {"1000", true, 1000, 1000, 393.7},
        {"354.33", false, 354.33, 900, 354.33},
        {"9e2", true, 900, 900, 900 * 0.3937},
        {"1771,65 ", false, 1771.65, 1771.65 / 0.3937, 1771.65},
        {"1,5", true, 1.5, 1.5, 1.5 * 0.3937},
        {" 1", true, 1, 1, 0.3937}, // 1 makes a calibration run
    };
    for (const auto& c : cases) {
        // The unit is set for each case before the call, since it decides which stored value the
        // typed number becomes.
        g.gEnglishUnits = c.inches;
        EXPECT_TRUE(commands.setMagicNumber(c.text)) << c.text;
        EXPECT_DOUBLE_EQ(g.gMagicNumber, c.number) << c.text;
        EXPECT_DOUBLE_EQ(g.gMagicPerInch, c.perInch) << c.text;
        EXPECT_DOUBLE_EQ(g.gMagicPerCm, c.perCm) << c.text;
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MagicNumberCommandsTest, OkRefusesNumbersNotAboveZeroAndStoresNothing)
{
    // 1 followed by 400 zeros lies beyond the range of a double.
    const std::string tooLarge = "1" + std::string(400, '0');
    // A double, but infinite at a scan of 400%: every shot would measure (0, 0).
    const std::string infiniteAt400 = "1" + std::string(308, '0');
    // The smallest double, 0 once converted to centimetres (found by fuzzing; kept in
    // fuzz/regressions/typed_number/vanishing_per_cm).
    const std::string zeroPerCm = "0." + std::string(323, '0') + "4";
    // Refused here are non-numbers, empty text, zero, negatives, trailing junk, grouped digits
    // such as "1,200", an underflow to 0 and overflows.
    for (const std::string& text : std::vector<std::string>{"abc", "", "0", "-5", "0,0", "12abc", "1,200",
                                                            "1.200,5", "9e2x", "1e-400", "1e400", tooLarge,
                                                            infiniteAt400, zeroPerCm}) {
        // Clearing before each text lets the size check see only that text's message.
        ui.messages.clear();
        EXPECT_FALSE(commands.setMagicNumber(text)) << text;
        ASSERT_EQ(ui.messages.size(), 1u) << text;
        EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);
        // The defaults are compared after every refusal, showing that nothing was stored part-way.
        EXPECT_EQ(g.gMagicNumber, 900) << text;
        EXPECT_EQ(g.gMagicPerInch, 900) << text;
        EXPECT_EQ(g.gMagicPerCm, 354.33) << text;
    }
    // Neither a number cut short nor digit grouping is taken for another number.
    for (const char* text : {"0", "12abc", "1,200", "1.200,5", "9e2x"}) {
        ui.messages.clear();
        commands.setMagicNumber(text);
        EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{"Enter a magic number above 0."}) << text;
    }
    ui.messages.clear();
    commands.setMagicNumber("1e400");
    EXPECT_EQ(ui.messageTexts(),
              std::vector<std::string>{"That magic number is too large. Enter a smaller number above 0."});
}

TEST_F(MagicNumberCommandsTest, HelpFillsTheResultsWindowAndMessage)
{
    commands.showMagicNumberHelp();
    // Stops the test before results is dereferenced if no results window was made.
    ASSERT_TRUE(ui.results);
    EXPECT_EQ(ui.results->caption(), "Help - Setting Your Magic Number");
    EXPECT_EQ(ui.results->outerWidth, 7000);
    // The help shows the window exactly once.
    EXPECT_EQ(ui.results->showCount, 1);
    const std::string text = ui.results->text();
    // The help text is also copied into the shared message.
    EXPECT_EQ(g.gMessage, text);
    EXPECT_EQ(text, kMagicNumberHelpText);
}
