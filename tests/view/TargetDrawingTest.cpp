/*
 * Checks the target's grid and shot group as drawn on a recording canvas, which keeps each line
 * and circle so tests can read back positions, colours and fills. Grid cases build a geometry from
 * the canvas size, the window state and the display units per target unit. Group cases place shots
 * in a program state and look for the green cross at the kept shots' mean. A 5316-wide canvas has
 * its middle at 2658.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/RecordingCanvas.h"
#include "view/TargetDrawing.h"

using namespace quillrow;
using quillrow::testkit::RecordingCanvas;
using Kind = RecordingCanvas::Kind;

namespace {

// Two kept shots half a unit either side of (mx, my), so the cross belongs exactly at (mx, my).
ProgramState twoShotsAround(double mx, double my)
{
    ProgramState g;
    g.gShotCount = 2;
    g.gShotX[0] = mx - 0.5;
    g.gShotY[0] = my;
    g.gShotX[1] = mx + 0.5;
    g.gShotY[1] = my;
    g.gShotFlag[0] = kKept;
    g.gShotFlag[1] = kKept;
    g.gKeptCount = 2;
    return g;
}

// Red lines whose two ends share an x are the grid's vertical lines; the cross lines are green and
// drop out.
std::vector<double> verticalLineXs(const RecordingCanvas& canvas)
{
    std::vector<double> xs;
    for (const auto& op : canvas.of(Kind::Line)) {
        if (op.x1 == op.x2 && op.color == kRed) {
            xs.push_back(op.x1);
        }
    }
    return xs;
}

} // namespace

void drawGridAt(RecordingCanvas& canvas, const MainWindowState& m, double twipsPerUnit)
{
    drawGrid(canvas, TargetGeometry::of(canvas, m, twipsPerUnit));
}

TEST(Grid, LinesPassThroughTheFoldedOrigin)
{
    RecordingCanvas canvas(5316, 5316);
    const MainWindowState m;
    drawGridAt(canvas, m, 1440);
    // Lines step 1440 from the middle both ways: 2658 - 1440 = 1218, then -222, and -1662 just
    // past the edge. The disc at the middle has half a step as its radius.
    EXPECT_EQ(verticalLineXs(canvas), (std::vector<double>{-1662, -222, 1218, 2658, 4098}));
    const auto circles = canvas.of(Kind::Circle);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].x1, 2658);
    EXPECT_EQ(circles[0].radius, 720);
    EXPECT_EQ(circles[0].fill, FillStyle::Solid);
    EXPECT_EQ(circles[0].fillColor, kRed);
    EXPECT_EQ(canvas.drawColor(), kBlack);
}

TEST(Grid, SmallScaleSpacingAndDisc)
{
    RecordingCanvas canvas(1000, 500);
    const MainWindowState m;
    drawGridAt(canvas, m, 142);
    const auto xs = verticalLineXs(canvas);
    for (size_t i = 1; i < xs.size(); ++i) {
        EXPECT_EQ(xs[i] - xs[i - 1], 142);
    }
    EXPECT_EQ(canvas.of(Kind::Circle).back().radius, 71);
}

TEST(Grid, OriginFarBeyondTheSixteenBitRangeStillDrawsAFoldedGrid)
{
    RecordingCanvas canvas(5316, 5316);
    MainWindowState m;
    // An offset of about a billion units must fold back into one step. The second line then lies
    // within half a step of x = 0, with no more lines than the width holds.
    m.mGroupCenterX = -1.0e9 - 37;
    m.mGroupCenterY = 4.0e7 + 11;
    drawGridAt(canvas, m, 2268);
    const auto xs = verticalLineXs(canvas);
    ASSERT_FALSE(xs.empty());
    EXPECT_LE(xs.size(), 5316u / 2268u + 3u);
    EXPECT_LT(std::fabs(xs[1]), 2268.0 / 2 + 1);
    for (size_t i = 1; i < xs.size(); ++i) {
        EXPECT_EQ(xs[i] - xs[i - 1], 2268);
    }
}

TEST(DrawGroup, TheCrossOnTheKeptMeanAtTheOffsetGiven)
{
    RecordingCanvas canvas(5316, 5316);
    MainWindowState m;
    const ProgramState g = twoShotsAround(1, -0.5);
    drawGroup(canvas, g, m);

    const auto cross = canvas.of(Kind::Line);
    ASSERT_EQ(cross.size(), 2u);
    EXPECT_EQ(cross[0].color, kGreen);
    // The mean (1, -0.5) maps to 2658 + 1440 across and 2658 + 720 on the other axis, so target y
    // is negated. Each arm spans 150 either side.
    EXPECT_EQ(cross[0].x1, 2658 + 1440 - 150);
    EXPECT_EQ(cross[0].y1, 2658 + 720 - 150);
    EXPECT_EQ(cross[1].x1, 2658 + 1440 + 150);
    EXPECT_EQ(cross[1].y2, 2658 + 720 + 150);
    EXPECT_EQ(m.mGroupCenterX, 0); // drawing moves nothing

    // At the offset that centres the mean, the cross is in the middle.
    RecordingCanvas second(5316, 5316);
    // Minus the mean, in display units, centres the cross. The first shot, at x 0.5, is then drawn
    // at 2658 - 1440 + 720.
    m.mGroupCenterX = -1440;
    m.mGroupCenterY = -720;
    drawGroup(second, g, m);
    const auto circles = second.of(Kind::Circle);
    EXPECT_EQ(circles.front().x1, 2658 - 1440 + 720);
    const auto lines = second.of(Kind::Line);
    EXPECT_EQ(lines[lines.size() - 2].x1, 2658 - 150);
    EXPECT_EQ(lines[lines.size() - 2].y1, 2658 - 150);
}

TEST(DrawGroup, FliersAreBlueAndDoNotMoveTheCross)
{
    RecordingCanvas canvas(5316, 5316);
    MainWindowState m;
    ProgramState g = twoShotsAround(0, 0);
    g.gShotFlag[1] = kFlier;
    g.gKeptCount = 1;
    drawGroup(canvas, g, m);
    const auto circles = canvas.of(Kind::Circle);
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_EQ(circles[0].color, kBlack);
    EXPECT_EQ(circles[1].color, kBlue);
    EXPECT_EQ(circles[1].fill, FillStyle::None);
    // The flier at x 0.5 is a hollow blue ring at 2658 + 720. The cross follows the kept shot at
    // -0.5 alone, and the pen is left green.
    EXPECT_EQ(circles[1].radius, 158);
    EXPECT_EQ(circles[1].x1, 2658 + 720);
    EXPECT_EQ(canvas.of(Kind::Line).front().x1, 2658 - 720 - 150); // the kept shot at -0.5 alone
    EXPECT_EQ(canvas.drawColor(), kGreen);
}

TEST(DrawGroup, AllFliersDrawBlueWithoutCross)
{
    RecordingCanvas canvas(5316, 5316);
    MainWindowState m;
    m.mGroupCenterX = 123;
    ProgramState g = twoShotsAround(2, 2);
    g.gShotFlag[0] = kFlier;
    g.gShotFlag[1] = kFlier;
    g.gKeptCount = 0;
    drawGroup(canvas, g, m);
    // With no kept shots there is no cross, yet shots still take the offset: 2658 + 123 + 1.5 *
    // 1440.
    EXPECT_TRUE(canvas.of(Kind::Line).empty());
    for (const auto& c : canvas.of(Kind::Circle)) {
        EXPECT_EQ(c.color, kBlue);
    }
    EXPECT_EQ(canvas.of(Kind::Circle).front().x1, 2658 + 123 + 1440 * 1.5);
}

TEST(DrawGroup, CrossPositionIsRoundedHalfToEven)
{
    RecordingCanvas canvas(5317, 5316); // middle at 2658.5
    MainWindowState m;
    ProgramState g = twoShotsAround(0, 0);
    drawGroup(canvas, g, m);
    // The middle 2658.5 rounds to the even 2658 before the arm of 150 is taken off.
    EXPECT_EQ(canvas.of(Kind::Line).front().x1, 2658 - 150);
}
