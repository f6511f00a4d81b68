// The Shot Scanner's zoom and scrolling: what a click measures at every zoom, the zoom that
// fits a page in the window, and the steps of Zoom In and Zoom Out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "scanner/ScanView.h"

using namespace quillrow;

namespace {

ScanView viewAt(double zoom, int scrollX, int scrollY, double devicePixelRatio = 1)
{
    ScanView view;
    view.zoom = zoom;
    view.scrollX = scrollX;
    view.scrollY = scrollY;
    view.devicePixelRatio = devicePixelRatio;
    return view;
}

} // namespace

TEST(ScanView, AClickMeasuresThePixelUnderIt)
{
    const struct {
        double zoom;
        int scrollX, scrollY;
        double devicePixelRatio;
        double viewportX, viewportY;
        double pixelX, pixelY; // what the click measures, in image pixels
    } cases[] = {
        {1, 0, 0, 1, 160, 140, 160, 140},
        {1, 4000, 6000, 1, 99, 0, 4099, 6000},
        {1, 0, 0, 2, 10.5, 3.5, 10.5, 3.5}, // at 1:1 the point itself, as it always was
        {1, 0, 0, 1.5, 1, 2, 1, 2},         // even off the device pixels
        {0.25, 0, 0, 1, 100, 50, 400, 200},
        {0.25, 300, 900, 1, 10, 10, 1240, 3640},
        {1.0 / 3, 0, 0, 1, 101, 1, 303, 3},
        {4, 0, 0, 1, 403, 2, 100, 0}, // anywhere on the pixel's square
        {4, 1000, 2000, 1, 3, 7, 250, 501},
        {8, 0, 0, 2, 13.5, 0.5, 1.5, 0},  // halves, as a click at 1:1 reaches there
        {2, 0, 0, 1.5, 7 / 1.5, 0, 2, 0}, // 2.33 image pixels, 3.5 device pixels at 1:1
    };
    for (const auto& c : cases) {
        const ScanView view = viewAt(c.zoom, c.scrollX, c.scrollY, c.devicePixelRatio);
        const PixelPoint clicked = view.clicked(c.viewportX, c.viewportY);
        EXPECT_DOUBLE_EQ(clicked.x, c.pixelX) << "zoom " << c.zoom << " at " << c.viewportX;
        EXPECT_DOUBLE_EQ(clicked.y, c.pixelY) << "zoom " << c.zoom << " at " << c.viewportY;
    }
}

// Whatever the zoom and the scrolling, a click on the square where a pixel is shown
// measures that pixel, in the surface units of a click on it at 1:1.
TEST(ScanView, EveryZoomAndScrollMeasuresAsAtOneToOne)
{
    const PixelPoint pixel{1234, 5678};
    const double dpi = 96;
    const ScanView oneToOne = viewAt(1, 1000, 5000);
    const PixelPoint atOneToOne =
        imageToSurfaceUnits(oneToOne.clicked(pixel.x - 1000, pixel.y - 5000), dpi, dpi);
    EXPECT_DOUBLE_EQ(atOneToOne.x, 1234 * 15.0);
    EXPECT_DOUBLE_EQ(atOneToOne.y, 5678 * 15.0);

    for (const double zoom : zoomSteps()) {
        for (const int scroll : {0, 37, 120}) {
            const ScanView view = viewAt(zoom, scroll, 2 * scroll);
            // The pixel's square on the viewport, and the whole logical pixels (where a
            // pointer can be) inside it; zoomed out, the first one at or after its corner.
            const PixelPoint from = view.toViewport(pixel);
            const PixelPoint to = view.toViewport({pixel.x + 1, pixel.y + 1});
            std::vector<double> xs;
            for (double x = std::ceil(from.x); x < to.x || (zoom < 1 && xs.empty()); ++x) {
                xs.push_back(x);
            }
            ASSERT_FALSE(xs.empty());
            for (const double x : xs) {
                const double y = std::ceil(from.y);
                const PixelPoint clicked = view.clicked(x, y);
                const PixelPoint units = imageToSurfaceUnits(clicked, dpi, dpi);
                if (zoom >= 1) {
                    EXPECT_EQ(clicked.x, pixel.x) << "zoom " << zoom << " scroll " << scroll << " x " << x;
                    EXPECT_EQ(clicked.y, pixel.y) << "zoom " << zoom << " scroll " << scroll;
                    EXPECT_EQ(units.x, atOneToOne.x) << "zoom " << zoom;
                    EXPECT_EQ(units.y, atOneToOne.y) << "zoom " << zoom;
                } else {
                    // Zoomed out, a click lands on a whole pixel whose square holds it, and
                    // measures as a click on that pixel at 1:1.
                    EXPECT_EQ(clicked.x, std::floor(clicked.x)) << "zoom " << zoom;
                    const PixelPoint square = view.toViewport(clicked);
                    EXPECT_LE(square.x, x + 1e-9) << "zoom " << zoom;
                    EXPECT_GT(square.x + zoom, x - 1e-9) << "zoom " << zoom;
                    EXPECT_DOUBLE_EQ(units.x, clicked.x * 15) << "zoom " << zoom;
                    EXPECT_NEAR(clicked.x, pixel.x, 1 / zoom + 1) << "zoom " << zoom;
                }
            }
        }
    }
}

