// The target surface on screens of any device pixel ratio (the suite runs once more at 2
// and at 1.5): the picture has the screen's device pixels, not a picture of logical pixels
// scaled up, at the same size in display units, with grid lines in whole device pixels.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

#include "app/qt/MainWindow.h"
#include "app/qt/TargetSurface.h"
#include "support/ScriptedUi.h"
#include "view/Units.h"
#include "view/WindowLayout.h"

namespace quillrow {
namespace {

using testkit::ScriptedUi;

constexpr QRgb kRedPixel = qRgb(255, 0, 0);
constexpr QRgb kWhitePixel = qRgb(255, 255, 255);

struct RedRun {
    int first;
    int count;
};

// Runs of red along a row (or a column) of the picture, when it holds only white and red
// and less than half of it red, so that no line runs along it.
std::optional<std::vector<RedRun>> redRunsAcross(const QImage& image, int index, bool row)
{
    const int length = row ? image.width() : image.height();
    std::vector<RedRun> runs;
    int red = 0;
    for (int i = 0; i < length; ++i) {
        const QRgb p = (row ? image.pixel(i, index) : image.pixel(index, i)) | 0xff000000u;
        if (p == kRedPixel) {
            ++red;
            if (!runs.empty() && runs.back().first + runs.back().count == i) {
                ++runs.back().count;
            } else {
                runs.push_back({i, 1});
            }
        } else if (p != kWhitePixel) {
            return std::nullopt;
        }
    }
    if (red * 2 >= length) {
        return std::nullopt;
    }
    return runs;
}

TEST(TargetSurfaceRatio, DrawsAtDevicePixelsWithSharpLinesAtTheSameScale)
{
    ProgramState state;
    ScriptedUi ui;
    MainWindow window{state, &ui};
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TargetSurface& surface = window.targetSurface();
    const double ratio = surface.devicePixelRatioF();
    if (const char* expected = std::getenv("QUILLROW_EXPECT_SCALE_FACTOR")) {
        ASSERT_EQ(ratio, std::atof(expected)) << "the scale factor did not take effect";
    }

    // Logical pixels are laid out as at a ratio of 1; the picture has the device's pixels.
    const ImageCanvas& canvas = surface.canvas();
    const QSize logical = surface.contentsRect().size();
    const double unitsPerPixel = 1440.0 / surface.logicalDpiX();
    EXPECT_NEAR(canvas.width() / logical.width(), unitsPerPixel, unitsPerPixel * 0.03);
    EXPECT_EQ(canvas.pixelSize(), logical);
    EXPECT_EQ(canvas.image().size(), QSize(static_cast<int>(std::ceil(logical.width() * ratio - 1e-9)),
                                           static_cast<int>(std::ceil(logical.height() * ratio - 1e-9))));
    EXPECT_EQ(canvas.image().devicePixelRatio(), ratio);
    EXPECT_EQ(canvas.toDisplayUnits(QPointF(logical.width(), logical.height())),
              QPointF(canvas.width(), canvas.height()));

    ui.answer(std::string(QUILLROW_TEST_DATA) + "/three.qrw");
    window.findChild<QAction*>(QStringLiteral("mnuOpen"))->trigger();
    ASSERT_EQ(state.gShotCount, 3);
    EXPECT_EQ(canvas.lineWidth(), 1) << "the commands' line width is in logical pixels";

    // Every grid line crossing a clear row or column is the pen's whole device pixels
    // wide, solid red between white: one logical pixel, never blurred.
    const int pen = std::max(1, static_cast<int>(std::lround(ratio)));
    const QImage& image = canvas.image();
    for (const bool row : {true, false}) {
        int checked = 0;
        for (int index = 0; index < (row ? image.height() : image.width()) && checked < 5; index += 7) {
            const auto runs = redRunsAcross(image, index, row);
            if (!runs) {
                continue;
            }
            ++checked;
            EXPECT_GE(runs->size(), 2u) << "lines cross at " << index;
            for (const RedRun& run : *runs) {
                EXPECT_EQ(run.count, pen) << (row ? "row " : "column ") << index << " at " << run.first;
            }
        }
        EXPECT_EQ(checked, 5) << "clear " << (row ? "rows" : "columns") << " found";
    }
}

} // namespace
} // namespace quillrow
