/*
 * Draws the target view onto any Canvas. drawGrid lays the red unit grid and the origin disc.
 * drawGroup builds a TargetGeometry from the canvas and the window's offset, draws each held shot
 * through drawShot and then crosses the kept mean. Every position passes through
 * TargetGeometry::toSurface, so shots land where hit testing looks for them.
 */
#include "view/TargetDrawing.h"

#include <optional>

#include "core/GroupCentre.h"
#include "core/NumberFormat.h"

namespace quillrow {

namespace {
constexpr double kCrossArm = 150;
}

void drawGrid(Canvas& canvas, const TargetGeometry& geometry)
{
    canvas.setDrawColor(kRed);
    canvas.setFillStyle(FillStyle::Solid);
    canvas.setFillColor(kRed);

    const double w = geometry.width;
    const double h = geometry.height;
    const double t = geometry.twipsPerUnit;
    const SurfacePoint origin = geometry.toSurface(0, 0);
    const double ox = origin.x;
    const double oy = origin.y;

    // With a scale of zero or below, the loops could never reach w or h, so only the disc is
    // drawn.
    if (t > 0) {
        // Fold the origin into about -T/2 .. T/2; doubles hold any offset a group can give.
        const double fx = roundHalfEven(ox - roundHalfEven(ox / t) * t);
        const double fy = roundHalfEven(oy - roundHalfEven(oy / t) * t);
        // Starting at k = -1 puts the first line at or left of x = 0, since fx is at most half a
        // unit; for example, t = 1440 and ox = 5000 give fx = 680 and lines at -760, 680, 2120 and
        // on.
        for (double k = -1; fx + k * t < w; ++k) {
            canvas.line(fx + k * t, 0, fx + k * t, h);
        }
        for (double k = -1; fy + k * t < h; ++k) {
            canvas.line(0, fy + k * t, w, fy + k * t);
        }
    }
    canvas.circle(ox, oy, t / 2);

    canvas.setDrawColor(kBlack);
}

void drawShots(Canvas& canvas, const ProgramState& g, const TargetGeometry& geometry)
{
    canvas.setFillStyle(FillStyle::None);
    // Also bounded by the array size, so a larger count reads no further than the array.
    for (int i = 0; i < g.gShotCount && i < kShotArraySize; ++i) {
        drawShot(canvas, g, geometry, i);
    }
}

void drawShot(Canvas& canvas, const ProgramState& g, const TargetGeometry& geometry, int index)
{
    const auto at = static_cast<size_t>(index);
    canvas.setDrawColor(isKept(g.gShotFlag[at]) ? kBlack : kBlue);
    const SurfacePoint p = geometry.toSurface(g.gShotX[at], g.gShotY[at]);
    canvas.circle(p.x, p.y, g.gCaliberRadius);
}

void drawCross(Canvas& canvas, const TargetGeometry& geometry, ShotPoint centre)
{
    canvas.setDrawColor(kGreen);
    const SurfacePoint mark = geometry.toSurface(centre.x, centre.y);
    const double cx = roundHalfEven(mark.x);
    const double cy = roundHalfEven(mark.y);
    canvas.line(cx - kCrossArm, cy - kCrossArm, cx + kCrossArm, cy + kCrossArm);
    canvas.line(cx + kCrossArm, cy - kCrossArm, cx - kCrossArm, cy + kCrossArm);
}

void drawGroup(Canvas& canvas, const ProgramState& g, const MainWindowState& m)
{
    const TargetGeometry geometry = TargetGeometry::of(canvas, m, g.gTwipsPerUnit);
    drawShots(canvas, g, geometry);
    // Set here as well, so the colour ends green even when there is no kept mean and no cross is
    // drawn.
    canvas.setDrawColor(kGreen);
    if (const std::optional<ShotPoint> mean = keptMean(g)) {
        drawCross(canvas, geometry, *mean);
    }
}

} // namespace quillrow
