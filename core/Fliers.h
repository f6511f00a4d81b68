#pragma once

#include <vector>

#include "core/ShotGroupState.h"

namespace quillrow {

// Judges every held shot afresh by the radii of the last statistics: a stored radius
// greater than three times the average radius makes a flier, any other a kept shot.
// Sets gKeptCount and returns the indices of the fliers, in index order.
// Needs gShotCount > 0 and mMeanRadius > 0.
std::vector<int> classifyFliers(ProgramState& g, const MainWindowState& m);

// Moves every held shot, fliers included, by the centre that the offset holds, so that
// the centre comes to the target origin, and sets the offset to 0.
void shiftGroupToOrigin(ProgramState& g, MainWindowState& m);

// Makes every held shot kept again and sets the offset back to (0, 0) with the grid due.
void resetFlags(ProgramState& g, MainWindowState& m);

} // namespace quillrow
