// The Shot Scanner's real window under the offscreen platform: presses on picPicture at
// pixel positions become shots measured from the reference point, at any scrolling, and
// Done ends the visit with the automatic save beside the image.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

#include "app/ScannerCommands.h"
#include "app/qt/MainWindow.h"
#include "app/qt/ScanSurface.h"
#include "app/qt/ShotScannerWindow.h"
#include "scanner/ScanView.h"
#include "scanner/qt/ScanLoader.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

namespace quillrow {
namespace {

using testkit::ScriptedUi;
using testkit::TempDir;

// Each test owns a main window with a scripted interface, a temporary folder, and at most one Shot
// Scanner. The scanner is made at the first visit and kept, so what one visit leaves for the next
// can be checked.
class ShotScannerWindowTest : public ::testing::Test {
protected:
    // Opens a bitmap through the main window's Open; during the visit the real Shot
    // Scanner shows image and the person's part runs once it is up.
    void visit(const QImage& image, const std::function<void(ShotScannerWindow&)>& person)
    {
        // The image is saved as a bitmap, and the scripted file dialog hands its path to Open.
        bitmap = dir.file("target.bmp");
        ASSERT_TRUE(image.save(QString::fromStdString(bitmap), "BMP"));
        ui.answer(bitmap);
        // Called during Open in place of the program's own visit. The lambdas capture by
        // reference, which holds because the whole visit runs inside the trigger at the end of
        // this method.
        ui.onScannerVisit = [&](ScannerCommands& commands) {
            // Reused across visits, so a test's later visits meet the same window.
            if (!scanner) {
                scanner = std::make_unique<ShotScannerWindow>(commands, ui,
                                                              QStringLiteral(QUILLROW_PROGRAM_FOLDER));
            }
            // A zero-delay timer fires only once runVisit's event loop runs, so the person's part
            // acts on a shown window.
            QTimer::singleShot(0, [&] {
                person(*scanner);
                // When the person's part has not ended the visit, Done ends it, so runVisit can
                // return and Open finish.
                if (scanner->isVisible()) {
                    QTest::mouseClick(scanner->findChild<QPushButton*>(QStringLiteral("cmdDone")),
                                      Qt::LeftButton);
                }
            });
            // Returns once Done or the close box ends the visit.
            scanner->runVisit(image);
        };
        window.findChild<QAction*>(QStringLiteral("mnuOpen"))->trigger();
    }

    // The point is in viewport pixels; it equals the image pixel only at zoom 1 with no scrolling.
    static void press(ShotScannerWindow& scanner, Qt::MouseButton button, QPoint viewportPixel)
    {
        QTest::mouseClick(scanner.picture().viewport(), button, {}, viewportPixel);
    }

    // An ASSERT in a helper leaves only the helper, so a missing item skips the trigger but the
    // test goes on.
    static void trigger(ShotScannerWindow& scanner, const char* name)
    {
        QAction* item = scanner.findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        item->trigger();
    }

