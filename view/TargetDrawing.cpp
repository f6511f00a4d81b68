#include "view/TargetDrawing.h"

#include "core/NumberFormat.h"

namespace quillrow {

namespace {
constexpr double kCrossArm = 150;
}

void drawGridStep(Canvas& canvas, MainWindowState& m, int16_t twipsPerUnit)
{
    if (m.mScreenCleared == 0) {
        return;
    }
    canvas.setDrawColor(kRed);
    canvas.setFillStyle(FillStyle::Solid);
    canvas.setFillColor(kRed);

    const double w = canvas.width();
    const double h = canvas.height();
    const double t = twipsPerUnit;
    const SurfacePoint origin = TargetGeometry::of(canvas, m, t).toSurface(0, 0);
    const double ox = origin.x;
    const double oy = origin.y;
    // Fold the origin into about -T/2 .. T/2; doubles hold any offset a group can give.
    const double fx = roundHalfEven(ox - roundHalfEven(ox / t) * t);
    const double fy = roundHalfEven(oy - roundHalfEven(oy / t) * t);

    if (t > 0) {
        for (double k = -1; fx + k * t < w; ++k) {
            canvas.line(fx + k * t, 0, fx + k * t, h);
        }
        for (double k = -1; fy + k * t < h; ++k) {
            canvas.line(0, fy + k * t, w, fy + k * t);
        }
    }
    canvas.circle(ox, oy, t / 2);

    canvas.setDrawColor(kBlack);
    m.mScreenCleared = 0;
}

void drawGroup(Canvas& canvas, const ProgramState& g, MainWindowState& m)
{
    const double t = g.gTwipsPerUnit;
    const TargetGeometry geometry = TargetGeometry::of(canvas, m, t);

    canvas.setFillStyle(FillStyle::None);
    double sumX = 0;
    double sumY = 0;
    int kept = 0;
    for (int i = 0; i < g.gShotCount; ++i) {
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

    canvas.setDrawColor(kGreen);
    if (kept == 0) {
        return;
    }
    const double meanX = sumX / kept;
    const double meanY = sumY / kept;
    const SurfacePoint mark = geometry.toSurface(meanX, meanY);
    const double cx = roundHalfEven(mark.x);
    const double cy = roundHalfEven(mark.y);
    canvas.line(cx - kCrossArm, cy - kCrossArm, cx + kCrossArm, cy + kCrossArm);
    canvas.line(cx + kCrossArm, cy - kCrossArm, cx - kCrossArm, cy + kCrossArm);

    m.mGroupCenterX = -(meanX * t);
    m.mGroupCenterY = meanY * t;
}

void clearTarget(Canvas& canvas, MainWindowState& m)
{
    canvas.clear();
    m.mScreenCleared = 1;
}

} // namespace quillrow
