#include "view/TargetDrawing.h"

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

    if (t > 0) {
        // Fold the origin into about -T/2 .. T/2; doubles hold any offset a group can give.
        const double fx = roundHalfEven(ox - roundHalfEven(ox / t) * t);
        const double fy = roundHalfEven(oy - roundHalfEven(oy / t) * t);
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

std::optional<TargetPoint> drawShots(Canvas& canvas, const ProgramState& g, const TargetGeometry& geometry)
{
    canvas.setFillStyle(FillStyle::None);
    double sumX = 0;
    double sumY = 0;
    int kept = 0;
    for (int i = 0; i < g.gShotCount && i < kShotArraySize; ++i) {
        const auto at = static_cast<size_t>(i);
        if (isKept(g.gShotFlag[at])) {
            sumX += g.gShotX[at];
            sumY += g.gShotY[at];
            ++kept;
            canvas.setDrawColor(kBlack);
        } else {
            canvas.setDrawColor(kBlue);
        }
        const SurfacePoint p = geometry.toSurface(g.gShotX[at], g.gShotY[at]);
        canvas.circle(p.x, p.y, g.gCaliberRadius);
    }
    if (kept == 0) {
        return std::nullopt;
    }
    return TargetPoint{sumX / kept, sumY / kept};
}

void drawCross(Canvas& canvas, const TargetGeometry& geometry, TargetPoint centre)
{
    canvas.setDrawColor(kGreen);
    const SurfacePoint mark = geometry.toSurface(centre.x, centre.y);
    const double cx = roundHalfEven(mark.x);
    const double cy = roundHalfEven(mark.y);
    canvas.line(cx - kCrossArm, cy - kCrossArm, cx + kCrossArm, cy + kCrossArm);
    canvas.line(cx + kCrossArm, cy - kCrossArm, cx - kCrossArm, cy + kCrossArm);
}

void drawGridStep(Canvas& canvas, MainWindowState& m, int16_t twipsPerUnit)
{
    if (m.mScreenCleared == 0) {
        return;
    }
    drawGrid(canvas, TargetGeometry::of(canvas, m, twipsPerUnit));
    m.mScreenCleared = 0;
}

void drawGroup(Canvas& canvas, const ProgramState& g, MainWindowState& m)
{
    const double t = g.gTwipsPerUnit;
    const TargetGeometry geometry = TargetGeometry::of(canvas, m, t);
    const std::optional<TargetPoint> mean = drawShots(canvas, g, geometry);
    canvas.setDrawColor(kGreen);
    if (!mean) {
        return;
    }
    drawCross(canvas, geometry, *mean);
    m.mGroupCenterX = -(mean->x * t);
    m.mGroupCenterY = mean->y * t;
}

void clearTarget(Canvas& canvas, MainWindowState& m)
{
    canvas.clear();
    m.mScreenCleared = 1;
}

} // namespace quillrow
