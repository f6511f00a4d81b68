/*
 * Checks the layout functions that place the main window's target surface and buttons, and the
 * scanner window's picture and Done button, from a window size. It also checks the conversion
 * between display units and screen pixels. Each case runs under a trace naming it, so a failure
 * shows which size broke.
 */
#include <gtest/gtest.h>

#include <string>

#include "view/Units.h"
#include "view/WindowLayout.h"

namespace quillrow {
namespace {

struct LayoutCase {
    const char* name;
    double outerWidth;
    double innerHeight;
    double currentTargetHeight;
    MainLayout expected;
};

TEST(WindowLayout, PlacesTheControlsForTheWindowSize)
{
    // expected: target width, height, scale width, scale height, Go left, Go top, label left, label top
    const LayoutCase cases[] = {
        {"design size", 5685, 5760, 5412, {5313, 5082, 5265, 5034, 2356.5, 5295, 3480, 5295}},
        {"half rounds down to even",
         5685,
         5760.5,
         5412,
         {5313, 5082, 5265, 5034, 2356.5, 5295.5, 3480, 5295.5}},
        {"half rounds up to even",
         5685,
         5761.5,
         5412,
         {5313, 5084, 5265, 5036, 2356.5, 5296.5, 3480, 5296.5}},
        {"wide and tall", 9000, 8000, 5412, {8628, 7322, 8580, 7274, 4014, 7535, 6795, 7535}},
        {"height just above the margin", 5685, 727, 5412, {5313, 49, 5265, 1, 2356.5, 262, 3480, 262}},
        {"height of the margin keeps the surface",
         5685,
         726,
         5000,
         {5313, 5000, 5265, 4952, 2356.5, 261, 3480, 261}},
        {"short window keeps the surface", 4000, 300, 5082, {3628, 5082, 3580, 5034, 1514, -165, 1795, -165}},
    };
    // The cases fit a target width of outer width - 372 and a target height of inner height - 678,
    // rounded half to even: 5082.5 gives 5082 and 5083.5 gives 5084. Each scale is 48 less. Go
    // sits at outer width / 2 - 486, label at outer width - 2205, both 465 above the bottom. Where
    // the scale height would not be positive, as at 726 (48 - 48 = 0) or 300, the current target
    // height is kept while the buttons still move.
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MainLayout got = computeMainLayout(c.outerWidth, c.innerHeight, c.currentTargetHeight);
        EXPECT_DOUBLE_EQ(got.targetWidth, c.expected.targetWidth);
        EXPECT_DOUBLE_EQ(got.targetHeight, c.expected.targetHeight);
        EXPECT_DOUBLE_EQ(got.targetScaleWidth, c.expected.targetScaleWidth);
        EXPECT_DOUBLE_EQ(got.targetScaleHeight, c.expected.targetScaleHeight);
        EXPECT_DOUBLE_EQ(got.goLeft, c.expected.goLeft);
        EXPECT_DOUBLE_EQ(got.goTop, c.expected.goTop);
        EXPECT_DOUBLE_EQ(got.labelLeft, c.expected.labelLeft);
        EXPECT_DOUBLE_EQ(got.labelTop, c.expected.labelTop);
    }
}

TEST(WindowLayout, ScannerSurfaceAndDoneFollowTheWindowEdges)
{
    // Whatever the size: the surface keeps 175 on each side, Done is centred, and below
    // the surface come a gap of a quarter of Done's height, Done, and the same gap again.
    const double sizes[][2] = {{5775, 6000}, {5775, 6540}, {9000, 4000}, {3000, 2000}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const ScannerLayout layout = computeScannerLayout(width, height, 100);
        EXPECT_EQ(layout.pictureLeft, 175);
        EXPECT_EQ(layout.pictureLeft + layout.pictureWidth + 175, width);
        EXPECT_EQ(layout.doneLeft + kDoneWidth / 2, width / 2);
        EXPECT_EQ(height - (layout.doneTop + kDoneHeight), kDoneHeight / 4);
        EXPECT_EQ(layout.doneTop - (kPictureTop + layout.pictureHeight), kDoneHeight / 4);
    }
    // Rounded with ties to even before the guard: 1086.5 gives 1086.
    EXPECT_EQ(computeScannerLayout(5775, 2124.5, 100).pictureHeight, 1086);
    EXPECT_EQ(computeScannerLayout(5775, 2125.5, 100).pictureHeight, 1088);
    // Too low for a surface: its height stays, the button still moves.
    const ScannerLayout low = computeScannerLayout(3000, 1086, 700);
    EXPECT_EQ(low.pictureHeight, 700);
    EXPECT_EQ(low.doneTop, 1086 - 465);
    EXPECT_EQ(computeScannerLayout(3000, 1087, 700).pictureHeight, 49);
}

TEST(Units, ConvertsDisplayUnitsAndPixelsAtTheLogicalDpi)
{
    struct Case {
        double displayUnits;
        double dpi;
        double pixels;
    };
    const Case cases[] = {
        {1440, 96, 96},   {15, 96, 1}, {5685, 96, 379}, {6090, 96, 406}, {12, 120, 1},
        {1440, 144, 144}, {0, 96, 0},  {-30, 96, -2},   {7.5, 96, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.displayUnits << " at " << c.dpi << " dpi");
        // The conversion is exact both ways at 1440 display units per inch, pixels = units * dpi /
        // 1440, with no rounding. For example, 5685 units at 96 dpi gives 379 pixels, and 7.5
        // units gives half a pixel.
        EXPECT_DOUBLE_EQ(displayUnitsToPixels(c.displayUnits, c.dpi), c.pixels);
        EXPECT_DOUBLE_EQ(pixelsToDisplayUnits(c.pixels, c.dpi), c.displayUnits);
    }
}

} // namespace
} // namespace quillrow