    ProgramState state;
    ScriptedUi ui;
    MainWindow window{state, &ui};
    TempDir dir;
    std::string bitmap;
    std::unique_ptr<ShotScannerWindow> scanner;
};

QImage whiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// At 96 dpi a pixel is 15 surface units, so with the magic number 900 one inch is 60
// pixels: a hole 60 pixels right of and above the reference point is (1, 1).
TEST_F(ShotScannerWindowTest, ClicksOnTheImageAreMeasuredFromTheReferencePoint)
{
    // With the automatic save on, the end of the visit writes target.qrw beside the bitmap.
    state.gAutoSave = true;
    visit(whiteImage(300, 300), [this](ShotScannerWindow& scanner) {
        EXPECT_EQ(scanner.windowTitle().toStdString(), "Shot Scanner - " + bitmap);
        // A right press sets the reference point at (100, 200).
        press(scanner, Qt::RightButton, QPoint(100, 200));
        // 60 pixels right and 60 up from the reference: 60 × 15 / 900 = 1 inch each way, with y
        // counting upward.
        press(scanner, Qt::LeftButton, QPoint(160, 140));
        // At the 200% scale the same press is expected to measure 0.5 inch, and at 400% 0.25.
        trigger(scanner, "mnu200");
        press(scanner, Qt::LeftButton, QPoint(160, 140));
        trigger(scanner, "mnu400");
        press(scanner, Qt::LeftButton, QPoint(160, 140));
        EXPECT_EQ(scanner.findChild<QLabel*>(QStringLiteral("lblOutput"))->text(),
                  QStringLiteral("(0.250, 0.250) in"));
        EXPECT_EQ(scanner.findChild<QLabel*>(QStringLiteral("lblScale"))->text(),
                  QStringLiteral("Scale = 400%"));
    });
    ASSERT_EQ(state.gShotCount, 3);
    EXPECT_DOUBLE_EQ(state.gShotX[0], 1.0);
    EXPECT_DOUBLE_EQ(state.gShotY[0], 1.0);
    EXPECT_DOUBLE_EQ(state.gShotX[1], 0.5);
    EXPECT_DOUBLE_EQ(state.gShotX[2], 0.25);
    EXPECT_FALSE(scanner->isVisible());
    // The saved file is a "From" line with the bitmap's path, then each shot to three decimals.
    EXPECT_EQ(TempDir::read(dir.file("target.qrw")),
              "From " + bitmap + "\r\n1.000,   1.000\r\n0.500,   0.500\r\n0.250,   0.250\r\n");
}

TEST_F(ShotScannerWindowTest, AClickOnAScrolledLargeScanMeasuresFromTheImageCorner)
{
    visit(whiteImage(5100, 6600), [](ShotScannerWindow& scanner) {
        ScanSurface& picture = scanner.picture();
        // Both bars at their maximum show the image's bottom-right corner.
        picture.horizontalScrollBar()->setValue(picture.horizontalScrollBar()->maximum());
        picture.verticalScrollBar()->setValue(picture.verticalScrollBar()->maximum());
        // The image's last pixel is at the viewport's bottom-right corner.
        const QPoint corner(picture.viewport()->width() - 1, picture.viewport()->height() - 1);
        // At zoom 1, fully scrolled, this viewport pixel is image pixel (5099, 6599).
        press(scanner, Qt::LeftButton, corner);
    });
    ASSERT_EQ(state.gShotCount, 1);
    // From the image's top-left corner: 5099 pixels right and 6599 down.
    EXPECT_NEAR(state.gShotX[0], 5099 * 15 / 900.0, 1e-9);
    EXPECT_NEAR(state.gShotY[0], -6599 * 15 / 900.0, 1e-9);
}

// A 24-bit scan is held as its file stores it (three bytes a pixel) and converted only
// where it is painted: its colours show, and clicks measure as on any picture.
TEST_F(ShotScannerWindowTest, AScanHeldAtTwentyFourBitsIsPaintedAndMeasured)
{
    // A 150 by 100 block of one colour at the top-left, on white.
    QImage drawn(300, 200, QImage::Format_RGB32);
    drawn.fill(qRgb(255, 255, 255));
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 150; ++x) {
            drawn.setPixel(x, y, qRgb(200, 30, 10));
        }
    }
    const std::string path = dir.file("colours.bmp");
    // Saved at 24 bits; loadScan is expected to keep it as BGR888 rather than widen it.
    ASSERT_TRUE(drawn.convertToFormat(QImage::Format_RGB888).save(QString::fromStdString(path), "BMP"));
    const Outcome<LoadedScan> scan = loadScan(path);
    ASSERT_EQ(scan.message(), "");
    ASSERT_EQ(scan->image.format(), QImage::Format_BGR888);
    visit(scan->image, [](ShotScannerWindow& scanner) {
        // At any device pixel ratio: one picture pixel to one logical pixel.
        const QImage shown = scanner.picture().viewport()->grab().toImage();
        // Reads at logical coordinates, scaled by the grab's device pixel ratio.
        const auto at = [&shown](int x, int y) {
            return shown.pixel(static_cast<int>(x * shown.devicePixelRatio()),
                               static_cast<int>(y * shown.devicePixelRatio()));
        };
        // Inside the block at both of its ends, then one pixel past its corner on white.
        EXPECT_EQ(at(10, 10), qRgb(200, 30, 10));
        EXPECT_EQ(at(149, 99), qRgb(200, 30, 10));
        EXPECT_EQ(at(151, 101), qRgb(255, 255, 255));
        // With no reference point, (120, 60) measures 120 × 15 / 900 = 2 inches right and 1 inch
        // down.
        press(scanner, Qt::LeftButton, QPoint(120, 60));
    });
    ASSERT_EQ(state.gShotCount, 1);
    EXPECT_NEAR(state.gShotX[0], 120 * 15 / 900.0, 1e-9);
    EXPECT_NEAR(state.gShotY[0], -60 * 15 / 900.0, 1e-9);
}

