#pragma once

#include <array>
#include <vector>

#include "core/ShotGroupState.h"

namespace quillrow {

// The flags a flier judgement gives the held shots.
struct FlierJudgement {
    std::array<char, kShotArraySize> flags{}; // 'k' or 'f' for each held shot
    int16_t kept = 0;
    std::vector<int> fliers; // their indices, in index order
};

// Judges each of the first shotCount shots by its radius: one greater than three times
// the mean radius makes a flier, any other a kept shot. The radii are those the window
// keeps (mShotRadius), so a shot that was a flier at the last Calculate is judged by the
// radius it had when it was last kept. Changes nothing.
FlierJudgement classifyFliers(int shotCount, const std::array<double, kShotArraySize>& radii,
                              double meanRadius);

// Makes a kept held shot a flier or a flier kept, and counts it in or out of gKeptCount.
void toggleFlier(ProgramState& g, int index);

// Moves every held shot, fliers included, by the centre that the offset holds, so that
// the centre comes to the target origin, and sets the offset to 0.
void shiftGroupToOrigin(ProgramState& g, MainWindowState& m);

// Makes every held shot kept again and sets the offset back to (0, 0).
void resetFlags(ProgramState& g, MainWindowState& m);

} // namespace quillrow
