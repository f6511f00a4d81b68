// Mouse presses on the target surface: which shot a point hits, the read-out of a left
// click, the flier toggle of a right click and what a click beside every shot copies.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainCommands.h"
#include "support/CommandsTest.h"
#include "support/RecordingCanvas.h"
#include "support/ScriptedUi.h"
#include "view/Caliber.h"

using namespace quillrow;
using quillrow::testkit::RecordingCanvas;
using quillrow::testkit::ScriptedUi;
using Kind = RecordingCanvas::Kind;

namespace {

// The surface's middle: with no group-centre offset the target origin lies there.
constexpr double kMiddle = 5316.0 / 2;

class TargetPressTest : public testkit::CommandsTest {
protected:
    // The shot number that a left click at (x, y) reads out, or 0 when it misses.
    int shotReadAt(double x, double y)
    {
        ui.resultsWindow().setText("");
        commands.pressTarget(x, y, MouseButton::Left);
        const std::string text = ui.results->text();
        return text.empty() ? 0 : std::stoi(text.substr(std::string("Shot ").size()));
    }

};

} // namespace

TEST_F(TargetPressTest, APointHitsStrictlyInsideTheCircleAndTheLowestIndexWins)
{
    // .41 gives 295 display units: a 3-4-5 triangle of 177, 236, 295 lies on the circle.
    commands.selectCaliber(4);
    ASSERT_EQ(g.gCaliberRadius, 295);
    holdShots({{0, 0}, {0.1, 0}, {-1, 1}});
    const struct {
        const char* name;
        double x;
        double y;
        int shot; // 0: no shot
    } cases[] = {
        {"the centre of the first shot", kMiddle, kMiddle, 1},
        {"exactly one radius to the left", kMiddle - 295, kMiddle, 0},
        {"just inside on the left", kMiddle - 294.999, kMiddle, 1},
        {"exactly one radius away, diagonally", kMiddle - 177, kMiddle + 236, 0},
        {"just inside, diagonally", kMiddle - 177, kMiddle + 235.99, 1},
        {"inside the corner of the square around it", kMiddle - 250, kMiddle - 250, 0},
        // The second circle overlaps the first: inside both, the first wins, even at the
        // centre of the second.
        {"the centre of the second shot", kMiddle + 144, kMiddle, 1},
        {"only inside the second", kMiddle + 300, kMiddle, 2},
        // y grows downward on the surface and upward on the target.
        {"the third shot, up and left", kMiddle - 1440, kMiddle - 1440, 3},
        {"its mirror image below", kMiddle - 1440, kMiddle + 1440, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shotReadAt(c.x, c.y), c.shot);
    }

    // At two to one the shots lie twice as far out, with the circles rescaled to 590.
    commands.selectScale(ScaleOption::Double);
    ASSERT_EQ(g.gCaliberRadius, 590);
    EXPECT_EQ(shotReadAt(kMiddle - 2880, kMiddle - 2880 + 589.9), 3);
    EXPECT_EQ(shotReadAt(kMiddle - 1440, kMiddle - 1440), 0);
    EXPECT_EQ(shotReadAt(kMiddle + 288 + 589, kMiddle), 2);
}

TEST_F(TargetPressTest, LeftClickReadsOutTheShotAndLeavesTheMessage)
{
    holdShots({{0.5, -1.25}, {-2, 0.0004}});
    g.gMessage = "the last report";
    commands.pressTarget(kMiddle + 720, kMiddle + 1800, MouseButton::Left);
    ASSERT_NE(ui.results, nullptr);
    EXPECT_EQ(ui.results->text(), "Shot 1: (0.500, -1.250)");
    EXPECT_EQ(ui.results->showCount, 1);
    EXPECT_EQ(ui.results->caption(), "Trajectory Results"); // unchanged
    EXPECT_EQ(g.gMessage, "the last report");

    // The middle button reads out as well; the whole text is replaced.
    commands.pressTarget(kMiddle - 2880, kMiddle, MouseButton::Middle);
    EXPECT_EQ(ui.results->text(), "Shot 2: (-2.000, 0.000)");
    EXPECT_EQ(g.gMessage, "the last report");
    EXPECT_TRUE(canvas.ops.empty());
    EXPECT_EQ(g.gKeptCount, 2);

    // A click beside every shot then copies the read-out: that is what prints next.
    commands.pressTarget(10, 10, MouseButton::Left);
    EXPECT_EQ(g.gMessage, "Shot 2: (-2.000, 0.000)");
    EXPECT_EQ(ui.results->showCount, 2);
}