TEST_F(ShotScannerWindowTest, ADoubleClickStoresOneShotPerPress)
{
    visit(whiteImage(300, 300), [](ShotScannerWindow& scanner) {
        // Sent to the window handle at the viewport point mapped into scanner coordinates, so it
        // passes through normal event delivery.
        QTest::mouseDClick(scanner.windowHandle(), Qt::LeftButton, {},
                           scanner.picture().viewport()->mapTo(&scanner, QPoint(50, 50)));
    });
    EXPECT_EQ(state.gShotCount, 2);
}

TEST_F(ShotScannerWindowTest, TheCloseBoxEndsTheVisitAsDoneDoes)
{
    state.gAutoSave = true;
    visit(whiteImage(300, 300), [](ShotScannerWindow& scanner) {
        // 60 pixels right and down from the corner measures (1, -1).
        press(scanner, Qt::LeftButton, QPoint(60, 60));
        // The close box, not Done, ends this visit.
        scanner.close();
    });
    EXPECT_TRUE(scanner->isHidden());
    EXPECT_EQ(state.gShotCount, 1);
    EXPECT_NE(TempDir::read(dir.file("target.qrw")).find("\r\n1.000,   -1.000\r\n"), std::string::npos);
}

TEST_F(ShotScannerWindowTest, HelpStepsAdvanceAndTheScaleLastsToTheNextVisit)
{
    visit(whiteImage(100, 100), [](ShotScannerWindow& scanner) {
        // Only one help step is shown at a time; triggering a step shows the next one.
        QAction* first = scanner.findChild<QAction*>(QStringLiteral("mnuStepOne"));
        QAction* next = scanner.findChild<QAction*>(QStringLiteral("mnuStepTwo"));
        QAction* now = scanner.findChild<QAction*>(QStringLiteral("mnuStepThree"));
        EXPECT_TRUE(first->isVisible());
        EXPECT_FALSE(next->isVisible());
        first->trigger();
        EXPECT_FALSE(first->isVisible());
        EXPECT_TRUE(next->isVisible());
        next->trigger();
        // The third step stays shown after it is triggered.
        now->trigger();
        EXPECT_FALSE(next->isVisible());
        EXPECT_TRUE(now->isVisible());
        // The scale chosen here must last into the next visit.
        trigger(scanner, "mnu200");
    });
    // The next visit starts the help again at step one, yet keeps 200%.
    visit(whiteImage(100, 100), [](ShotScannerWindow& scanner) {
        EXPECT_TRUE(scanner.findChild<QAction*>(QStringLiteral("mnuStepOne"))->isVisible());
        EXPECT_FALSE(scanner.findChild<QAction*>(QStringLiteral("mnuStepThree"))->isVisible());
        EXPECT_TRUE(scanner.findChild<QAction*>(QStringLiteral("mnu200"))->isChecked());
        EXPECT_EQ(scanner.findChild<QLabel*>(QStringLiteral("lblScale"))->text(),
                  QStringLiteral("Scale = 200%"));
    });
    // Each of the three Help items triggered puts up one message box.
    EXPECT_EQ(ui.messages.size(), 3u) << "one box per Help item";
}

TEST_F(ShotScannerWindowTest, TheCursorChosenIsShownTickedAndComesBackAtTheNextVisit)
{
    visit(whiteImage(100, 100), [](ShotScannerWindow& scanner) {
        QAction* crossHair = scanner.findChild<QAction*>(QStringLiteral("mnuCrossHair"));
        ASSERT_NE(crossHair, nullptr);
        // By default the cross-hair is both ticked and in use.
        EXPECT_TRUE(crossHair->isChecked());
        EXPECT_EQ(scanner.cursor().shape(), Qt::CrossCursor);
        // Choosing this item stores cursor index 8.
        trigger(scanner, "mnuDuplex1");
    });
    EXPECT_EQ(state.gCursorIndex, 8);
    visit(whiteImage(100, 100), [](ShotScannerWindow& scanner) {
        EXPECT_TRUE(scanner.findChild<QAction*>(QStringLiteral("mnuDuplex1"))->isChecked());
        EXPECT_FALSE(scanner.findChild<QAction*>(QStringLiteral("mnuCrossHair"))->isChecked());
        // The chosen pointer is a bitmap cursor with its hot spot at the pixmap's centre.
        EXPECT_EQ(scanner.cursor().shape(), Qt::BitmapCursor);
        const QPixmap pointer = scanner.cursor().pixmap();
        EXPECT_EQ(scanner.cursor().hotSpot(), QPoint(pointer.width() / 2, pointer.height() / 2));
    });

    // An index from a damaged settings file gives the cross-hair.
    state.gCursorIndex = 20;
    visit(whiteImage(100, 100), [](ShotScannerWindow& scanner) {
        EXPECT_TRUE(scanner.findChild<QAction*>(QStringLiteral("mnuCrossHair"))->isChecked());
        EXPECT_EQ(scanner.cursor().shape(), Qt::CrossCursor);
    });
    // The out-of-range index is put back to 1, the cross-hair.
    EXPECT_EQ(state.gCursorIndex, 1);
}

