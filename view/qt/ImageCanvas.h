#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QPointF>
#include <QSize>

#include "core/Outcome.h"
#include "view/Canvas.h"
#include "view/PixelRaster.h"

namespace quillrow {

// A canvas that keeps its picture in an image with a white background. Its coordinate
// scale (display units) and its pixel size are independent: drawing maps one onto the
// other. The pixel size is given in logical pixels with a device pixel ratio: the image
// holds that many device pixels (rounded up) and carries the ratio, so a screen of two
// device pixels per logical pixel gets a picture twice as fine at the same size, and a
// line width of n pixels is n logical pixels, rounded to whole device pixels. Drawing is not antialiased, so
// every pixel holds exactly a colour that was drawn; which pixels a shape takes is set out in
// view/PixelRaster.h. Clearing and drawing are recorded and carried out when the image is next looked at:
// what a clear covers is never drawn, and each row of the image is written once, however many shapes cross
// it.
class ImageCanvas : public Canvas {
public:
    // A ratio that is not a finite number above 0 counts as 1.
    ImageCanvas(double scaleWidth, double scaleHeight, QSize pixelSize, double pixelRatio = 1);

    // Takes a new coordinate scale, pixel size and ratio. The picture stays where it was in
    // logical pixels, anchored at the top left (redrawn at the new ratio when that
    // changed); area that the image gains is white.
    void resize(double scaleWidth, double scaleHeight, QSize pixelSize, double pixelRatio = 1);

    // The picture, with everything drawn so far written into it; its device pixel ratio
    // is the canvas's.
    const QImage& image() const;
    // Logical pixels, as given to the constructor or resize.
    QSize pixelSize() const { return pixelSize_; }
    double pixelRatio() const { return ratio_; }

    // The display-unit point drawn at this point of the picture (logical pixels from its
    // top left, fractions allowed): the exact inverse of the mapping that drawing uses.
    QPointF toDisplayUnits(QPointF pixel) const;

    // Writes the picture as a 24-bit Windows bitmap through the atomic writer (replaceFile),
    // stating the resolution it is drawn at (pixelsPerMetre of its device pixels over the
    // coordinate scale, X and Y apart):
    // path is replaced only once the new file is complete, and never when it is read-only
    // or not a regular file. Fails with "Cannot save <path>: <reason>".
    Outcome<> saveBmp(const std::string& path) const;

    double width() const override { return scaleWidth_; }
    double height() const override { return scaleHeight_; }
    void clear() override;

    void line(double x1, double y1, double x2, double y2) override;
    void circle(double cx, double cy, double radius) override;

    // Called after each change of the picture or of its pixel size, so that a widget
    // showing it can repaint at once, even while a modal dialog runs its own event loop.
    void setChangeListener(std::function<void()> listener) { changed_ = std::move(listener); }

private:
    // A line from (a, b) to (c, d), or an ellipse about (a, b) with radii c and d; pixels.
    struct Shape {
        bool isLine;
        double a;
        double b;
        double c;
        double d;
        int penWidth;
        uint32_t pen;
        std::optional<uint32_t> fill;
    };

    bool canDraw() const;
    double toPixelX(double x) const;
    double toPixelY(double y) const;
    int penWidth() const;
    // Carries out what has been drawn since the image was last looked at.
    void flush() const;
    void record(const Shape& shape);
    void notifyChanged() const;

    mutable QImage image_;
    mutable std::vector<Shape> pending_;
    mutable bool clearPending_ = false;
    mutable PixelSpans spans_;
    double scaleWidth_;
    double scaleHeight_;
    QSize pixelSize_;
    double ratio_ = 1;
    std::function<void()> changed_;
};

} // namespace quillrow
