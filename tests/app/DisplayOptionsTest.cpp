// The display scale, the calibre and the measurement unit as the main window's commands
// change them: the radius of the shot circles, gTwipsPerUnit, what the dialogs and menus
// show, and what is refused because its circles could not be drawn.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/MainCommands.h"
#include "support/CommandsTest.h"
#include "support/RecordingCanvas.h"
#include "support/ScriptedUi.h"
#include "view/Caliber.h"
#include "view/DisplayScale.h"

using namespace quillrow;
using quillrow::testkit::RecordingCanvas;
using quillrow::testkit::ScriptedUi;
using Kind = RecordingCanvas::Kind;

namespace {

// Indices of calibre dialog options as selectCaliber takes them and caliberOption reports them;
// only those the tests use are named.
constexpr int k22 = 0;
constexpr int k308 = 2;
constexpr int k41 = 4;
constexpr int k458 = 7;
constexpr int k6mm = 10;
constexpr int k8mm = 14;
constexpr int k10mm = 16;

class DisplayOptionsTest : public testkit::CommandsTest {
protected:
    // Centimetres at life size, as the settings file restores them at start.
    void startInCentimetres()
    {
        // 567 display units per centimetre is life size, the value every centimetre case here
        // starts from.
        g.gEnglishUnits = false;
        g.gTwipsPerUnit = 567;
        g.gMagicNumber = g.gMagicPerCm;
    }

    // The shot circles drawn since the last clear (the grid's disc is filled, they are not).
    std::vector<RecordingCanvas::Op> shotCirclesOnScreen() const
    {
        // A Clear empties the list, so only circles drawn after the last clear count; a filled
        // circle is left out.
        std::vector<RecordingCanvas::Op> circles;
        for (const auto& op : canvas.ops) {
            if (op.kind == Kind::Clear) {
                circles.clear();
            } else if (op.kind == Kind::Circle && op.fill == FillStyle::None) {
                circles.push_back(op);
            }
        }
        return circles;
    }

};

} // namespace

// Each unit is tried with a fresh ProgramState and its own MainCommands, so the fixture's g is
// left as it was. Inch scales are 1440 times the ratio. Centimetre ones are 567 times it, stored
// whole: 141.75 becomes 142 and 283.5 becomes 283.
TEST_F(DisplayOptionsTest, EachScaleOptionSetsItsStoredValueAndIsShownSelected)
{
    const struct {
        ScaleOption option;
        int inches;
        int centimetres;
        const char* inchCaption;
        const char* centimetreCaption;
    } table[] = {
        {ScaleOption::Quarter, 360, 142, "1/4\" = 1\"", "1/4cm = 1cm"},
        {ScaleOption::Half, 720, 283, "1/2\" = 1\"", "1/2cm = 1cm"},
        {ScaleOption::LifeSize, 1440, 567, "1\" = 1\"", "1cm = 1cm"},
        {ScaleOption::Double, 2880, 1134, "2\" = 1\"", "2cm = 1cm"},
        {ScaleOption::Quadruple, 5760, 2268, "4\" = 1\"", "4cm = 1cm"},
    };
    for (const bool inches : {true, false}) {
        ProgramState state;
        state.gEnglishUnits = inches;
        state.gTwipsPerUnit = inches ? 1440 : 567;
        MainCommands own(state, canvas, ui);
        // controls() shows inch captions exactly when the state is in inches.
        EXPECT_EQ(own.controls().inchCaptions, inches);
        for (const auto& row : table) {
            SCOPED_TRACE(std::string(row.inchCaption) + (inches ? " in inches" : " in centimetres"));
            own.selectScale(row.option);
            EXPECT_EQ(state.gTwipsPerUnit, inches ? row.inches : row.centimetres);
            EXPECT_EQ(own.controls().scaleOption, row.option);
            EXPECT_EQ(scaleCaption(row.option, inches), inches ? row.inchCaption : row.centimetreCaption);
        }
    }
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(canvas.ops.empty()); // nothing is drawn until Done
}