TEST(ScanView, SurfaceUnitsFollowTheSurfacesDpi)
{
    const PixelPoint units = imageToSurfaceUnits({100, 3}, 120, 96);
    EXPECT_DOUBLE_EQ(units.x, 1200);
    EXPECT_DOUBLE_EQ(units.y, 45);
}

TEST(ScanView, ToViewportUndoesToImage)
{
    for (const double zoom : zoomSteps()) {
        const ScanView view = viewAt(zoom, 321, 45);
        const PixelPoint image = view.toImage(17, 250);
        const PixelPoint back = view.toViewport(image);
        EXPECT_NEAR(back.x, 17, 1e-9) << "zoom " << zoom;
        EXPECT_NEAR(back.y, 250, 1e-9) << "zoom " << zoom;
    }
    // The first pixel's centre, where a proposal's centre would be drawn.
    const PixelPoint centre = viewAt(4, 0, 0).toViewport({0.5, 0.5});
    EXPECT_DOUBLE_EQ(centre.x, 2);
    EXPECT_DOUBLE_EQ(centre.y, 2);
}

TEST(ScanView, ZoomingKeepsThePointUnderThePointer)
{
    const ScanView before = viewAt(1, 1000, 500);
    const PixelPoint under = before.toImage(200, 150);
    const ScanView after = ScanView::keeping(under, 200, 150, 4);
    EXPECT_EQ(after.zoom, 4);
    EXPECT_EQ(after.scrollX, 4600);
    EXPECT_EQ(after.scrollY, 2450);
    const PixelPoint still = after.toImage(200, 150);
    EXPECT_DOUBLE_EQ(still.x, under.x);
    EXPECT_DOUBLE_EQ(still.y, under.y);

    // Out to a third: the scroll position is whole, so the point stays within a pixel.
    const ScanView out = ScanView::keeping(under, 200, 150, 1.0 / 3);
    const PixelPoint near = out.toImage(200, 150);
    EXPECT_NEAR(near.x, under.x, 3);
    EXPECT_NEAR(near.y, under.y, 3);
    // Beyond the limits the zoom is held at them.
    EXPECT_EQ(ScanView::keeping(under, 0, 0, 50).zoom, kMaxZoom);
}

