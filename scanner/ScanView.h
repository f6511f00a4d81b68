#pragma once

#include <span>

#include "scanner/HoleProposal.h"

namespace quillrow {

// How much of a scan the Shot Scanner's picture shows, and where: the zoom and the
// scrolling. Zoom changes only what is shown. A click measures the image pixel under the
// pointer's hot spot, in the same surface units as a click on that pixel at 1:1, so a
// group measures the same at every zoom.

// Zoom limits, in logical pixels per image pixel: a 600-dpi letter page (5100 x 6600)
// shrinks to 160 x 207 at the smallest, and a pixel grows to an 8 x 8 square at the largest.
inline constexpr double kMinZoom = 1.0 / 32;
inline constexpr double kMaxZoom = 8.0;

// The zooms that Zoom In, Zoom Out and one notch of the wheel step through, smallest first,
// from kMinZoom to kMaxZoom; 1 is one of them.
std::span<const double> zoomSteps();

// The zoom limited to kMinZoom..kMaxZoom; 1 for a zoom that is not a positive number.
double clampZoom(double zoom);

// The next step above the zoom (kMaxZoom at most) and the next step below it (kMinZoom at
// least). A zoom between two steps, as Fit to Window gives, goes to the nearer one in that
// direction.
double zoomedIn(double zoom);
double zoomedOut(double zoom);

// The largest zoom at which an image of imageWidth x imageHeight pixels is whole inside a
// viewport of viewportWidth x viewportHeight logical pixels, within the zoom limits (a
// small image is enlarged). 1 for an empty image or viewport.
double fitZoom(int imageWidth, int imageHeight, int viewportWidth, int viewportHeight);

// An image length in pixels shown at the zoom, in whole logical pixels (rounded up).
int zoomedLength(int imageLength, double zoom);

// The scroll position (0..maximum) of a length of content in a viewport length: the
// maximum is zero when the content fits.
int scrollMaximum(int contentLength, int viewportLength);

struct ScanView {
    double zoom = 1;             // logical pixels per image pixel
    int scrollX = 0;             // logical pixels of the zoomed image left of the viewport
    int scrollY = 0;             // and above it
    double devicePixelRatio = 1; // device pixels per logical pixel of the screen

    // The image point at a viewport point (logical pixels), in image pixels from the
    // image's top-left corner: pixel (i, j) spans i..i+1, j..j+1. Not snapped.
    PixelPoint toImage(double viewportX, double viewportY) const;

    // The viewport point (logical pixels) where an image point is shown: for drawing over
    // the scan in image pixels.
    PixelPoint toViewport(PixelPoint image) const;

    // The image point that a click at a viewport point measures: the point of the image
    // under it, snapped down to the positions that a click at 1:1 can take on this screen
    // (whole image pixels where a logical pixel is one device pixel, halves where it is
    // two). At 1:1 it is the point itself, as it always was.
    PixelPoint clicked(double viewportX, double viewportY) const;

    // The scroll position that keeps an image point at a viewport point at a new zoom, as
    // the wheel keeps the point under the pointer; not limited to the scroll range.
    static ScanView keeping(PixelPoint image, double viewportX, double viewportY, double zoom);
};

// Surface units (display units measured from the image's top-left corner) of an image
// point, on a surface of logicalDpi (> 0) dots per inch: 15 units a pixel at 96 dpi.
PixelPoint imageToSurfaceUnits(PixelPoint image, double logicalDpiX, double logicalDpiY);

} // namespace quillrow
