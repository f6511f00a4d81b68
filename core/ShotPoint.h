#pragma once

namespace quillrow {

// A point of the target in the group's measurement unit (inch or centimetre): a shot, or
// the mean of shots. X to the right, Y upward.
struct ShotPoint {
    double x = 0;
    double y = 0;
};

} // namespace quillrow