// Clicks a pixel of the image wherever the picture shows it at its present zoom, scrolled
// into view; at a zoom below 1 the pixel must begin on a whole logical pixel.
void clickPixel(ShotScannerWindow& scanner, Qt::MouseButton button, QPoint pixel)
{
    // Scrolls the pixel to about 50 logical pixels from the viewport's top-left, maps the pixel's
    // top-left corner, and presses at that corner rounded up.
    ScanSurface& picture = scanner.picture();
    const double zoom = picture.zoom();
    picture.horizontalScrollBar()->setValue(static_cast<int>(pixel.x() * zoom) - 50);
    picture.verticalScrollBar()->setValue(static_cast<int>(pixel.y() * zoom) - 50);
    const PixelPoint corner =
        picture.view().toViewport({static_cast<double>(pixel.x()), static_cast<double>(pixel.y())});
    // When a pixel spans at least one logical pixel (zoom 1 or more), rounding up stays inside it.
    const QPoint at(static_cast<int>(std::ceil(corner.x)), static_cast<int>(std::ceil(corner.y)));
    ASSERT_TRUE(picture.viewport()->rect().contains(at)) << at.x() << ", " << at.y();
    // Below zoom 1 rounding can move to a later image pixel. At 0.25, a corner at 50.25 rounded to
    // 51 lands 0.75 / 0.25 = 3 pixels on, so the corner must already be whole.
    if (zoom < 1) {
        ASSERT_EQ(at.x(), corner.x);
        ASSERT_EQ(at.y(), corner.y);
    }
    QTest::mouseClick(picture.viewport(), button, {}, at);
}

