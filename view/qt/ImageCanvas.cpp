#include "view/qt/ImageCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QPainter>

#include "files/AtomicFile.h"
#include "view/BitmapExport.h"

namespace quillrow {

namespace {

constexpr uint32_t kBackground = packPixel(kWhite);
// Drawing without looking at the picture carries it out after this many shapes, so what
// waits never grows without bound.
constexpr std::size_t kMostPendingShapes = 1 << 14;
// Runs are written out in batches of about this many.
constexpr std::size_t kMostPendingSpans = 1 << 16;

double validRatio(double ratio)
{
    return std::isfinite(ratio) && ratio > 0 ? ratio : 1.0;
}

// Device pixels for a length in logical pixels; a whole number of them when the ratio is
// whole, and enough to cover the length when it is not.
int devicePixels(int logical, double ratio)
{
    return static_cast<int>(std::ceil(logical * ratio - 1e-9));
}

// A white image of the logical size at the ratio; null when the size is empty.
QImage blankImage(QSize logical, double ratio)
{
    if (logical.isEmpty()) {
        return {};
    }
    QImage image(devicePixels(logical.width(), ratio), devicePixels(logical.height(), ratio),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace

ImageCanvas::ImageCanvas(double scaleWidth, double scaleHeight, QSize pixelSize, double pixelRatio)
    : scaleWidth_(scaleWidth), scaleHeight_(scaleHeight), pixelSize_(pixelSize),
      ratio_(validRatio(pixelRatio))
{
    image_ = blankImage(pixelSize_, ratio_);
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

void ImageCanvas::resize(double scaleWidth, double scaleHeight, QSize pixelSize, double pixelRatio)
{
    scaleWidth_ = scaleWidth;
    scaleHeight_ = scaleHeight;
    const double ratio = validRatio(pixelRatio);
    if (pixelSize == pixelSize_ && ratio == ratio_) {
        return;
    }
    flush();
    QImage resized = blankImage(pixelSize, ratio);
    if (!resized.isNull() && !image_.isNull()) {
        if (ratio == ratio_) {
            // Pixel for pixel.
            const int columns = std::min(resized.width(), image_.width());
            for (int y = 0; y < std::min(resized.height(), image_.height()); ++y) {
                std::memcpy(resized.scanLine(y), image_.constScanLine(y), static_cast<size_t>(columns) * 4);
            }
        } else {
            // Both carry their ratio: the old picture lands at the same logical place.
            QPainter painter(&resized);
            painter.drawImage(QPointF(0, 0), image_);
        }
    }
    image_ = resized;
    pixelSize_ = pixelSize;
    ratio_ = ratio;
    notifyChanged();
}

Outcome<> ImageCanvas::saveBmp(const std::string& path) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The resolution it is drawn at, so that it prints at the size of the target drawn.
    QImage picture = image();
    picture.setDotsPerMeterX(pixelsPerMetre(pixelSize_.width() * ratio_, scaleWidth_));
    picture.setDotsPerMeterY(pixelsPerMetre(pixelSize_.height() * ratio_, scaleHeight_));
    QImageWriter writer(&buffer, "BMP");
    if (!writer.write(picture)) {
        return cannotSave(path, writer.errorString().toStdString());
    }
    return replaceFile(path, bytes.toStdString());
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

// Device pixels: display units to logical pixels, then by the ratio.
double ImageCanvas::toPixelX(double x) const
{
    return x * pixelSize_.width() / scaleWidth_ * ratio_;
}

double ImageCanvas::toPixelY(double y) const
{
    return y * pixelSize_.height() / scaleHeight_ * ratio_;
}

QPointF ImageCanvas::toDisplayUnits(QPointF pixel) const
{
    if (image_.isNull()) {
        return {};
    }
    return {pixel.x() * scaleWidth_ / pixelSize_.width(), pixel.y() * scaleHeight_ / pixelSize_.height()};
}

// Whole device pixels, so that lines stay sharp at ratios such as 1.25 and 1.5.
int ImageCanvas::penWidth() const
{
    const double device = std::round(lineWidth() * ratio_);
    return device >= 1 ? static_cast<int>(std::min(device, 1e6)) : 1;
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
