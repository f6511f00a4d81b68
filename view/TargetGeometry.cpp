#include "view/TargetGeometry.h"

namespace quillrow {

std::optional<int> shotAt(const ProgramState& g, const TargetGeometry& geometry, double x, double y,
                          double radius)
{
    // Squared distances compare exactly where the distance itself would be rounded.
    const double limit = radius * radius;
    for (int i = 0; i < g.gShotCount && i < kMaxShots; ++i) {
        const auto at = static_cast<size_t>(i);
        const SurfacePoint p = geometry.toSurface(g.gShotX[at], g.gShotY[at]);
        const double dx = x - p.x;
        const double dy = y - p.y;
        if (dx * dx + dy * dy < limit) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace quillrow
