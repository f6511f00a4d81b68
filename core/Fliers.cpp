/*
 * Decides which held shots count as kept. classifyFliers only reports a judgement from the radii
 * it is given. toggleFlier, shiftGroupToOrigin and resetFlags change the shot flags, gKeptCount
 * and the window's centre offset in place.
 */
#include "core/Fliers.h"

namespace quillrow {

FlierJudgement classifyFliers(int shotCount, const std::array<double, kShotArraySize>& radii,
                              double meanRadius)
{
    FlierJudgement judged;
    // A shot exactly at three times the mean is kept: with a mean radius of 0.5 the threshold is
    // 1.5, so radius 1.5 stays kept and 1.6 becomes a flier.
    const double threshold = 3 * meanRadius;
    // Stops at the array's size even when shotCount is larger; a zero or negative count judges
    // nothing.
    for (int i = 0; i < shotCount && i < kShotArraySize; ++i) {
        const auto at = static_cast<size_t>(i);
        if (radii[at] > threshold) {
            judged.flags[at] = kFlier;
            judged.fliers.push_back(i);
        } else {
            judged.flags[at] = kKept;
            ++judged.kept;
        }
    }
    return judged;
}

void toggleFlier(ProgramState& g, int index)
{
    const auto at = static_cast<size_t>(index);
    if (isKept(g.gShotFlag[at])) {
        g.gShotFlag[at] = kFlier;
        --g.gKeptCount;
    } else {
        g.gShotFlag[at] = kKept;
        ++g.gKeptCount;
    }
}

void shiftGroupToOrigin(ProgramState& g, MainWindowState& m)
{
    const double twips = g.gTwipsPerUnit;
    for (int i = 0; i < g.gShotCount; ++i) {
        const auto at = static_cast<size_t>(i);
        // The offset holds the centre's X negated, so adding it subtracts the centre's X; Y is
        // held as is and is subtracted directly.
        g.gShotX[at] = g.gShotX[at] + m.mGroupCenterX / twips;
        g.gShotY[at] = g.gShotY[at] - m.mGroupCenterY / twips;
    }
    m.mGroupCenterX = 0;
    m.mGroupCenterY = 0;
}

void resetFlags(ProgramState& g, MainWindowState& m)
{
    m.mGroupCenterX = 0;
    m.mGroupCenterY = 0;
    for (int i = 0; i < g.gShotCount; ++i) {
        g.gShotFlag[static_cast<size_t>(i)] = kKept;
    }
    // A negative shot count leaves the kept count at 0.
    g.gKeptCount = g.gShotCount < 0 ? int16_t{0} : g.gShotCount;
}

} // namespace quillrow
