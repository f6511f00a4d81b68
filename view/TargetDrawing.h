#pragma once

#include "core/ShotGroupState.h"
#include "view/Canvas.h"
#include "view/TargetGeometry.h"

namespace quillrow {

// The grid step: when mScreenCleared is set, draws the red one-unit grid through the
// target origin and the red disc of one unit across on it, then clears the flag.
// Positions are computed in double precision, so any offset is safe.
void drawGridStep(Canvas& canvas, MainWindowState& m, int16_t twipsPerUnit);

// Draws the held shots (kept black, fliers blue, unfilled, radius gCaliberRadius) and the
// green cross on the kept mean at the old offset, then moves the offset to that mean.
// With no kept shot there is no mean: no cross, and the offset stays. Needs gShotCount > 0.
void drawGroup(Canvas& canvas, const ProgramState& g, MainWindowState& m);

// Blanks the surface and marks the grid as due.
void clearTarget(Canvas& canvas, MainWindowState& m);

} // namespace quillrow