// Each case starts from its own state at life size and runs its steps in order, and the order
// matters. The .22 chosen at four to one is 0.22 * 5760 / 2 = 633.6, so 634, while the .22 at life
// size is 158 and four times that is 632. Specify 5.56 gives 5.56 * 1440 * 0.019685 = 157.6, so
// 158. At two to one the same gives 315.2, so 315, while doubling 158 gives 316.
TEST_F(DisplayOptionsTest, CaliberAndSpecifyGiveTheRadiusOfTheUnitAndScaleInForce)
{
    using Step = std::function<void(MainCommands&)>;
    const auto scale = [](ScaleOption option) {
        return [option](MainCommands& c) { c.selectScale(option); };
    };
    const auto caliber = [](int index) { return [index](MainCommands& c) { c.selectCaliber(index); }; };
    const auto specify = [](const char* text) { return [text](MainCommands& c) { c.selectSpecify(text); }; };
    const struct {
        const char* name;
        bool inches;
        std::vector<Step> steps;
        int radius;
        int option; // the calibre dialog's selected option afterwards
    } cases[] = {
        // The radius is rescaled from its stored value, so rounding carries over.
        {".22 at life size, then four to one", true, {caliber(k22), scale(ScaleOption::Quadruple)}, 632, k22},
        {".22 chosen at four to one", true, {scale(ScaleOption::Quadruple), caliber(k22)}, 634, k22},
        {".22 at life size in centimetres", false, {caliber(k458), caliber(k22)}, 158, k22},
        // Centimetre scales rescale by their multiplier (141.732), not by the stored 142.
        {".22 in centimetres, then a quarter", false, {caliber(k22), scale(ScaleOption::Quarter)}, 39, k22},
        {"6 mm in inches", true, {caliber(k6mm)}, 175, k6mm},
        {"6 mm in centimetres", false, {caliber(k6mm)}, 170, k6mm},
        {"8 mm in inches", true, {caliber(k8mm)}, 229, k8mm},
        {"8 mm in centimetres", false, {caliber(k8mm)}, 227, k8mm},
        {"10 mm in inches", true, {caliber(k10mm)}, 283, k10mm},
        {"10 mm in centimetres", false, {caliber(k10mm)}, 284, k10mm},
        {"Specify 1 is an inch", true, {specify("1")}, 720, kSpecifyOption},
        {"Specify 1 is an inch in centimetres too", false, {specify("1")}, 720, kSpecifyOption},
        {"Specify 5.56 is millimetres", true, {specify("5.56")}, 158, kSpecifyOption},
        {"Specify 5.56 in centimetres", false, {specify("5.56")}, 158, kSpecifyOption},
        {"Specify 5,56 is 5.56", true, {specify("5,56")}, 158, kSpecifyOption},
        {"Specify 7.62x39 is its leading 7.62", true, {specify("7.62x39")}, 216, kSpecifyOption},
        {"Specify 5.56e0 is 5.56", true, {specify("5.56e0")}, 158, kSpecifyOption},
        {"Specify .17 in inches", true, {specify(".17")}, 122, kSpecifyOption},
        {"Specify .17 in centimetres", false, {specify(".17")}, 122, kSpecifyOption},
        {"Specify at two to one", true, {scale(ScaleOption::Double), specify("5.56")}, 315, kSpecifyOption},
        {"Specify, then two to one",
         true,
         {specify("5.56"), scale(ScaleOption::Double)},
         316,
         kSpecifyOption},
        {"a calibre after Specify", true, {specify("1"), caliber(k41)}, 295, k41},
    };
    // A fresh state and ScriptedUi for each case keep its messages apart; the shared canvas must
    // stay empty, since choosing a calibre or a scale draws nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramState state;
        state.gEnglishUnits = c.inches;
        state.gTwipsPerUnit = c.inches ? 1440 : 567;
        ScriptedUi own;
        MainCommands commands(state, canvas, own);
        for (const Step& step : c.steps) {
            step(commands);
        }
        // Specify 1 is an inch in both units: 1440 / 2 = 720 in inches, and 2.54 * 567 / 2 =
        // 720.09 in centimetres, which also gives 720.
        EXPECT_EQ(state.gCaliberRadius, c.radius);
        EXPECT_EQ(commands.controls().caliberOption, c.option);
        EXPECT_TRUE(own.messages.empty());
    }
    EXPECT_TRUE(canvas.ops.empty());
}

