#pragma once

#include <cmath>

#include "core/UnitConstants.h"

namespace quillrow {

// Display units to pixels of a device with the given logical dots per inch (dpi > 0).
// Not rounded.
constexpr double displayUnitsToPixels(double displayUnits, double dpi)
{
    return displayUnits * dpi / kDisplayUnitsPerInch;
}

// Display units to whole pixels, to the nearest pixel.
inline int displayUnitsToWholePixels(double displayUnits, double dpi)
{
    return static_cast<int>(std::lround(displayUnitsToPixels(displayUnits, dpi)));
}

// Pixels of a device with the given logical dots per inch (dpi > 0) to display units.
constexpr double pixelsToDisplayUnits(double pixels, double dpi)
{
    return pixels * kDisplayUnitsPerInch / dpi;
}

} // namespace quillrow
