#pragma once

#include <functional>
#include <vector>

#include <QAbstractScrollArea>
#include <QImage>

#include "app/MouseButton.h"
#include "app/qt/MousePresses.h"
#include "scanner/ScanView.h"

class QPainter;

namespace quillrow {

// The Shot Scanner's picture surface picPicture: shows a scanned image from its top-left
// corner at a zoom (one image pixel to one logical pixel at 1:1), with scroll bars when the
// shown image is larger than the surface. Presses are reported in surface units: display
// units measured from the image's top-left corner at 1:1, whatever the zoom and whatever
// part of the image is in view, so a measurement never depends on the window's size, the
// scrolling or the zoom.
class ScanSurface : public QAbstractScrollArea {
    Q_OBJECT

public:
    // Draws over the scan after the image, with the painter on the viewport (logical
    // pixels) and the view that places image pixels on it (ScanView::toViewport).
    using Overlay = std::function<void(QPainter& painter, const ScanView& view)>;

    explicit ScanSurface(QWidget* parent = nullptr);

    // Shows an image at 1:1, scrolled to its top-left corner.
    void setImage(QImage image);
    const QImage& image() const { return image_; }

    // The zoom and scrolling in force, on this screen.
    ScanView view() const;
    double zoom() const { return zoom_; }

    // Zoom to a factor (limited to kMinZoom..kMaxZoom), keeping the image point at a
    // viewport point (logical pixels) where it is, or the one at the viewport's centre.
    void zoomAt(double zoom, QPointF viewportPoint);
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    void actualSize();
    // The whole image in view, as large as it fits; kept so as the surface is resized until
    // the zoom is changed otherwise.
    void fitToWindow();
    bool fitting() const { return fitting_; }

    void setOverlay(Overlay overlay);

    // The surface units of a point of the viewport (logical pixels).
    QPointF toSurfaceUnits(QPointF viewportPoint) const;

signals:
    void pressed(double x, double y, quillrow::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void updateScrollBars();
    void drawZoomed(QPainter& painter, const QRect& exposed, const ScanView& view);
    const QImage& reducedBy(int halvings);

    QImage image_;
    // The image halved once, twice, ... as far as the zoom has called for: drawn smoothly
    // from the nearest one at or above the zoom, so a zoomed-out page is not speckled.
    std::vector<QImage> reduced_;
    double zoom_ = 1;
    bool fitting_ = false;
    int wheelTurn_ = 0; // eighths of a degree of the wheel turned with Ctrl, not yet a step
    Overlay overlay_;
    MousePresses presses_;
};

} // namespace quillrow
