#pragma once

#include <QFrame>
#include <QSizeF>

#include "app/MouseButton.h"
#include "app/qt/MousePresses.h"
#include "view/qt/ImageCanvas.h"

namespace quillrow {

// The main window's target surface picTarget: shows the retained picture of its canvas
// inside a thin sunken frame, repainting whenever the canvas changes. The canvas covers the inner area in
// the screen's device pixels; its coordinate scale is the surface's outer size in display units less
// the scale margin.
class TargetSurface : public QFrame {
    Q_OBJECT

public:
    explicit TargetSurface(QWidget* parent = nullptr);

    ImageCanvas& canvas() { return canvas_; }
    const ImageCanvas& canvas() const { return canvas_; }

    // Places the surface in its parent, display units; the scale follows the exact size
    // given rather than its rounding to whole pixels.
    void setDisplayGeometry(double left, double top, double width, double height);

signals:
    // A mouse button pressed at (x, y) of the canvas, display units: the very point that
    // drawing puts under the mouse. Left, middle and right buttons only.
    void pressed(double x, double y, quillrow::MouseButton button);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void fitCanvas();

    ImageCanvas canvas_;
    QSizeF outerSize_; // display units
    MousePresses presses_;
};

} // namespace quillrow
