#pragma once

#include <optional>

#include "core/ShotGroupState.h"
#include "core/ShotPoint.h"

namespace quillrow {

// Where the group's centre is decided. Display Target draws the cross on the kept mean
// and then centres the target on it by moving the offset (mGroupCenterX/Y, display
// units); Calculate Group reads the centre back from that offset. So the centre a report
// shows is the kept mean taken to display units and back, and its last bit (on which a
// "#0.000" tie may turn) is that round trip's.

// The offset, in display units, that puts a target point in the middle of the surface.
struct CentreOffset {
    double x = 0; // the target origin this far right of the surface's middle
    double y = 0; // and this far below it
};

// The mean of the held kept shots: their coordinates summed in index order, divided by
// their number. Nothing when no held shot is kept.
std::optional<ShotPoint> keptMean(const ProgramState& g);

// The offset that centres the kept mean at the display scale gTwipsPerUnit (the mean
// times the scale, X negated). Nothing when no held shot is kept: the offset stays.
std::optional<CentreOffset> keptMeanOffset(const ProgramState& g);

// The target point in the middle of the surface for an offset at a display scale: the
// centre Calculate Group measures about (the offset divided by the scale, X negated).
ShotPoint centreOfOffset(double offsetX, double offsetY, double twipsPerUnit);

} // namespace quillrow
