#include "view/qt/ImageCanvas.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImageWriter>
#include <QLineF>
#include <QPainter>
#include <QPen>

#include "files/AtomicFile.h"

namespace quillrow {

namespace {

// Shapes whose pixel extent stays within this distance of the image go to QPainter;
// bigger ones are drawn here, because the rasteriser's fixed-point arithmetic cannot be
// trusted with coordinates far beyond the image.
constexpr double kPainterLimit = 100000;

QColor toQColor(Rgb color)
{
    return QColor(color.red, color.green, color.blue);
}

bool finite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Clips the segment to the rectangle [left, right] x [top, bottom] (Liang-Barsky).
// False when nothing of it lies inside.
bool clipSegment(double& x1, double& y1, double& x2, double& y2, double left, double top, double right,
                 double bottom)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    if (!finite({dx, dy})) {
        return false;
    }
    double t0 = 0;
    double t1 = 1;
    const auto edge = [&](double p, double q) {
        if (p == 0) {
            return q >= 0;
        }
        const double r = q / p;
        if (p < 0) {
            if (r > t1) {
                return false;
            }
            t0 = std::max(t0, r);
        } else {
            if (r < t0) {
                return false;
            }
            t1 = std::min(t1, r);
        }
        return true;
    };
    if (!edge(-dx, x1 - left) || !edge(dx, right - x1) || !edge(-dy, y1 - top) || !edge(dy, bottom - y1)) {
        return false;
    }
    const double startX = x1;
    const double startY = y1;
    x1 = startX + t0 * dx;
    y1 = startY + t0 * dy;
    x2 = startX + t1 * dx;
    y2 = startY + t1 * dy;
    return true;
}

// Half the width of an ellipse with radii a, b at the vertical distance dy from its
// centre, or a negative number when the row misses it. (1 - t)(1 + t) keeps precision
// near the top and bottom of very large ellipses.
double halfSpan(double a, double b, double dy)
{
    if (a <= 0 || b <= 0) {
        return -1;
    }
    const double t = std::abs(dy) / b;
    if (t > 1) {
        return -1;
    }
    return a * std::sqrt((1 - t) * (1 + t));
}

} // namespace

ImageCanvas::ImageCanvas(double scaleWidth, double scaleHeight, QSize pixelSize)
    : scaleWidth_(scaleWidth), scaleHeight_(scaleHeight)
{
    if (!pixelSize.isEmpty()) {
        image_ = QImage(pixelSize, QImage::Format_RGB32);
        image_.fill(Qt::white);
    }
}

void ImageCanvas::resize(double scaleWidth, double scaleHeight, QSize pixelSize)
{
    scaleWidth_ = scaleWidth;
    scaleHeight_ = scaleHeight;
    if (pixelSize == image_.size()) {
        return;
    }
    QImage resized;
    if (!pixelSize.isEmpty()) {
        resized = QImage(pixelSize, QImage::Format_RGB32);
        resized.fill(Qt::white);
        if (!image_.isNull()) {
            QPainter painter(&resized);
            painter.drawImage(0, 0, image_);
        }
    }
    image_ = resized;
    notifyChanged();
}

bool ImageCanvas::saveBmp(const std::string& path, std::string& error) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "BMP");
    if (!writer.write(image_)) {
        error = "Cannot save " + path + ": " + writer.errorString().toStdString();
        return false;
    }
    return replaceFile(path, bytes.toStdString(), error);
}

void ImageCanvas::clear()
{
    image_.fill(Qt::white);
    notifyChanged();
}

void ImageCanvas::notifyChanged() const
{
    if (changed_) {
        changed_();
    }
}

bool ImageCanvas::canDraw() const
{
    return !image_.isNull() && scaleWidth_ > 0 && scaleHeight_ > 0;
}

double ImageCanvas::toPixelX(double x) const
{
    return x * image_.width() / scaleWidth_;
}

double ImageCanvas::toPixelY(double y) const
{
    return y * image_.height() / scaleHeight_;
}

