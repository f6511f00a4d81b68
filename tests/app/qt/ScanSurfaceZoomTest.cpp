// The Shot Scanner's picture at a zoom: each format a scan arrives in is drawn in its
// place at every zoom, thin printed lines stay visible zoomed out, and what is drawn over
// the scan in image pixels lands on the pixels it names.

#include <QApplication>
#include <QPainter>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/qt/ScanSurface.h"
#include "scanner/ScanView.h"

namespace quillrow {
namespace {

// 801 x 799 white (odd, so halving leaves a column and a row alone) with a black square
// from (200, 200) to (600, 600), in a format.
QImage squareOn(QImage::Format format)
{
    QImage image(801, 799, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(200, 200, 400, 400, Qt::black);
    return image.convertToFormat(format, Qt::ThresholdDither);
}

// The grey level shown at a logical point of the surface's viewport, at any device pixel ratio.
int greyAt(const QImage& shown, double x, double y)
{
    const double ratio = shown.devicePixelRatio();
    return qGray(shown.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio)));
}

TEST(ScanSurfaceZoom, EveryFormatIsDrawnInItsPlaceAtEveryZoom)
{
    const QImage::Format formats[] = {QImage::Format_RGB32,      QImage::Format_BGR888,
                                      QImage::Format_Grayscale8, QImage::Format_Indexed8,
                                      QImage::Format_Mono,       QImage::Format_ARGB32};
    const double zooms[] = {kMinZoom, 0.25, 0.4, 0.75, 1, 1.5, 4, kMaxZoom};
    ScanSurface surface;
    surface.resize(420, 380);
    for (const QImage::Format format : formats) {
        surface.setImage(squareOn(format));
        for (const double zoom : zooms) {
            surface.setZoom(zoom);
            // The square's top-left corner 60 logical pixels in, where the scrolling allows.
            surface.horizontalScrollBar()->setValue(static_cast<int>(200 * zoom) - 60);
            surface.verticalScrollBar()->setValue(static_cast<int>(200 * zoom) - 60);
            const QImage shown = surface.viewport()->grab().toImage();
            const PixelPoint corner = surface.view().toViewport({200, 200});
            const double inside = std::min(6.0, 200 * zoom);
            const std::string where = "format " + std::to_string(format) + " zoom " + std::to_string(zoom);
            EXPECT_LT(greyAt(shown, corner.x + inside, corner.y + inside), 40) << where;
            if (corner.x >= 6) {
                EXPECT_GT(greyAt(shown, corner.x - 6, corner.y + inside), 215) << where;
                EXPECT_GT(greyAt(shown, corner.x + inside, corner.y - 6), 215) << where;
            }
            // Beyond the image's right edge, when in view: the surface's white.
            const PixelPoint beyond = surface.view().toViewport({801, 799});
            if (beyond.x + 3 < surface.viewport()->width() && beyond.y + 3 < surface.viewport()->height()) {
                EXPECT_EQ(greyAt(shown, beyond.x + 2, beyond.y + 2), 255) << where;
            }
        }
    }
}

// A printed ring one pixel wide on a 600-dpi scan must not vanish when the page is shown
// whole: one black column in four shows as a light grey, not as white or as stray black.
TEST(ScanSurfaceZoom, ThinLinesStayVisibleZoomedOut)
{
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_Mono, QImage::Format_Grayscale8}) {
        QImage lines(1024, 1024, QImage::Format_RGB32);
        lines.fill(Qt::white);
        for (int x = 3; x < lines.width(); x += 4) {
            QPainter(&lines).fillRect(x, 0, 1, lines.height(), Qt::black);
        }
        ScanSurface surface;
        surface.resize(300, 300);
        surface.setImage(lines.convertToFormat(format, Qt::ThresholdDither));
        for (const double zoom : {0.25, 0.125, 0.2}) {
            surface.setZoom(zoom);
            const QImage shown = surface.viewport()->grab().toImage();
            for (const double x : {20.0, 21.0, 22.0, 63.0}) {
                EXPECT_NEAR(greyAt(shown, x + 0.5, 50.5), 191, 20)
                    << "format " << format << " zoom " << zoom << " x " << x;
            }
        }
    }
}

TEST(ScanSurfaceZoom, FitToWindowFollowsTheSurfacesSizeUntilTheZoomChanges)
{
    ScanSurface surface;
    surface.resize(400, 300);
    surface.show(); // a hidden widget hears of a new size only when shown
    surface.setImage(squareOn(QImage::Format_RGB32));
    surface.fitToWindow();
    const double fitted = surface.zoom();
    EXPECT_LT(fitted, 0.5);
    surface.resize(800, 600);
    EXPECT_GT(surface.zoom(), fitted);
    EXPECT_TRUE(surface.fitting());
    surface.zoomIn();
    EXPECT_FALSE(surface.fitting());
    const double zoomed = surface.zoom();
    surface.resize(400, 300);
    EXPECT_EQ(surface.zoom(), zoomed);
    // A new picture comes at 1:1.
    surface.fitToWindow();
    surface.setImage(squareOn(QImage::Format_RGB32));
    EXPECT_EQ(surface.zoom(), 1);
    EXPECT_FALSE(surface.fitting());
}

// What is drawn over the scan names image pixels; the view puts them on the screen at the
// zoom and scrolling in force.
TEST(ScanSurfaceZoom, AnOverlayDrawsInImagePixels)
{
    ScanSurface surface;
    surface.resize(400, 400);
    surface.setImage(squareOn(QImage::Format_RGB32));
    surface.setOverlay([](QPainter& painter, const ScanView& view) {
        // A red mark over image pixels (100, 700) to (110, 710).
        const PixelPoint from = view.toViewport({100, 700});
        const PixelPoint to = view.toViewport({110, 710});
        painter.fillRect(QRectF(QPointF(from.x, from.y), QPointF(to.x, to.y)), Qt::red);
    });
    for (const double zoom : {0.25, 1.0, 4.0}) {
        surface.setZoom(zoom);
        surface.horizontalScrollBar()->setValue(static_cast<int>(100 * zoom) - 20);
        surface.verticalScrollBar()->setValue(static_cast<int>(700 * zoom) - 20);
        const QImage shown = surface.viewport()->grab().toImage();
        const PixelPoint mark = surface.view().toViewport({105, 705});
        const double ratio = shown.devicePixelRatio();
        EXPECT_EQ(shown.pixel(static_cast<int>(mark.x * ratio), static_cast<int>(mark.y * ratio)),
                  qRgb(255, 0, 0))
            << "zoom " << zoom;
        // Just left of the mark: the paper.
        const PixelPoint left = surface.view().toViewport({100, 700});
        EXPECT_EQ(greyAt(shown, left.x - 5, left.y + 2), 255) << "zoom " << zoom;
    }
}

} // namespace
} // namespace quillrow
