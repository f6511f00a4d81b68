#pragma once

#include "core/ShotGroupState.h"
#include "core/UnitConstants.h"

namespace quillrow {

// Switches the measurement unit at life size: converts every held shot (fliers too),
// takes the magic number stored for the new unit and the life-size display scale.
// The caller brings the display scale to life size first and redraws afterwards.
void switchToCentimetres(ProgramState& g);
void switchToInches(ProgramState& g);

} // namespace quillrow