// The fixture's commands show the .22 and life size from the start, with no choice made.
TEST_F(DisplayOptionsTest, TheProgramStartsWithThe22AtLifeSizeSelected)
{
    const int startRadius = g.gCaliberRadius;
    EXPECT_EQ(commands.controls().caliberOption, k22);
    EXPECT_EQ(commands.controls().scaleOption, ScaleOption::LifeSize);
    // Choosing what is shown as chosen changes nothing.
    commands.selectScale(ScaleOption::LifeSize);
    commands.selectCaliber(k22);
    EXPECT_EQ(g.gCaliberRadius, startRadius);
    EXPECT_TRUE(ui.messages.empty());
}

// The notice belongs to one MainCommands: the same object shows it once, however often the dialog
// opens.
TEST_F(DisplayOptionsTest, CaliberNoticeComesTheFirstTimeTheDialogOpensOnly)
{
    commands.openCaliberDialog();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, kCaliberNotice);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);

    // Choices between the openings do not bring it back.
    commands.selectCaliber(k308);
    commands.finishDisplayDialog();
    commands.openCaliberDialog();
    commands.openCaliberDialog();
    EXPECT_EQ(ui.messages.size(), 1u);
    // The .308 at life size in inches has a radius of 222.
    EXPECT_EQ(g.gCaliberRadius, 222);

    // A new run (new commands) gives it again.
    MainCommands another(g, canvas, ui);
    another.openCaliberDialog();
    EXPECT_EQ(ui.messages.size(), 2u);
}

// Each setting pairs a unit with a scale, and the expected radius is the .22's at the scale in
// force. That is 158 at life size in either unit, and 0.22 * 5760 / 2 = 633.6, so 634, at four to
// one. At a quarter in centimetres it is 0.5588 * 142 / 2 = 39.7, so 40, worked from the stored
// 142.
TEST_F(DisplayOptionsTest, SpecifyWithoutAPositiveNumberWarnsAndTakesThe22)
{
    const struct {
        bool inches;
        ScaleOption scale;
        int radius;
    } settings[] = {
        {true, ScaleOption::LifeSize, 158},
        {false, ScaleOption::LifeSize, 158},
        {true, ScaleOption::Quadruple, 634},
        {false, ScaleOption::Quarter, 40},
    };
    for (const auto& s : settings) {
        // The last is a positive number too small for a double: nothing to draw.
        const std::vector<std::string> texts = {"abc",
                                                "0",
                                                "-3",
                                                "",
                                                "  ",
                                                ".",
                                                "0x10",
                                                "inf",
                                                "nan",
                                                "-0,5",
                                                "1e-400",
                                                std::string("0.").append(400, '0') + "1"};
        for (const std::string& text : texts) {
            // Only the first 12 characters are quoted, so the 403-character text does not flood
            // the trace.
            SCOPED_TRACE(std::string("\"").append(text, 0, 12) + "\" " +
                         (s.inches ? "in inches" : "in centimetres"));
            ProgramState state;
            state.gEnglishUnits = s.inches;
            state.gTwipsPerUnit = s.inches ? 1440 : 567;
            ScriptedUi own;
            MainCommands commands(state, canvas, own);
            commands.selectScale(s.scale);
            commands.selectCaliber(k458); // a different radius, so the .22 shows
            commands.selectSpecify(text);
            EXPECT_EQ(state.gCaliberRadius, s.radius);
            EXPECT_EQ(commands.controls().caliberOption, kSpecifyOption);
            ASSERT_EQ(own.messages.size(), 1u);
            EXPECT_EQ(own.messages[0].text, "Please enter a numeric value in box next to Specify");
            EXPECT_EQ(own.messages[0].icon, MessageIcon::Exclamation);
        }
    }
}