TEST(ScanView, FitShowsTheWholeImageAsLargeAsItFits)
{
    const struct {
        int imageWidth, imageHeight, viewportWidth, viewportHeight;
        double zoom;
    } cases[] = {
        {5100, 6600, 1000, 700, 700.0 / 6600},  // a 600-dpi letter page: its height decides
        {6600, 5100, 1000, 900, 1000.0 / 6600}, // on its side: its width
        {300, 300, 600, 900, 2},                // a small picture is enlarged
        {10, 10, 1000, 1000, kMaxZoom},
        {100000, 10, 100, 100, kMinZoom}, // too long even at the smallest zoom
        {0, 0, 100, 100, 1},
        {100, 100, 0, 50, 1},
    };
    for (const auto& c : cases) {
        const double zoom = fitZoom(c.imageWidth, c.imageHeight, c.viewportWidth, c.viewportHeight);
        EXPECT_NEAR(zoom, c.zoom, 1e-12) << c.imageWidth << " x " << c.imageHeight;
        if (zoom > kMinZoom && zoom < kMaxZoom && c.imageWidth > 0 && c.viewportWidth > 0) {
            const int width = zoomedLength(c.imageWidth, zoom);
            const int height = zoomedLength(c.imageHeight, zoom);
            EXPECT_LE(width, c.viewportWidth);
            EXPECT_LE(height, c.viewportHeight);
            EXPECT_TRUE(width == c.viewportWidth || height == c.viewportHeight) << width << " x " << height;
            EXPECT_EQ(scrollMaximum(width, c.viewportWidth), 0);
            EXPECT_EQ(scrollMaximum(height, c.viewportHeight), 0);
        }
    }
}

TEST(ScanView, ZoomedLengthsAndScrollRange)
{
    EXPECT_EQ(zoomedLength(5100, 1), 5100);
    EXPECT_EQ(zoomedLength(5100, 0.25), 1275);
    EXPECT_EQ(zoomedLength(5100, 8), 40800);
    EXPECT_EQ(zoomedLength(5101, 0.5), 2551); // a part pixel still shows
    EXPECT_EQ(zoomedLength(5100, 0.2), 1020); // not 1021 from the rounding of 0.2
    EXPECT_EQ(zoomedLength(0, 4), 0);
    EXPECT_EQ(zoomedLength(std::numeric_limits<int>::max(), 8), std::numeric_limits<int>::max() / 2);
    EXPECT_EQ(scrollMaximum(40800, 1000), 39800);
    EXPECT_EQ(scrollMaximum(500, 1000), 0);
}

TEST(ScanView, ZoomStepsRunFromTheSmallestToTheLargest)
{
    const auto steps = zoomSteps();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), kMinZoom);
    EXPECT_EQ(steps.back(), kMaxZoom);
    // Zoom In from the smallest visits every step in order, 1 and a quarter among them.
    std::vector<double> visited{kMinZoom};
    for (double zoom = kMinZoom; zoom < kMaxZoom;) {
        zoom = zoomedIn(zoom);
        visited.push_back(zoom);
        ASSERT_LE(visited.size(), steps.size());
    }
    EXPECT_EQ(visited, std::vector<double>(steps.begin(), steps.end()));
    EXPECT_NE(std::find(visited.begin(), visited.end(), 1.0), visited.end());
    EXPECT_NE(std::find(visited.begin(), visited.end(), 0.25), visited.end());

    const struct {
        double zoom, in, out;
    } cases[] = {
        {1, 1.5, 2.0 / 3},
        {kMaxZoom, kMaxZoom, 6},
        {kMinZoom, 1.0 / 24, kMinZoom},
        {700.0 / 6600, 1.0 / 8, 1.0 / 12},      // from Fit, to the nearer step either way
        {0.25 * (1 + 1e-12), 1.0 / 3, 1.0 / 6}, // a hair off a step is the step
        {100, kMaxZoom, 6},                     // beyond the limits: as at them
        {std::numeric_limits<double>::quiet_NaN(), 1.5, 2.0 / 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zoomedIn(c.zoom), c.in) << c.zoom;
        EXPECT_EQ(zoomedOut(c.zoom), c.out) << c.zoom;
    }
}

TEST(ScanView, ZoomIsHeldWithinItsLimits)
{
    const struct {
        double zoom, held;
    } cases[] = {
        {0.5, 0.5},
        {1e-5, kMinZoom},
        {100, kMaxZoom},
        {0, 1},
        {-2, 1},
        {std::numeric_limits<double>::infinity(), 1},
        {std::numeric_limits<double>::quiet_NaN(), 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clampZoom(c.zoom), c.held) << c.zoom;
    }
}