// The angle delta is in eighths of a degree, so 120 is one standard notch; the event goes straight
// to the viewport.
void turnWheel(ScanSurface& picture, QPoint at, int eighthsOfDegree, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent turn(at, picture.viewport()->mapToGlobal(at), QPoint(), QPoint(0, eighthsOfDegree),
                     Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(picture.viewport(), &turn);
}

// Zoom changes what is shown, never what a click measures: the hole clicked at 1:1, at a
// quarter after Fit to Window, and after a turn of the wheel, is the same shot.
TEST_F(ShotScannerWindowTest, ZoomDoesNotChangeAClicksMeasurement)
{
    state.gAutoSave = true;
    // The hole is 1200 pixels right of and 600 below the reference: 1200 × 15 / 900 = 20 inches
    // and 600 × 15 / 900 = -10.
    const QPoint reference(400, 600);
    const QPoint hole(1600, 1200);
    visit(whiteImage(2400, 1600), [&](ShotScannerWindow& scanner) {
        ScanSurface& picture = scanner.picture();
        EXPECT_EQ(picture.zoom(), 1);
        clickPixel(scanner, Qt::RightButton, reference);
        clickPixel(scanner, Qt::LeftButton, hole);

        // Fit is expected to set a zoom below 1 and to stay fitting until the zoom changes.
        trigger(scanner, "mnuFitToWindow");
        EXPECT_TRUE(picture.fitting());
        EXPECT_LT(picture.zoom(), 1);
        // The whole page in view, touching two sides of it.
        EXPECT_EQ(picture.horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(picture.verticalScrollBar()->maximum(), 0);
        const int shownWidth = zoomedLength(2400, picture.zoom());
        const int shownHeight = zoomedLength(1600, picture.zoom());
        QApplication::processEvents(); // the scroll bars go at the next layout
        // At least one side of the page fills the viewport.
        EXPECT_TRUE(shownWidth == picture.viewport()->width() || shownHeight == picture.viewport()->height())
            << shownWidth << " x " << shownHeight;

        // The fitted zoom may lie above or below 0.25, so this steps out and then in; 20 steps
        // bound each loop.
        for (int step = 0; step < 20 && picture.zoom() > 0.25; ++step) {
            trigger(scanner, "mnuZoomOut");
        }
        for (int step = 0; step < 20 && picture.zoom() < 0.25; ++step) {
            trigger(scanner, "mnuZoomIn");
        }
        ASSERT_EQ(picture.zoom(), 0.25);
        // A zoom step ends fitting.
        EXPECT_FALSE(picture.fitting());
        clickPixel(scanner, Qt::LeftButton, hole);

        // Ctrl and the wheel over the hole: a step in, the hole staying under the pointer.
        const PixelPoint holeAt = picture.view().toViewport({1600.5, 1200.5});
        const QPoint pointer(static_cast<int>(holeAt.x), static_cast<int>(holeAt.y));
        // One notch with Ctrl is one zoom step, and the hole is kept under the pointer to within 3
        // image pixels.
        turnWheel(picture, pointer, 120, Qt::ControlModifier);
        EXPECT_EQ(picture.zoom(), zoomedIn(0.25));
        const PixelPoint under = picture.view().toImage(pointer.x(), pointer.y());
        EXPECT_NEAR(under.x, 1600.5, 3);
        EXPECT_NEAR(under.y, 1200.5, 3);
        // Three notches in halves and quarters, as a fine wheel sends them: three steps.
        for (int part = 0; part < 6; ++part) {
            turnWheel(picture, pointer, 60, Qt::ControlModifier);
        }
        // Three steps from zoomedIn(0.25) reach exactly 1.
        EXPECT_EQ(picture.zoom(), 1);
        const PixelPoint stillUnder = picture.view().toImage(pointer.x(), pointer.y());
        EXPECT_NEAR(stillUnder.x, 1600.5, 3);
        EXPECT_NEAR(stillUnder.y, 1200.5, 3);
        // Two notches: 1 → 1.5 → 2.
        turnWheel(picture, pointer, 240, Qt::ControlModifier);
        EXPECT_EQ(picture.zoom(), 2);
        clickPixel(scanner, Qt::LeftButton, hole);
        // Without Ctrl the wheel scrolls as before.
        const int scrolled = picture.verticalScrollBar()->value();
        // A negative delta without Ctrl scrolls down and leaves the zoom alone.
        turnWheel(picture, pointer, -120, Qt::NoModifier);
        EXPECT_EQ(picture.zoom(), 2);
        EXPECT_GT(picture.verticalScrollBar()->value(), scrolled);

        trigger(scanner, "mnuActualSize");
        EXPECT_EQ(picture.zoom(), 1);
        clickPixel(scanner, Qt::LeftButton, hole);
    });
    // One reference press and four hole presses, at 1, 0.25, 2 and 1.
    ASSERT_EQ(state.gShotCount, 4);
    EXPECT_DOUBLE_EQ(state.gShotX[0], 1200 * 15 / 900.0);
    EXPECT_DOUBLE_EQ(state.gShotY[0], -600 * 15 / 900.0);
    // Every later shot must equal the first exactly, not just nearly.
    for (int shot = 1; shot < 4; ++shot) {
        EXPECT_EQ(state.gShotX[shot], state.gShotX[0]) << "shot " << shot;
        EXPECT_EQ(state.gShotY[shot], state.gShotY[0]) << "shot " << shot;
    }
    EXPECT_EQ(TempDir::read(dir.file("target.qrw")),
              "From " + bitmap +
                  "\r\n20.000,  -10.000\r\n20.000,  -10.000\r\n20.000,  -10.000\r\n"
                  "20.000,  -10.000\r\n");
}

TEST_F(ShotScannerWindowTest, TheViewMenuZoomsFromTheKeyboardAndEachVisitStartsAtOneToOne)
{
    visit(whiteImage(2400, 1600), [](ShotScannerWindow& scanner) {
        ScanSurface& picture = scanner.picture();
        QAction* fit = scanner.findChild<QAction*>(QStringLiteral("mnuFitToWindow"));
        ASSERT_NE(fit, nullptr);
        EXPECT_EQ(fit->text(), QStringLiteral("Fit to Window"));
        EXPECT_EQ(scanner.findChild<QAction*>(QStringLiteral("mnuActualSize"))->text(),
                  QStringLiteral("Actual Size"));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&scanner)); // shortcuts go to the active window
        // ZoomIn takes 1 to 1.5, and Ctrl+= zooms in too, to 2. Three ZoomOuts go 2 → 1.5 → 1 →
        // 2/3.
        QTest::keySequence(&scanner, QKeySequence(QKeySequence::ZoomIn));
        EXPECT_EQ(picture.zoom(), 1.5);
        QTest::keySequence(&scanner, QKeySequence(Qt::CTRL | Qt::Key_Equal));
        EXPECT_EQ(picture.zoom(), 2);
        QTest::keySequence(&scanner, QKeySequence(QKeySequence::ZoomOut));
        QTest::keySequence(&scanner, QKeySequence(QKeySequence::ZoomOut));
        QTest::keySequence(&scanner, QKeySequence(QKeySequence::ZoomOut));
        EXPECT_EQ(picture.zoom(), 2.0 / 3);
        // The visit ends while fitting, and the next visit must not inherit that.
        fit->trigger();
    });
    visit(whiteImage(300, 200), [](ShotScannerWindow& scanner) {
        EXPECT_EQ(scanner.picture().zoom(), 1);
        EXPECT_FALSE(scanner.picture().fitting());
    });
}