// Done applies the box text again with the same checks selectSpecify makes. 1 gives 720, and an
// empty box warns once and falls back to the .22's 158.
TEST_F(DisplayOptionsTest, DoneOfTheCaliberDialogReadsSpecifyAgainAndRedrawsAHeldGroup)
{
    commands.selectCaliber(k308);
    commands.confirmCaliber("5.56"); // a calibre option is selected: the box is not read
    EXPECT_EQ(g.gCaliberRadius, 222);

    commands.selectSpecify("5.56");
    commands.confirmCaliber("1"); // the box was changed before Done
    EXPECT_EQ(g.gCaliberRadius, 720);
    commands.confirmCaliber("");
    EXPECT_EQ(g.gCaliberRadius, 158);
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{kSpecifyMessage});

    commands.finishDisplayDialog(); // no shots: nothing to draw
    EXPECT_TRUE(canvas.ops.empty());

    // With two held shots Done redraws the group at the .308's radius, and the results window
    // shows the statistics.
    holdShots({{0, 0}, {1, 0}});
    commands.selectCaliber(k308);
    commands.finishDisplayDialog();
    const auto circles = shotCirclesOnScreen();
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_EQ(circles[0].radius, 222);
    EXPECT_EQ(ui.results->caption(), "Group Statistics");
}

// At two to one the .22 is 0.22 * 2880 / 2 = 316.8, so 317. A unit switch goes back to life size
// and halves it to 158.5, which rounds to 158.
TEST_F(DisplayOptionsTest, UnitSwitchFromTwoToOneBringsTheRadiusToLifeSize)
{
    commands.selectScale(ScaleOption::Double);
    commands.selectCaliber(k22);
    ASSERT_EQ(g.gCaliberRadius, 317);

    commands.switchToMetric();
    EXPECT_EQ(g.gCaliberRadius, 158); // 158.5 rounds to even
    EXPECT_EQ(g.gTwipsPerUnit, 567);
    EXPECT_EQ(commands.controls().scaleOption, ScaleOption::LifeSize);
    EXPECT_EQ(commands.controls().caliberOption, k22); // the dialog keeps its choice

    // From life size in centimetres to life size in inches there is no rescale, so 158 stays.
    commands.switchToEnglish();
    EXPECT_EQ(g.gCaliberRadius, 158);
    EXPECT_EQ(g.gTwipsPerUnit, 1440);

    // From a centimetre scale the life-size rescale uses the centimetre multiplier.
    commands.switchToMetric();
    commands.selectScale(ScaleOption::Quadruple);
    commands.selectCaliber(k22); // 2268 * 0.5588 / 2 = 633.7
    ASSERT_EQ(g.gCaliberRadius, 634);
    commands.switchToEnglish();
    EXPECT_EQ(g.gCaliberRadius, 158); // 634 / 2268 * 566.928 = 158.48
    EXPECT_EQ(g.gTwipsPerUnit, 1440);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DisplayOptionsTest, UnitSwitchAtLifeSizeKeepsTheRadiusAsItIs)
{
    // 567 is life size in centimetres: no rescale, though 567 / 566.928 is not 1.
    startInCentimetres();
    g.gCaliberRadius = 32767;
    commands.switchToEnglish();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(g.gCaliberRadius, 32767);
    EXPECT_EQ(g.gTwipsPerUnit, 1440);
    EXPECT_TRUE(g.gEnglishUnits);
}

TEST_F(DisplayOptionsTest, SelectingTheScaleInForceAgainChangesNothing)
{
    startInCentimetres();
    commands.selectSpecify("1000"); // 28350 at 567
    const int16_t radius = g.gCaliberRadius;
    for (int i = 0; i < 3; ++i) {
        commands.selectScale(ScaleOption::LifeSize);
    }
    EXPECT_EQ(g.gCaliberRadius, radius);
    EXPECT_EQ(g.gTwipsPerUnit, 567);
    EXPECT_TRUE(canvas.ops.empty());
}