QPointF ImageCanvas::toDisplayUnits(QPointF pixel) const
{
    if (image_.isNull()) {
        return {};
    }
    return {pixel.x() * scaleWidth_ / image_.width(), pixel.y() * scaleHeight_ / image_.height()};
}

int ImageCanvas::penWidth() const
{
    return std::max(1, lineWidth());
}

void ImageCanvas::preparePainter(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(toQColor(drawColor()), penWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (fillStyle() == FillStyle::Solid) {
        painter.setBrush(toQColor(fillColor()));
    } else {
        painter.setBrush(Qt::NoBrush);
    }
}

void ImageCanvas::line(double x1, double y1, double x2, double y2)
{
    if (!canDraw()) {
        return;
    }
    double px1 = toPixelX(x1);
    double py1 = toPixelY(y1);
    double px2 = toPixelX(x2);
    double py2 = toPixelY(y2);
    if (!finite({px1, py1, px2, py2})) {
        return;
    }
    // Only the part near the image is drawn, so QPainter never sees far-away coordinates.
    const double margin = penWidth() + 2;
    if (!clipSegment(px1, py1, px2, py2, -margin, -margin, image_.width() + margin,
                     image_.height() + margin)) {
        return;
    }
    {
        QPainter painter(&image_);
        preparePainter(painter);
        painter.drawLine(QLineF(px1, py1, px2, py2));
    }
    notifyChanged();
}

void ImageCanvas::circle(double cx, double cy, double radius)
{
    if (!canDraw() || !(radius >= 0)) {
        return;
    }
    const double px = toPixelX(cx);
    const double py = toPixelY(cy);
    const double rx = toPixelX(radius);
    const double ry = toPixelY(radius);
    if (!finite({px, py, rx, ry})) {
        return;
    }
    const double margin = penWidth() / 2.0 + 2;
    const double left = px - rx - margin;
    const double right = px + rx + margin;
    const double top = py - ry - margin;
    const double bottom = py + ry + margin;
    if (right < 0 || bottom < 0 || left > image_.width() || top > image_.height()) {
        return;
    }
    if (left < -kPainterLimit || top < -kPainterLimit || right > image_.width() + kPainterLimit ||
        bottom > image_.height() + kPainterLimit) {
        circleBySpans(px, py, rx, ry);
    } else {
        QPainter painter(&image_);
        preparePainter(painter);
        painter.drawEllipse(QPointF(px, py), rx, ry);
    }
    notifyChanged();
}

// Draws a very large circle (pixels) row by row, touching only the image's own pixels:
// the fill, then the outline as the ring one pen width wide around the radius.
void ImageCanvas::circleBySpans(double cx, double cy, double rx, double ry)
{
    const int width = image_.width();
    const auto paintSpan = [&](int row, double from, double to, QRgb colour) {
        // Pixels whose centres lie within [from, to].
        const double first = std::max(0.0, std::ceil(from - 0.5));
        const double last = std::min(width - 1.0, std::floor(to - 0.5));
        if (first > last) {
            return;
        }
        auto* pixels = reinterpret_cast<QRgb*>(image_.scanLine(row));
        for (auto x = static_cast<int>(first); x <= static_cast<int>(last); ++x) {
            pixels[x] = colour;
        }
    };
    const QRgb fill = toQColor(fillColor()).rgb();
    const QRgb pen = toQColor(drawColor()).rgb();
    const double halfPen = penWidth() / 2.0;

    for (int row = 0; row < image_.height(); ++row) {
        const double dy = row + 0.5 - cy;
        if (fillStyle() == FillStyle::Solid) {
            const double half = halfSpan(rx, ry, dy);
            if (half >= 0) {
                paintSpan(row, cx - half, cx + half, fill);
            }
        }
        const double outer = halfSpan(rx + halfPen, ry + halfPen, dy);
        if (outer < 0) {
            continue;
        }
        const double inner = halfSpan(rx - halfPen, ry - halfPen, dy);
        if (inner < 0) {
            paintSpan(row, cx - outer, cx + outer, pen);
        } else {
            paintSpan(row, cx - outer, cx - inner, pen);
            paintSpan(row, cx + inner, cx + outer, pen);
        }
    }
}

} // namespace quillrow
