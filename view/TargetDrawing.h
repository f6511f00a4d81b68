#pragma once

#include "core/ShotGroupState.h"
#include "view/Canvas.h"

namespace quillrow {

struct SurfacePoint {
    double x = 0;
    double y = 0;
};

// Where target coordinates (measurement units, y upward) land on a surface of the given
// size (display units, y downward) with the group-centre offset of m. Not rounded.
SurfacePoint surfacePosition(double width, double height, const MainWindowState& m, double x, double y,
                             double twipsPerUnit);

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