TEST_F(DisplayOptionsTest, TooLargeASpecifiedCaliberIsRefusedAndThePreviousStays)
{
    commands.selectCaliber(k308);
    commands.selectSpecify("1200"); // 1200 * 1440 * 0.019685 = 34015.7
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("1200"), std::string::npos) << ui.messages[0].text;
    EXPECT_NE(ui.messages[0].text, kSpecifyMessage);
    EXPECT_EQ(g.gCaliberRadius, 222);
    EXPECT_EQ(commands.controls().caliberOption, k308);

    // The largest whole number that fits: 1155 mm is 32740 (1156 would be 32768).
    commands.selectSpecify("1155");
    EXPECT_EQ(g.gCaliberRadius, 32740);
    EXPECT_EQ(ui.messages.size(), 1u);

    // So many digits that no double holds the number: the message quotes only their start.
    commands.selectSpecify(std::string(400, '9'));
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_LT(ui.messages.back().text.size(), 200u);
    EXPECT_EQ(g.gCaliberRadius, 32740);

    // Nor is an exponent beyond any double read as the digits before it (1e400 as 1 inch).
    for (const char* text : {"1e400", "2E+999 mm"}) {
        commands.selectSpecify(text);
        EXPECT_EQ(ui.messages.back().text, std::string("A caliber of ") + text +
                                               " cannot be drawn at this display scale: its circles would be "
                                               "too large. The caliber is not changed.");
        EXPECT_EQ(g.gCaliberRadius, 32740);
    }
    EXPECT_EQ(ui.messages.size(), 4u);
}

// 500 mm at life size is 500 * 1440 * 0.019685 = 14173.2, so 14173. Four times that is 56692,
// beyond 32767, so Quadruple is refused with the scale, the radius and gTwipsPerUnit unchanged.
TEST_F(DisplayOptionsTest, AScaleWhoseCirclesWouldOverflowIsRefused)
{
    commands.selectSpecify("500"); // 14173 at life size
    ASSERT_EQ(g.gCaliberRadius, 14173);
    ASSERT_TRUE(ui.messages.empty());

    commands.selectScale(ScaleOption::Quadruple); // 56692 does not fit
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(g.gCaliberRadius, 14173);
    EXPECT_EQ(g.gTwipsPerUnit, 1440);
    EXPECT_EQ(commands.controls().scaleOption, ScaleOption::LifeSize);

    commands.selectScale(ScaleOption::Double); // 28346 still fits
    EXPECT_EQ(g.gCaliberRadius, 28346);
    EXPECT_EQ(g.gTwipsPerUnit, 2880);
    commands.selectScale(ScaleOption::Quadruple); // nor from two to one
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(g.gCaliberRadius, 28346);
    EXPECT_EQ(g.gTwipsPerUnit, 2880);
    EXPECT_EQ(commands.controls().scaleOption, ScaleOption::Double);

    // Smaller scales still work.
    commands.selectScale(ScaleOption::Quarter);
    // Quarter from two to one divides by eight: 28346 / 8 = 3543.25, so 3543.
    EXPECT_EQ(g.gCaliberRadius, 3543);
    EXPECT_EQ(g.gTwipsPerUnit, 360);
    EXPECT_EQ(ui.messages.size(), 2u);
}