TEST_F(TargetPressTest, AMissCopiesTheResultsTextOnlyWhenTheWindowExists)
{
    holdShots({{0, 0}});
    g.gMessage = "statistics of the group";
    for (const MouseButton button : {MouseButton::Left, MouseButton::Right}) {
        commands.pressTarget(kMiddle + 158, kMiddle, button);
        EXPECT_EQ(g.gMessage, "statistics of the group");
        EXPECT_EQ(ui.results, nullptr); // not created by reading it
    }

    ui.resultsWindow().setText("Group Statistics text");
    for (const MouseButton button : {MouseButton::Left, MouseButton::Right}) {
        g.gMessage.clear();
        commands.pressTarget(kMiddle + 158, kMiddle, button);
        EXPECT_EQ(g.gMessage, "Group Statistics text");
    }
    EXPECT_EQ(ui.results->showCount, 0);
    EXPECT_EQ(g.gShotFlag[0], kKept);
    EXPECT_TRUE(canvas.ops.empty());

    // Without shots every click misses.
    g.gShotCount = 0;
    g.gMessage.clear();
    commands.pressTarget(kMiddle, kMiddle, MouseButton::Right);
    EXPECT_EQ(g.gMessage, "Group Statistics text");
}

TEST_F(TargetPressTest, RightClickTogglesTheFlierAndRedrawsOnlyThatCircle)
{
    holdShots({{0, 0}, {1, 0}, {1, 0.05}});
    g.gMessage = "kept";
    const double x = kMiddle + 1440;
    const double y = kMiddle;

    commands.pressTarget(x, y, MouseButton::Right);
    EXPECT_EQ(g.gShotFlag[1], kFlier);
    EXPECT_EQ(g.gShotFlag[2], kKept); // overlapping, but not the first hit
    EXPECT_EQ(g.gKeptCount, 2);
    ASSERT_EQ(canvas.ops.size(), 1u);
    EXPECT_EQ(canvas.ops[0].kind, Kind::Circle);
    EXPECT_EQ(canvas.ops[0].color, kBlue);
    EXPECT_EQ(canvas.ops[0].x1, x);
    EXPECT_EQ(canvas.ops[0].y1, y);
    EXPECT_EQ(canvas.ops[0].radius, 158);

    commands.pressTarget(x + 100, y - 50, MouseButton::Right);
    EXPECT_EQ(g.gShotFlag[1], kKept);
    EXPECT_EQ(g.gKeptCount, 3);
    ASSERT_EQ(canvas.ops.size(), 2u);
    EXPECT_EQ(canvas.ops[1].kind, Kind::Circle);
    EXPECT_EQ(canvas.ops[1].color, kBlack);
    EXPECT_EQ(canvas.ops[1].x1, x);
    EXPECT_EQ(canvas.ops[1].y1, y);

    // The toggle neither recalculates nor touches the results or the message.
    EXPECT_EQ(ui.results, nullptr);
    EXPECT_EQ(g.gMessage, "kept");
    EXPECT_EQ(commands.window().mGroupCenterX, 0);

    // The last kept shots turned into fliers leave no kept shot.
    commands.pressTarget(kMiddle, kMiddle, MouseButton::Right);
    commands.pressTarget(x, y, MouseButton::Right);
    commands.pressTarget(x, y - 172, MouseButton::Right); // only inside the third circle
    EXPECT_EQ(g.gKeptCount, 0);
    EXPECT_EQ(g.gShotFlag[2], kFlier);
}

TEST_F(TargetPressTest, ClicksFollowTheGroupCentreOfTheLastDisplayTarget)
{
    holdShots({{1, 0}, {1, 0.5}});
    commands.selectScale(ScaleOption::Double);
    commands.displayTarget(); // draws around the surface's middle, then takes the group's centre
    const auto drawn = canvas.of(Kind::Circle);
    ASSERT_EQ(drawn.size(), 3u); // the grid's disc and the two shots
    const RecordingCanvas::Op first = drawn[1];
    ASSERT_EQ(first.x1, kMiddle + 2880);
    ASSERT_EQ(commands.window().mGroupCenterX, -2880);
    ASSERT_EQ(commands.window().mGroupCenterY, 720);

    // The circle still on the surface is no longer where the shot is.
    EXPECT_EQ(shotReadAt(first.x1, first.y1), 0);
    // The shot is where the next redraw puts it: the centre offset moved it.
    EXPECT_EQ(shotReadAt(kMiddle, kMiddle + 720), 1);
    EXPECT_EQ(shotReadAt(kMiddle, kMiddle + 720 - 1440), 2);

    commands.pressTarget(kMiddle, kMiddle + 720, MouseButton::Right);
    EXPECT_EQ(canvas.ops.back().x1, kMiddle);
    EXPECT_EQ(canvas.ops.back().y1, kMiddle + 720);
    EXPECT_EQ(canvas.ops.back().fill, FillStyle::None);
}
