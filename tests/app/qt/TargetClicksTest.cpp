// Real mouse clicks on the target surface, through the window system's events, hit the
// shots where they are drawn: a pixel inside a circle hits, a pixel outside misses, at any
// device scale (the suite runs once more at a scale factor of 2).

#include <cmath>
#include <cstdlib>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "app/qt/MainWindow.h"
#include "app/qt/TargetSurface.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"
#include "view/TargetGeometry.h"

namespace quillrow {
namespace {

using testkit::ScriptedUi;
using testkit::TempDir;

class TargetClicksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        if (const char* expected = std::getenv("QUILLROW_EXPECT_SCALE_FACTOR")) {
            ASSERT_EQ(window.devicePixelRatio(), std::atof(expected))
                << "the scale factor did not take effect";
        }
        // Shot 1 lies well away from the grid lines, the disc and the cross.
        ui.answer(dir.write("group.qrw", "From test\r\n0.500,   -1.250\r\n1.000,    1.000\r\n"));
        window.findChild<QAction*>(QStringLiteral("mnuOpen"))->trigger();
        ASSERT_EQ(state.gShotCount, 2);
    }

    TargetSurface& surface() { return window.targetSurface(); }

    // Shot 1's centre and radius in the surface's logical pixels, as drawing places them.
    QPointF shotCentre()
    {
        const ImageCanvas& canvas = surface().canvas();
        const SurfacePoint at =
            TargetGeometry::of(canvas, window.commands().window(), state.gTwipsPerUnit).toSurface(0.5, -1.25);
        const double perUnit = canvas.pixelSize().width() / canvas.width();
        return QPointF(surface().contentsRect().topLeft()) + QPointF(at.x * perUnit, at.y * perUnit);
    }
    double radiusPixels()
    {
        return state.gCaliberRadius * surface().canvas().pixelSize().width() / surface().canvas().width();
    }

    // The whole pixel just inside (or just outside) shot 1's circle, right of its centre.
    QPoint besideTheRim(bool inside)
    {
        const QPointF centre = shotCentre();
        const double rim = centre.x() + radiusPixels();
        const int x = inside ? static_cast<int>(std::ceil(rim)) - 1 : static_cast<int>(std::floor(rim)) + 1;
        return {x, static_cast<int>(std::lround(centre.y()))};
    }

    void click(Qt::MouseButton button, QPoint onSurface)
    {
        QTest::mouseClick(window.windowHandle(), button, {}, surface().mapTo(&window, onSurface));
    }

    // The device pixel of the picture where the rim crosses the row through the centre.
    QRgb pixelAtRim()
    {
        const QPointF centre = shotCentre() - QPointF(surface().contentsRect().topLeft());
        const QImage& image = surface().canvas().image();
        const double ratio = image.devicePixelRatio();
        return image.pixel(static_cast<int>(std::floor((centre.x() + radiusPixels()) * ratio)),
                           static_cast<int>(std::floor(centre.y() * ratio))) |
               0xff000000u;
    }

    ProgramState state;
    ScriptedUi ui;
    MainWindow window{state, &ui};
    TempDir dir;
};

TEST_F(TargetClicksTest, LeftClickAPixelInsideShowsTheShotAndAPixelOutsideMisses)
{
    click(Qt::LeftButton, besideTheRim(true));
    EXPECT_EQ(ui.results->text(), "Shot 1: (0.500, -1.250)");

    ui.results->setText("statistics");
    state.gMessage.clear();
    click(Qt::LeftButton, besideTheRim(false));
    EXPECT_EQ(ui.results->text(), "statistics") << "a miss shows nothing";
    EXPECT_EQ(state.gMessage, "statistics") << "a miss keeps the results text for printing";
}

TEST_F(TargetClicksTest, TwoRightClicksRestoreTheFlagTheCountAndThePixels)
{
    const QImage before = surface().canvas().image();
    EXPECT_EQ(pixelAtRim(), qRgb(0, 0, 0));

    click(Qt::RightButton, besideTheRim(true));
    EXPECT_EQ(state.gShotFlag[0], kFlier);
    EXPECT_EQ(state.gKeptCount, 1);
    EXPECT_EQ(pixelAtRim(), qRgb(0, 0, 255));

    click(Qt::RightButton, besideTheRim(false));
    EXPECT_EQ(state.gShotFlag[0], kFlier) << "a pixel outside the circle misses";

    click(Qt::RightButton, besideTheRim(true));
    EXPECT_EQ(state.gShotFlag[0], kKept);
    EXPECT_EQ(state.gKeptCount, 2);
    EXPECT_EQ(surface().canvas().image(), before);
}

// A double click is two presses of the button, so two toggles, however Qt reports the
// second one.
TEST_F(TargetClicksTest, ADoubleRightClickTogglesOncePerPress)
{
    int presses = 0;
    QObject::connect(&surface(), &TargetSurface::pressed, [&presses] { ++presses; });
    QTest::mouseDClick(window.windowHandle(), Qt::RightButton, {},
                       surface().mapTo(&window, besideTheRim(true)));
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(state.gShotFlag[0], kKept);
    EXPECT_EQ(state.gKeptCount, 2);
    EXPECT_EQ(pixelAtRim(), qRgb(0, 0, 0));

    // The other order a platform may use: press, release, press, double click, release.
    const QPoint at = besideTheRim(true);
    QTest::mouseClick(&surface(), Qt::RightButton, {}, at);
    QTest::mousePress(&surface(), Qt::RightButton, {}, at);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(at), surface().mapToGlobal(QPointF(at)),
                            Qt::RightButton, Qt::RightButton, {});
    QApplication::sendEvent(&surface(), &doubleClick);
    QTest::mouseRelease(&surface(), Qt::RightButton, {}, at);
    EXPECT_EQ(presses, 4);
    EXPECT_EQ(state.gShotFlag[0], kKept);
}

} // namespace
} // namespace quillrow
