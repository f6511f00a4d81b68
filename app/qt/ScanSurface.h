#pragma once

#include <QAbstractScrollArea>
#include <QImage>

#include "app/MouseButton.h"
#include "app/qt/MousePresses.h"

namespace quillrow {

// The Shot Scanner's picture surface picPicture: shows a scanned image unscaled, one
// image pixel to one logical pixel, from its top-left corner, with scroll bars when the
// image is larger than the surface. Presses are reported in surface units: display units
// measured from the image's top-left corner, whatever part of it is in view, so a
// measurement never depends on the window's size or the scrolling.
class ScanSurface : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit ScanSurface(QWidget* parent = nullptr);

    // Shows an image, scrolled to its top-left corner.
    void setImage(QImage image);
    const QImage& image() const { return image_; }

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

private:
    void updateScrollBars();

    QImage image_;
    MousePresses presses_;
};

} // namespace quillrow
