#include "scanner/ScanView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/UnitConstants.h"

namespace quillrow {

namespace {

// Each step a third or a half larger than the one before; the powers of two among them
// show every image pixel as a whole number of logical pixels.
constexpr std::array kZoomSteps{1.0 / 32, 1.0 / 24, 1.0 / 16, 1.0 / 12, 1.0 / 8, 1.0 / 6,
                                1.0 / 4,  1.0 / 3,  1.0 / 2,  2.0 / 3,  1.0,     1.5,
                                2.0,      3.0,      4.0,      6.0,      8.0};
static_assert(kZoomSteps.front() == kMinZoom && kZoomSteps.back() == kMaxZoom);

// Zooms this close to a step count as the step itself.
constexpr double kSameZoom = 1e-9;

// A click position within this fraction of a grid line is on it: a logical position of
// 7 device pixels at 1.5 device pixels a logical pixel comes back as 6.9999999.
constexpr double kOnGridLine = 1e-6;

double snappedDown(double value, double stepsPerUnit)
{
    return std::floor(value * stepsPerUnit + kOnGridLine) / stepsPerUnit;
}

} // namespace

std::span<const double> zoomSteps()
{
    return kZoomSteps;
}

double clampZoom(double zoom)
{
    if (!(zoom > 0) || !std::isfinite(zoom)) {
        return 1;
    }
    return std::clamp(zoom, kMinZoom, kMaxZoom);
}

double zoomedIn(double zoom)
{
    const double from = clampZoom(zoom);
    const auto* next = std::find_if(kZoomSteps.begin(), kZoomSteps.end(),
                                    [from](double step) { return step > from * (1 + kSameZoom); });
    return next == kZoomSteps.end() ? kMaxZoom : *next;
}

double zoomedOut(double zoom)
{
    const double from = clampZoom(zoom);
    const auto next = std::find_if(kZoomSteps.rbegin(), kZoomSteps.rend(),
                                   [from](double step) { return step < from * (1 - kSameZoom); });
    return next == kZoomSteps.rend() ? kMinZoom : *next;
}

double fitZoom(int imageWidth, int imageHeight, int viewportWidth, int viewportHeight)
{
    if (imageWidth <= 0 || imageHeight <= 0 || viewportWidth <= 0 || viewportHeight <= 0) {
        return 1;
    }
    const double across = static_cast<double>(viewportWidth) / imageWidth;
    const double down = static_cast<double>(viewportHeight) / imageHeight;
    double zoom = clampZoom(std::min(across, down));
    // Rounded up, the zoomed image must still fit: step below by the last bit if not.
    while (zoom > kMinZoom && (zoomedLength(imageWidth, zoom) > viewportWidth ||
                               zoomedLength(imageHeight, zoom) > viewportHeight)) {
        zoom = std::max(kMinZoom, std::nextafter(zoom, 0.0) * (1 - kSameZoom));
    }
    return zoom;
}

int zoomedLength(int imageLength, double zoom)
{
    if (imageLength <= 0) {
        return 0;
    }
    // Within a few bits of a whole length it is that length: 5100 at 0.2 is 1020.
    const double length = std::ceil(imageLength * clampZoom(zoom) * (1 - kSameZoom));
    constexpr double kLongest = std::numeric_limits<int>::max() / 2;
    return static_cast<int>(std::min(length, kLongest));
}

int scrollMaximum(int contentLength, int viewportLength)
{
    return std::max(0, contentLength - std::max(0, viewportLength));
}

PixelPoint ScanView::toImage(double viewportX, double viewportY) const
{
    return {(viewportX + scrollX) / zoom, (viewportY + scrollY) / zoom};
}

PixelPoint ScanView::toViewport(PixelPoint image) const
{
    return {image.x * zoom - scrollX, image.y * zoom - scrollY};
}

PixelPoint ScanView::clicked(double viewportX, double viewportY) const
{
    const PixelPoint image = toImage(viewportX, viewportY);
    if (zoom == 1) {
        return image; // whatever position the platform reports, as it always was
    }
    const double steps = devicePixelRatio > 0 && std::isfinite(devicePixelRatio) ? devicePixelRatio : 1;
    return {snappedDown(image.x, steps), snappedDown(image.y, steps)};
}

ScanView ScanView::keeping(PixelPoint image, double viewportX, double viewportY, double zoom)
{
    ScanView view;
    view.zoom = clampZoom(zoom);
    view.scrollX = static_cast<int>(std::lround(image.x * view.zoom - viewportX));
    view.scrollY = static_cast<int>(std::lround(image.y * view.zoom - viewportY));
    return view;
}

PixelPoint imageToSurfaceUnits(PixelPoint image, double logicalDpiX, double logicalDpiY)
{
    return {image.x * kDisplayUnitsPerInch / logicalDpiX, image.y * kDisplayUnitsPerInch / logicalDpiY};
}

} // namespace quillrow
