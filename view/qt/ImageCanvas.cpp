#include "view/qt/ImageCanvas.h"

#include <algorithm>

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QPainter>

#include "files/AtomicFile.h"

namespace quillrow {

namespace {

constexpr uint32_t kBackground = packPixel(kWhite);
// Drawing without looking at the picture carries it out after this many shapes, so what
// waits never grows without bound.
constexpr std::size_t kMostPendingShapes = 1 << 14;
// Runs are written out in batches of about this many.
constexpr std::size_t kMostPendingSpans = 1 << 16;

} // namespace

ImageCanvas::ImageCanvas(double scaleWidth, double scaleHeight, QSize pixelSize)
    : scaleWidth_(scaleWidth), scaleHeight_(scaleHeight)
{
    if (!pixelSize.isEmpty()) {
        image_ = QImage(pixelSize, QImage::Format_RGB32);
        image_.fill(Qt::white);
    }
}

const QImage& ImageCanvas::image() const
{
    flush();
    return image_;
}

void ImageCanvas::flush() const
{
    if (image_.isNull() || (!clearPending_ && pending_.empty())) {
        return;
    }
    const PixelBlock block{reinterpret_cast<uint32_t*>(image_.bits()), image_.width(), image_.height(),
                           image_.bytesPerLine() / 4};
    const auto write = [&] {
        spans_.writeTo(block, clearPending_ ? &kBackground : nullptr);
        clearPending_ = false;
    };
    spans_.reset(image_.width(), image_.height());
    for (const Shape& s : pending_) {
        if (s.isLine) {
            rasterLine(spans_, s.a, s.b, s.c, s.d, s.penWidth, s.pen);
        } else {
            rasterEllipse(spans_, s.a, s.b, s.c, s.d, s.penWidth, s.pen, s.fill ? &*s.fill : nullptr);
        }
        if (spans_.count() >= kMostPendingSpans) {
            write();
        }
    }
    pending_.clear();
    write();
}

void ImageCanvas::record(const Shape& shape)
{
    pending_.push_back(shape);
    if (pending_.size() >= kMostPendingShapes) {
        flush();
    }
    notifyChanged();
}

void ImageCanvas::resize(double scaleWidth, double scaleHeight, QSize pixelSize)
{
    scaleWidth_ = scaleWidth;
    scaleHeight_ = scaleHeight;
    if (pixelSize == image_.size()) {
        return;
    }
    flush();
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
    if (!writer.write(image())) {
        error = "Cannot save " + path + ": " + writer.errorString().toStdString();
        return false;
    }
    return replaceFile(path, bytes.toStdString(), error);
}

void ImageCanvas::clear()
{
    pending_.clear();
    clearPending_ = !image_.isNull();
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

void ImageCanvas::line(double x1, double y1, double x2, double y2)
{
    if (!canDraw()) {
        return;
    }
    record({true, toPixelX(x1), toPixelY(y1), toPixelX(x2), toPixelY(y2), penWidth(), packPixel(drawColor()),
            std::nullopt});
}

void ImageCanvas::circle(double cx, double cy, double radius)
{
    if (!canDraw() || !(radius >= 0)) {
        return;
    }
    std::optional<uint32_t> fill;
    if (fillStyle() == FillStyle::Solid) {
        fill = packPixel(fillColor());
    }
    record({false, toPixelX(cx), toPixelY(cy), toPixelX(radius), toPixelY(radius), penWidth(),
            packPixel(drawColor()), fill});
}

} // namespace quillrow
