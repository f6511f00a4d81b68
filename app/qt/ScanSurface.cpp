#include "app/qt/ScanSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace quillrow {

namespace {

constexpr int kWheelStepPixels = 40;
constexpr int kWheelNotch = 120;  // eighths of a degree: one notch of a common wheel
constexpr int kHalvingBand = 256; // rows of a picture halved at a time; even

// Formats that the painter reads as they are held; any other is converted where drawn.
bool paintedAsHeld(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_BGR888:
    case QImage::Format_RGB888:
    case QImage::Format_Grayscale8:
        return true;
    default:
        return false;
    }
}

// One row of a halved picture from two rows of width pixels of In bytes each, every byte
// a channel that averages on its own (colours premultiplied by their alpha). Out is In, or
// 4 from 3: the bytes of a 24-bit BGR pixel are those of a 32-bit one without its alpha.
template <int In, int Out> void averageRows(const uchar* upper, const uchar* lower, uchar* out, int width)
{
    static_assert(In == Out || (In == 3 && Out == 4));
    const auto put = [](uchar* to, const uchar* a, const uchar* b, const uchar* c, const uchar* d) {
        for (int k = 0; k < In; ++k) {
            to[k] = static_cast<uchar>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
        if constexpr (Out > In) {
            to[In] = 0xff;
        }
    };
    const int pairs = width / 2;
    for (int x = 0; x < pairs; ++x) {
        put(out, upper, upper + In, lower, lower + In);
        upper += 2 * In;
        lower += 2 * In;
        out += Out;
    }
    if (width % 2 != 0) { // the last column alone
        put(out, upper, upper, lower, lower);
    }
}

// A picture of half the width and height (rounded up), each pixel the mean of the two by
// two it covers: in grey for a grey scan, else in colour. Taken a band at a time, so that
// a scan held in a compact format (one bit or one byte a pixel) is never held converted
// whole. Averaged here rather than by Qt's smooth scaling, which takes seconds on a page
// where this takes a tenth of one. Null when memory runs out.
QImage halved(const QImage& from)
{
    const bool grey = from.format() == QImage::Format_Grayscale8 ||
                      from.format() == QImage::Format_Grayscale16 ||
                      (from.colorCount() > 0 && from.isGrayscale()); // a grey table, one bit or eight
    const QImage::Format format = grey                     ? QImage::Format_Grayscale8
                                  : from.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                           : QImage::Format_RGB32;
    const int width = (from.width() + 1) / 2;
    const int height = (from.height() + 1) / 2;
    QImage half(width, height, format);
    if (half.isNull()) {
        return {};
    }
    // Read as held where the bytes allow, else converted a band at a time.
    const bool fromBgr = from.format() == QImage::Format_BGR888 && format == QImage::Format_RGB32;
    const bool asHeld = from.format() == format || fromBgr;
    for (int top = 0; top < from.height(); top += kHalvingBand) {
        const int rows = std::min(kHalvingBand, from.height() - top);
        QImage converted;
        if (!asHeld) {
            converted = from.copy(0, top, from.width(), rows).convertToFormat(format);
            if (converted.isNull()) {
                return {};
            }
        }
        const auto line = [&](int row) {
            return asHeld ? from.constScanLine(top + row) : converted.constScanLine(row);
        };
        for (int row = 0; row < rows; row += 2) {
            const uchar* upper = line(row);
            const uchar* lower = row + 1 < rows ? line(row + 1) : upper;
            uchar* out = half.scanLine((top + row) / 2);
            if (grey) {
                averageRows<1, 1>(upper, lower, out, from.width());
            } else if (fromBgr) {
                averageRows<3, 4>(upper, lower, out, from.width());
            } else {
                averageRows<4, 4>(upper, lower, out, from.width());
            }
        }
    }
    return half;
}

// Draws the source rectangle of a picture (its pixels) onto the target (logical pixels).
void drawPart(QPainter& painter, const QRectF& target, const QImage& picture, const QRectF& source)
{
    if (paintedAsHeld(picture.format())) {
        painter.drawImage(target, picture, source);
        return;
    }
    const QRect held = source.toAlignedRect().intersected(picture.rect());
    const QImage part = picture.copy(held).convertToFormat(
        picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    painter.drawImage(target, part, source.translated(-held.topLeft()));
}

} // namespace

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
    reduced_.clear();
    zoom_ = 1;
    fitting_ = false;
    wheelTurn_ = 0;
    updateScrollBars();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

ScanView ScanSurface::view() const
{
    ScanView view;
    view.zoom = zoom_;
    view.scrollX = horizontalScrollBar()->value();
    view.scrollY = verticalScrollBar()->value();
    view.devicePixelRatio = devicePixelRatioF();
    return view;
}

void ScanSurface::zoomAt(double zoom, QPointF viewportPoint)
{
    fitting_ = false;
    const PixelPoint kept = view().toImage(viewportPoint.x(), viewportPoint.y());
    const ScanView next = ScanView::keeping(kept, viewportPoint.x(), viewportPoint.y(), zoom);
    zoom_ = next.zoom;
    updateScrollBars();
    // Near the image's edges the scroll bars stop it short; the point then moves no further
    // than to the edge.
    horizontalScrollBar()->setValue(next.scrollX);
    verticalScrollBar()->setValue(next.scrollY);
    viewport()->update();
}

void ScanSurface::setZoom(double zoom)
{
    zoomAt(zoom, QRectF(viewport()->rect()).center());
}

void ScanSurface::zoomIn()
{
    setZoom(zoomedIn(zoom_));
}

void ScanSurface::zoomOut()
{
    setZoom(zoomedOut(zoom_));
}

void ScanSurface::actualSize()
{
    setZoom(1);
}

void ScanSurface::fitToWindow()
{
    // The viewport without scroll bars, which the whole image in view needs none of.
    const QSize room = maximumViewportSize();
    zoom_ = fitZoom(image_.width(), image_.height(), room.width(), room.height());
    fitting_ = true;
    updateScrollBars();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void ScanSurface::setOverlay(Overlay overlay)
{
    overlay_ = std::move(overlay);
    viewport()->update();
}

QPointF ScanSurface::toSurfaceUnits(QPointF viewportPoint) const
{
    const PixelPoint units = imageToSurfaceUnits(view().clicked(viewportPoint.x(), viewportPoint.y()),
                                                 logicalDpiX(), logicalDpiY());
    return {units.x, units.y};
}

void ScanSurface::updateScrollBars()
{
    const QSize view = viewport()->size();
    const QSize shown(zoomedLength(image_.width(), zoom_), zoomedLength(image_.height(), zoom_));
    // Where the image fits the surface without scroll bars, neither is kept only to make
    // room for the other.
    const QSize room = maximumViewportSize();
    const bool fits = shown.width() <= room.width() && shown.height() <= room.height();
    horizontalScrollBar()->setRange(0, fits ? 0 : scrollMaximum(shown.width(), view.width()));
    verticalScrollBar()->setRange(0, fits ? 0 : scrollMaximum(shown.height(), view.height()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setPageStep(view.height());
}

void ScanSurface::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (fitting_) {
        fitToWindow();
    } else {
        updateScrollBars();
    }
}

void ScanSurface::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect exposed = event->rect();
    painter.fillRect(exposed, Qt::white);
    const ScanView shown = view();
    if (zoom_ == 1) {
        // Only the part in view is drawn: a 600-dpi scan is far larger than any screen.
        const QPoint offset(shown.scrollX, shown.scrollY);
        const QRect source = exposed.translated(offset).intersected(image_.rect());
        if (!source.isEmpty()) {
            painter.drawImage(source.translated(-offset), image_, source);
        }
    } else if (!image_.isNull()) {
        drawZoomed(painter, exposed, shown);
    }
    if (overlay_) {
        painter.save();
        overlay_(painter, shown);
        painter.restore();
    }
}

void ScanSurface::drawZoomed(QPainter& painter, const QRect& exposed, const ScanView& shown)
{
    // The image pixels that the exposed part touches, and where they go.
    const PixelPoint first = shown.toImage(exposed.left(), exposed.top());
    const PixelPoint last = shown.toImage(exposed.right() + 1, exposed.bottom() + 1);
    const QRect source =
        QRect(QPoint(static_cast<int>(std::floor(first.x)), static_cast<int>(std::floor(first.y))),
              QPoint(static_cast<int>(std::ceil(last.x)) - 1, static_cast<int>(std::ceil(last.y)) - 1))
            .intersected(image_.rect());
    if (source.isEmpty()) {
        return;
    }
    const PixelPoint corner =
        shown.toViewport({static_cast<double>(source.left()), static_cast<double>(source.top())});
    const QRectF target(corner.x, corner.y, source.width() * zoom_, source.height() * zoom_);
    if (zoom_ > 1) {
        // Each pixel a sharp square, to click on as it is.
        drawPart(painter, target, image_, QRectF(source));
        return;
    }
    // Smooth from the halved copy nearest above the zoom: at most two to one, where a
    // straight filter still takes in every pixel.
    const int halvings = static_cast<int>(std::floor(std::log2(1 / zoom_) + 1e-9));
    const QImage& picture = halvings > 0 ? reducedBy(halvings) : image_;
    const double across = static_cast<double>(picture.width()) / image_.width();
    const double down = static_cast<double>(picture.height()) / image_.height();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawPart(
        painter, target, picture,
        QRectF(source.left() * across, source.top() * down, source.width() * across, source.height() * down));
}

const QImage& ScanSurface::reducedBy(int halvings)
{
    while (static_cast<int>(reduced_.size()) < halvings) {
        const QImage& from = reduced_.empty() ? image_ : reduced_.back();
        QImage half = halved(from);
        if (half.isNull()) {
            break; // out of memory: the largest copy made serves, unsmoothed below it
        }
        reduced_.push_back(std::move(half));
    }
    return reduced_.empty() ? image_ : reduced_[std::min(halvings, static_cast<int>(reduced_.size())) - 1];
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

void ScanSurface::wheelEvent(QWheelEvent* event)
{
    if (!event->modifiers().testFlag(Qt::ControlModifier)) {
        wheelTurn_ = 0;
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    // A fine-turning wheel or a touch pad sends parts of a notch: a step each whole notch.
    const long long turned = static_cast<long long>(wheelTurn_) + event->angleDelta().y();
    const long long most = static_cast<long long>(kWheelNotch) * static_cast<long long>(zoomSteps().size());
    wheelTurn_ = static_cast<int>(std::clamp(turned, -most, most));
    double zoom = zoom_;
    for (; wheelTurn_ >= kWheelNotch; wheelTurn_ -= kWheelNotch) {
        zoom = zoomedIn(zoom);
    }
    for (; wheelTurn_ <= -kWheelNotch; wheelTurn_ += kWheelNotch) {
        zoom = zoomedOut(zoom);
    }
    if (zoom != zoom_) {
        zoomAt(zoom, event->position());
    }
}

} // namespace quillrow