TEST_F(ShotScannerWindowTest, TheResolutionLineAndTheCalibrateItemFollowTheScanAndTheShots)
{
    const auto line = [](ShotScannerWindow& scanner) {
        return scanner.findChild<QLabel*>(QStringLiteral("lblResolution"))->text().toStdString();
    };
    QAction* calibrate = nullptr;
    QImage scan600 = whiteImage(200, 200);
    // 23622 dots per metre × 0.0254 ≈ 600 dots per inch.
    scan600.setDotsPerMeterX(23622); // written into the bitmap's header
    scan600.setDotsPerMeterY(23622);
    visit(scan600, [&](ShotScannerWindow& scanner) {
        // The question appears once the visit's loop runs.
        QCoreApplication::processEvents(); // the question, once the visit's loop runs
        EXPECT_EQ(ui.questions.size(), 1U);
        calibrate = scanner.findChild<QAction*>(QStringLiteral("mnuCalibrate"));
        ASSERT_NE(calibrate, nullptr);
        EXPECT_EQ(line(scanner), "600 dpi, from the file");
        EXPECT_TRUE(scanner.findChild<QLabel*>(QStringLiteral("lblResolution"))->isVisible());
        EXPECT_TRUE(calibrate->isEnabled());
        EXPECT_EQ(calibrate->text().toStdString(), "Calibrate From the File's Resolution");
        // While shots exist, the item is disabled and its text gives the reason; clearing the
        // shots enables it again.
        press(scanner, Qt::LeftButton, {10, 10});
        EXPECT_FALSE(calibrate->isEnabled());
        EXPECT_EQ(calibrate->text().toStdString(), "Calibrate From the File's Resolution (Clear the Shots First)");
        trigger(scanner, "mnuClear");
        EXPECT_TRUE(calibrate->isEnabled());
        // Calibrating is expected to put the scale back to 100% from 400%.
        trigger(scanner, "mnu400");
        trigger(scanner, "mnuCalibrate");
        EXPECT_TRUE(scanner.findChild<QAction*>(QStringLiteral("mnu100"))->isChecked());
    });
    // The question at the open was answered No; the item then took the number for the
    // surface's 96 DPI.
    ASSERT_EQ(ui.questions.size(), 1U);
    // 900 at 15 units a pixel is 60 pixels an inch. The file says 600 dpi, ten times as many, so
    // the number offered is 900 × 10 = 9000.
    EXPECT_EQ(ui.questions[0].text,
              "This scan says 600 dpi; the magic number 900 measures it as if it were 60 dpi. Use 9000?");
    EXPECT_EQ(state.gMagicNumber, 9000);

    QImage screenShot = whiteImage(200, 200); // Qt's default density: 96 dpi
    visit(screenShot, [&](ShotScannerWindow& scanner) {
        // No density was set, so the resolution is unknown: the item stays off and no second
        // question is asked.
        EXPECT_EQ(line(scanner), "resolution unknown");
        EXPECT_FALSE(calibrate->isEnabled());
    });
    EXPECT_EQ(ui.questions.size(), 1U);
}

} // namespace
} // namespace quillrow
