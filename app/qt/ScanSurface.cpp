#include "app/qt/ScanSurface.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "view/Units.h"

namespace quillrow {

namespace {
constexpr int kWheelStepPixels = 40;
}

ScanSurface::ScanSurface(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("picPicture"));
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setSingleStep(kWheelStepPixels);
    verticalScrollBar()->setSingleStep(kWheelStepPixels);
}

void ScanSurface::setImage(QImage image)
{
    image_ = std::move(image);
    updateScrollBars();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

QPointF ScanSurface::toSurfaceUnits(QPointF viewportPoint) const
{
    const QPointF imagePoint =
        viewportPoint + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    return {pixelsToDisplayUnits(imagePoint.x(), logicalDpiX()),
            pixelsToDisplayUnits(imagePoint.y(), logicalDpiY())};
}

void ScanSurface::updateScrollBars()
{
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, image_.width() - view.width()));
    verticalScrollBar()->setRange(0, std::max(0, image_.height() - view.height()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setPageStep(view.height());
}

void ScanSurface::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ScanSurface::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect exposed = event->rect();
    painter.fillRect(exposed, Qt::white);
    // Only the part in view is drawn: a 600-dpi scan is far larger than any screen.
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRect source = exposed.translated(offset).intersected(image_.rect());
    if (!source.isEmpty()) {
        painter.drawImage(source.translated(-offset), image_, source);
    }
}

void ScanSurface::mousePressEvent(QMouseEvent* event)
{
    const std::optional<MouseButton> button = presses_.pressed(*event);
    if (!button) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    event->accept();
    const QPointF at = toSurfaceUnits(event->position());
    emit pressed(at.x(), at.y(), *button);
}

void ScanSurface::mouseReleaseEvent(QMouseEvent* event)
{
    presses_.released();
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void ScanSurface::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

} // namespace quillrow
