/*
 * Converts between the kept shots' mean in target units and the display offset that centres it.
 * keptMeanOffset scales keptMean's result, and centreOfOffset undoes that scaling.
 */
#include "core/GroupCentre.h"

namespace quillrow {

std::optional<ShotPoint> keptMean(const ProgramState& g)
{
    double sumX = 0;
    double sumY = 0;
    int kept = 0;
    for (int i = 0; i < g.gShotCount && i < kShotArraySize; ++i) {
        const auto at = static_cast<size_t>(i);
        if (isKept(g.gShotFlag[at])) {
            sumX += g.gShotX[at];
            sumY += g.gShotY[at];
            ++kept;
        }
    }
    if (kept == 0) {
        // With no kept shot there is nothing to divide by.
        return std::nullopt;
    }
    return ShotPoint{sumX / kept, sumY / kept};
}

std::optional<CentreOffset> keptMeanOffset(const ProgramState& g)
{
    const std::optional<ShotPoint> mean = keptMean(g);
    if (!mean) {
        return std::nullopt;
    }
    const double t = g.gTwipsPerUnit;
    // A mean of (1.5, -2) at scale 100 gives the offset (-150, -200).
    return CentreOffset{-(mean->x * t), mean->y * t};
}

ShotPoint centreOfOffset(double offsetX, double offsetY, double twipsPerUnit)
{
    return {-(offsetX / twipsPerUnit), offsetY / twipsPerUnit};
}

} // namespace quillrow
