#pragma once

#include "core/ShotGroupState.h"
#include "core/ShotPoint.h"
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
// units) at their places in the geometry.
void drawShots(Canvas& canvas, const ProgramState& g, const TargetGeometry& geometry);

// One held shot's circle, blue for a flier, black for a kept shot, as drawShots draws it.
void drawShot(Canvas& canvas, const ProgramState& g, const TargetGeometry& geometry, int index);

// The green diagonal cross, arms of 150 display units, on a target point; its centre is
// rounded to whole display units, ties to even. Leaves the drawing colour green.
void drawCross(Canvas& canvas, const TargetGeometry& geometry, ShotPoint centre);

// The screen's group: the held shots and the green cross on the kept mean (keptMean) at
// the window's offset, leaving the drawing colour green. With no kept shot there is no
// mean and no cross. Needs gShotCount > 0.
void drawGroup(Canvas& canvas, const ProgramState& g, const MainWindowState& m);

} // namespace quillrow