// A unit switch goes back to life size and converts every held shot, so it is refused whole when a
// shot would lie beyond 100000 cm or the radius would not fit. 50000 in is 127000 cm, -40000 in is
// -101600 cm, and a quarter-scale radius of 8504 times four is 34016.
TEST_F(DisplayOptionsTest, AUnitSwitchThatCannotBeDoneChangesNothing)
{
    const auto quarterWithHugeCircles = [](MainCommands& c) {
        c.selectScale(ScaleOption::Quarter);
        c.selectSpecify("1200"); // 8504 in inches, 8520 in centimetres: four times is too much
    };
    const struct {
        const char* name;
        bool inches;
        std::vector<std::pair<double, double>> shots;
        std::function<void(MainCommands&)> setup;
    } cases[] = {
        {"a shot that would lie beyond 100000 cm",
         true,
         {{1, 2}, {50000, 0.5}},
         [](MainCommands& c) { c.selectScale(ScaleOption::Double); }},
        {"a shot that would lie beyond 100000 cm on y", true, {{1, -40000}}, [](MainCommands&) {}},
        {"a quarter-scale radius that cannot grow four times", true, {{1, 2}}, quarterWithHugeCircles},
        {"the same in centimetres", false, {{1, 2}}, quarterWithHugeCircles},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramState state;
        state.gEnglishUnits = c.inches;
        state.gTwipsPerUnit = c.inches ? 1440 : 567;
        state.gMagicNumber = c.inches ? state.gMagicPerInch : state.gMagicPerCm;
        // The shots are put straight into the state as kept, with gKeptCount to match, without
        // opening a file.
        state.gShotCount = static_cast<int16_t>(c.shots.size());
        for (size_t i = 0; i < c.shots.size(); ++i) {
            state.gShotX[i] = c.shots[i].first;
            state.gShotY[i] = c.shots[i].second;
            state.gShotFlag[i] = kKept;
        }
        state.gKeptCount = state.gShotCount;
        RecordingCanvas surface;
        ScriptedUi own;
        MainCommands commands(state, surface, own);
        c.setup(commands);
        // Messages from the setup are cleared, so the switch's single warning is counted alone.
        own.messages.clear();
        // Copies of the state and of what the window shows, to prove the refused switch changed
        // none of them.
        const ProgramState before = state;
        const MainControls shownBefore = commands.controls();

        if (c.inches) {
            commands.switchToMetric();
        } else {
            commands.switchToEnglish();
        }
        ASSERT_EQ(own.messages.size(), 1u);
        EXPECT_EQ(own.messages[0].icon, MessageIcon::Exclamation);
        EXPECT_EQ(state.gEnglishUnits, before.gEnglishUnits);
        EXPECT_EQ(state.gMagicNumber, before.gMagicNumber);
        EXPECT_EQ(state.gTwipsPerUnit, before.gTwipsPerUnit);
        EXPECT_EQ(state.gCaliberRadius, before.gCaliberRadius);
        EXPECT_EQ(state.gShotX, before.gShotX);
        EXPECT_EQ(state.gShotY, before.gShotY);
        EXPECT_EQ(commands.controls().metricVisible, shownBefore.metricVisible);
        EXPECT_EQ(commands.controls().scaleOption, shownBefore.scaleOption);
        EXPECT_TRUE(surface.ops.empty());
        // No results window was made, so nothing was recalculated.
        EXPECT_EQ(own.results, nullptr);
    }
}

