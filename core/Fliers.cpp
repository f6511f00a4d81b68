#include "core/Fliers.h"

namespace quillrow {

std::vector<int> classifyFliers(ProgramState& g, const MainWindowState& m)
{
    std::vector<int> fliers;
    g.gKeptCount = 0;
    const double threshold = 3 * m.mMeanRadius;
    for (int i = 0; i < g.gShotCount; ++i) {
        const auto at = static_cast<size_t>(i);
        if (m.mShotRadius[at] > threshold) {
            g.gShotFlag[at] = kFlier;
            fliers.push_back(i);
        } else {
            g.gShotFlag[at] = kKept;
            ++g.gKeptCount;
        }
    }
    return fliers;
}

void shiftGroupToOrigin(ProgramState& g, MainWindowState& m)
{
    const double twips = g.gTwipsPerUnit;
    for (int i = 0; i < g.gShotCount; ++i) {
        const auto at = static_cast<size_t>(i);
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
    m.mScreenCleared = 1;
    for (int i = 0; i < g.gShotCount; ++i) {
        g.gShotFlag[static_cast<size_t>(i)] = kKept;
    }
    g.gKeptCount = g.gShotCount < 0 ? int16_t{0} : g.gShotCount;
}

} // namespace quillrow
