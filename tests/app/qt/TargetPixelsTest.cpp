// The picture that Display Target leaves on the retained image, read back pixel by pixel.

#include <gtest/gtest.h>

#include "app/MainCommands.h"
#include "support/ScriptedUi.h"
#include "view/qt/ImageCanvas.h"

namespace quillrow {
namespace {

// Six display units to the pixel, so the grid of a 5316-unit surface lands on whole pixels.
constexpr double kScale = 5316;
constexpr int kPixels = 886;

Rgb at(const ImageCanvas& canvas, int x, int y)
{
    const QRgb p = canvas.image().pixel(x, y);
    return {static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)), static_cast<uint8_t>(qBlue(p))};
}

class TargetPixelsTest : public ::testing::Test {
protected:
    void hold(std::initializer_list<std::pair<double, double>> shots)
    {
        for (const auto& [x, y] : shots) {
            const auto i = static_cast<size_t>(g.gShotCount++);
            g.gShotX[i] = x;
            g.gShotY[i] = y;
            g.gShotFlag[i] = kKept;
        }
        g.gKeptCount = g.gShotCount;
    }

    ProgramState g;
    ImageCanvas canvas{kScale, kScale, QSize(kPixels, kPixels)};
    testkit::ScriptedUi ui;
    MainCommands commands{g, canvas, ui};
};

TEST_F(TargetPixelsTest, GridDiscShotsAndCrossAtTheirPositions)
{
    // Kept shots at (-1, 0.5) and (-1, -0.5); a flier at (0.5, -1.5) drawn blue.
    hold({{-1, 0.5}, {-1, -0.5}, {0.5, -1.5}});
    g.gShotFlag[2] = kFlier;
    g.gKeptCount = 2;
    commands.displayTarget();

    // Origin at 2658 on the 5316-wide surface: vertical lines at 1218, 2658, 4098 units,
    // i.e. pixel columns 203, 443, 683; horizontal lines likewise.
    for (const int column : {203, 683}) {
        EXPECT_EQ(at(canvas, column, 20), kRed) << column;
        EXPECT_EQ(at(canvas, 20, column), kRed) << column;
    }
    EXPECT_EQ(at(canvas, 300, 20), kWhite);
    EXPECT_EQ(at(canvas, 20, 300), kWhite);
    // The disc of radius 720 units (120 pixels) on the origin is filled red.
    EXPECT_EQ(at(canvas, 443 + 100, 443 - 20), kRed);
    EXPECT_EQ(at(canvas, 443 + 130, 443 - 20), kWhite);

    // Shot circles of radius 158 units: outline black at the top of the circle of the
    // shot at (-1, 0.5), centre (1218, 1938) units, and white inside.
    EXPECT_EQ(at(canvas, 203, (1938 - 158) / 6), kBlack);
    EXPECT_EQ(at(canvas, 203 + 10, 1938 / 6 + 5), kWhite);
    // The flier at (0.5, -1.5): centre (3378, 4818) units, blue outline on its right.
    EXPECT_EQ(at(canvas, (3378 + 158) / 6, 4818 / 6), kBlue);

    // The cross on the kept mean (-1, 0): centre (1218, 2658) units, the corner of pixel
    // (203, 443); arms of 150 units (25 pixels). Each arm takes the pixels whose centres
    // lie on it, out to its ends and no further.
    for (const int k : {-25, -20, 20, 24}) {
        EXPECT_EQ(at(canvas, 203 + k, 443 + k), kGreen) << k;
        EXPECT_EQ(at(canvas, 203 + k, 442 - k), kGreen) << k;
    }
    EXPECT_EQ(at(canvas, 203 + 25, 443 + 25), kWhite);
    EXPECT_EQ(at(canvas, 203 - 26, 443 - 26), kWhite);
}

TEST_F(TargetPixelsTest, RecenteredGroupAndEmboldenedLines)
{
    hold({{-1, 0.5}, {-1, -0.5}});
    commands.emboldTarget(); // redraws centred, four pixels wide
    // The group centre is now in the middle: the cross passes through pixel (443, 443).
    EXPECT_EQ(at(canvas, 443 + 20, 443 + 20), kGreen);
    // The origin moved one unit right of the middle: a grid line four pixels wide there.
    int redColumns = 0;
    for (int x = 683 - 4; x <= 683 + 4; ++x) {
        redColumns += at(canvas, x, 20) == kRed ? 1 : 0;
    }
    EXPECT_EQ(redColumns, 4);
}

} // namespace
} // namespace quillrow
