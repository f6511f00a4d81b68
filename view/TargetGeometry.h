#pragma once

#include <optional>

#include "core/ShotGroupState.h"
#include "core/UnitConstants.h"
#include "view/Canvas.h"

namespace quillrow {

struct SurfacePoint {
    double x = 0;
    double y = 0;
};

// Where the target lies on a drawing surface: the surface's size, the group-centre offset
// (the target origin sits that far right of and below the surface's middle) and the
// display scale. Drawing, hit testing and printing all place shots through it, so a shot
// is found where it is drawn. Display units throughout; the surface's y runs downward,
// the target's upward.
struct TargetGeometry {
    double width = 0;
    double height = 0;
    double offsetX = 0;
    double offsetY = 0;
    double twipsPerUnit = kDisplayUnitsPerInch;

    // The geometry of a canvas with the main window's offset and the given scale.
    static TargetGeometry of(const Canvas& canvas, const MainWindowState& m, double twipsPerUnit)
    {
        return {canvas.width(), canvas.height(), m.mGroupCenterX, m.mGroupCenterY, twipsPerUnit};
    }

    // The surface point of target coordinates (measurement units). Not rounded.
    SurfacePoint toSurface(double x, double y) const
    {
        return {width / 2 + offsetX + x * twipsPerUnit, height / 2 + offsetY - y * twipsPerUnit};
    }
};

// The first held shot (lowest index) whose circle of the given radius holds the surface
// point strictly inside: a point exactly one radius away misses. Nothing when no circle
// holds it.
std::optional<int> shotAt(const ProgramState& g, const TargetGeometry& geometry, double x, double y,
                          double radius);

} // namespace quillrow