TEST_F(DisplayOptionsTest, UnitSwitchConvertsEveryHeldShotAndRedraws)
{
    // Five held shots, the fourth a flier; 99999.9 / 2.54 inches becomes 99999.9 cm, just inside
    // the 100000 cm bound of the refusal test.
    const std::vector<std::pair<double, double>> shots = {
        {0.1, -0.2}, {0.3, 0.7}, {-1.0 / 3, 2.0 / 7}, {99999.9 / 2.54, -0.001}, {4.5, 3.25}};
    holdShots(shots, {kKept, kKept, kKept, kFlier, kKept});
    // The two magic numbers differ from each other, so the switch shows which one it takes for the
    // new unit.
    g.gMagicPerInch = 912.5;
    g.gMagicPerCm = 359.25;
    g.gMagicNumber = 912.5;

    commands.switchToMetric();
    EXPECT_TRUE(ui.messages.empty());
    for (size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(i);
        // Inches to centimetres multiplies by 2.54, so exact equality is asked; the way back is
        // held only to a relative 1e-12.
        EXPECT_EQ(g.gShotX[i], shots[i].first * 2.54);
        EXPECT_EQ(g.gShotY[i], shots[i].second * 2.54);
    }
    EXPECT_EQ(g.gShotFlag[3], kFlier);
    EXPECT_EQ(g.gMagicNumber, 359.25);
    EXPECT_EQ(g.gTwipsPerUnit, 567);
    EXPECT_FALSE(g.gEnglishUnits);
    MainControls shown = commands.controls();
    EXPECT_FALSE(shown.metricVisible);
    EXPECT_TRUE(shown.englishVisible);
    EXPECT_FALSE(shown.inchCaptions);
    EXPECT_EQ(shown.scaleOption, ScaleOption::LifeSize);

    // Recalculate & Recenter ran in centimetres: the report, then the group redrawn
    // at 567 display units per centimetre around its centre, the flier in blue.
    ASSERT_NE(ui.results, nullptr);
    EXPECT_NE(ui.results->text().find("Group Size: "), std::string::npos);
    EXPECT_NE(ui.results->text().find(" cm\r\n"), std::string::npos) << ui.results->text();
    EXPECT_EQ(g.gMessage, ui.results->text());
    auto circles = shotCirclesOnScreen();
    ASSERT_EQ(circles.size(), shots.size());
    // 0.2 in is 0.508 cm, drawn at 567 units per centimetre: about 288 units between the first two
    // circles.
    EXPECT_NEAR(circles[1].x1 - circles[0].x1, (0.3 - 0.1) * 2.54 * 567, 1e-9);
    EXPECT_EQ(circles[3].color, kBlue);
    EXPECT_EQ(circles[0].color, kBlack);

    commands.switchToEnglish();
    EXPECT_TRUE(ui.messages.empty());
    for (size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(g.gShotX[i], shots[i].first, 1e-12 * std::fabs(shots[i].first));
        EXPECT_NEAR(g.gShotY[i], shots[i].second, 1e-12 * std::fabs(shots[i].second));
    }
    EXPECT_EQ(g.gMagicNumber, 912.5);
    EXPECT_EQ(g.gTwipsPerUnit, 1440);
    EXPECT_TRUE(g.gEnglishUnits);
    shown = commands.controls();
    EXPECT_TRUE(shown.metricVisible);
    EXPECT_FALSE(shown.englishVisible);
    EXPECT_TRUE(shown.inchCaptions);
    EXPECT_NE(ui.results->text().find(" in.\r\n"), std::string::npos) << ui.results->text();
    circles = shotCirclesOnScreen();
    ASSERT_EQ(circles.size(), shots.size());
    EXPECT_NEAR(circles[1].x1 - circles[0].x1, (0.3 - 0.1) * 1440, 1e-9);

    // Each command switches only away from the unit in force.
    const size_t drawn = canvas.ops.size();
    // Already in inches: nothing is converted or drawn again.
    commands.switchToEnglish();
    EXPECT_EQ(canvas.ops.size(), drawn);
    EXPECT_NEAR(g.gShotX[0], 0.1, 1e-15);
}

// At a half the .22 is 0.22 * 720 / 2 = 79.2, so 79, and the switch to life size doubles it to
// 158. With no shots held nothing is drawn and no results window appears.
TEST_F(DisplayOptionsTest, UnitSwitchWithoutShotsDrawsNothing)
{
    commands.selectScale(ScaleOption::Half);
    ASSERT_EQ(g.gCaliberRadius, 79);
    commands.switchToMetric();
    EXPECT_FALSE(g.gEnglishUnits);
    EXPECT_EQ(g.gMagicNumber, g.gMagicPerCm);
    EXPECT_EQ(g.gTwipsPerUnit, 567);
    EXPECT_EQ(g.gCaliberRadius, 158);
    EXPECT_EQ(commands.controls().scaleOption, ScaleOption::LifeSize);
    EXPECT_TRUE(canvas.ops.empty());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.results, nullptr);
}

TEST(Radius, FitsInSixteenBitsAfterRoundingToEven)
{
    const struct {
        double units;
        int radius; // -1: refused
    } cases[] = {
        {158.5, 158}, {159.5, 160}, {32766.5, 32766}, {32767, 32767}, {32767.4, 32767},   {32767.5, -1},
        {40000, -1},  {0, 0},       {-0.4, 0},        {-0.6, -1},     {std::nan(""), -1}, {HUGE_VAL, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        // An empty result stands for a refusal and is compared as -1.
        const auto radius = radiusFrom(c.units);
        EXPECT_EQ(radius ? *radius : -1, c.radius);
    }
}
