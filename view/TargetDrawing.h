#pragma once

#include <optional>

#include "core/ShotGroupState.h"
#include "view/Canvas.h"
#include "view/TargetGeometry.h"

namespace quillrow {

// The red one-unit grid through the target origin of the geometry, over the whole
// canvas, and the red disc of one unit across on the origin. Sets the pen it needs (red,
// solid red fill) and leaves the drawing colour black. Positions are computed in double
// precision, so any canvas size and any offset are safe; the origin is folded to within
// half a unit of the canvas corner before the lines are laid out.
void drawGrid(Canvas& canvas, const TargetGeometry& geometry);

// The held shots (kept black, fliers blue, unfilled, radius gCaliberRadius in display
// units) at their places in the geometry. Returns the kept shots' mean in target
// coordinates, or nothing when no shot is kept (or none is held).
std::optional<TargetPoint> drawShots(Canvas& canvas, const ProgramState& g, const TargetGeometry& geometry);

// The green diagonal cross, arms of 150 display units, on a target point; its centre is
// rounded to whole display units, ties to even. Leaves the drawing colour green.
void drawCross(Canvas& canvas, const TargetGeometry& geometry, TargetPoint centre);

// The screen's grid step: when mScreenCleared is set, draws the grid (drawGrid) at the
// window's offset, then clears the flag.
void drawGridStep(Canvas& canvas, MainWindowState& m, int16_t twipsPerUnit);

// The screen's group step: the held shots and the green cross on the kept mean at the old
// offset, then moves the offset to that mean. With no kept shot there is no mean: no
// cross, and the offset stays. Needs gShotCount > 0.
void drawGroup(Canvas& canvas, const ProgramState& g, MainWindowState& m);

// Blanks the surface and marks the grid as due.
void clearTarget(Canvas& canvas, MainWindowState& m);

} // namespace quillrow
