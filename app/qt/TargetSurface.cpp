#include "app/qt/TargetSurface.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include "view/Units.h"
#include "view/WindowLayout.h"

namespace quillrow {

TargetSurface::TargetSurface(QWidget* parent) : QFrame(parent), canvas_(0, 0, QSize())
{
    setObjectName("picTarget");
    // The classic sunken picture-box border.
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setLineWidth(kSurfaceFramePixels);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A command may open a message box half way; its event loop must show what is drawn so far.
    canvas_.setChangeListener([this] { update(); });
}

void TargetSurface::setDisplayGeometry(double left, double top, double width, double height)
{
    outerSize_ = QSizeF(width, height);
    const double dpiX = logicalDpiX();
    const double dpiY = logicalDpiY();
    setGeometry(displayUnitsToWholePixels(left, dpiX), displayUnitsToWholePixels(top, dpiY),
                displayUnitsToWholePixels(width, dpiX), displayUnitsToWholePixels(height, dpiY));
    // The size in pixels may be unchanged while the scale is not, so no resize event follows.
    fitCanvas();
}

void TargetSurface::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const double dpiX = logicalDpiX();
    const double dpiY = logicalDpiY();
    // Someone other than setDisplayGeometry sized the surface: the scale follows the pixels.
    if (displayUnitsToWholePixels(outerSize_.width(), dpiX) != width() ||
        displayUnitsToWholePixels(outerSize_.height(), dpiY) != height()) {
        outerSize_ = QSizeF(pixelsToDisplayUnits(width(), dpiX), pixelsToDisplayUnits(height(), dpiY));
    }
    fitCanvas();
}

void TargetSurface::fitCanvas()
{
    // At the screen's device pixels, so that a screen of two device pixels per logical
    // pixel shows a picture twice as fine rather than one scaled up.
    canvas_.resize(outerSize_.width() - kSurfaceScaleMargin, outerSize_.height() - kSurfaceScaleMargin,
                   contentsRect().size(), devicePixelRatioF());
    update();
}

bool TargetSurface::event(QEvent* event)
{
    // Moved to a screen of another device pixel ratio: the picture follows as it follows
    // a resize.
    if (event->type() == QEvent::ScreenChangeInternal) {
        fitCanvas();
    }
    return QFrame::event(event);
}

void TargetSurface::paintEvent(QPaintEvent* event)
{
    // However the ratio changed, the picture is never shown at another one.
    if (canvas_.pixelRatio() != devicePixelRatioF()) {
        fitCanvas();
    }
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.drawImage(contentsRect().topLeft(), canvas_.image());
    }
    QFrame::paintEvent(event);
}

void TargetSurface::mousePressEvent(QMouseEvent* event)
{
    const std::optional<MouseButton> button = presses_.pressed(*event);
    if (!button) {
        QFrame::mousePressEvent(event);
        return;
    }
    event->accept();
    // Logical pixels, as the picture is drawn; the inverse of the drawing's own mapping.
    const QPointF at = canvas_.toDisplayUnits(event->position() - QPointF(contentsRect().topLeft()));
    emit pressed(at.x(), at.y(), *button);
}

void TargetSurface::mouseReleaseEvent(QMouseEvent* event)
{
    presses_.released();
    QFrame::mouseReleaseEvent(event);
}

void TargetSurface::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

} // namespace quillrow
