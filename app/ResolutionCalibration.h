#pragma once

#include <optional>
#include <string>

#include "core/ShotGroupState.h"

namespace quillrow {

// The logical DPI of a screen that says nothing of its own (the offscreen and Xvfb
// platforms, and a program without a window).
inline constexpr double kStandardLogicalDpi = 96;

// The magic number per inch that measures a scan of dpi dots per inch true to size on the
// Shot Scanner's surface of surfaceDpi logical DPI, at the 100% scan scale: the scan is
// shown one pixel to one logical pixel, so an inch of it spans dpi x 1440 / surfaceDpi
// display units (9000 for 600 dpi at 96). A surfaceDpi that is not above 0 counts as
// kStandardLogicalDpi.
double magicNumberForResolution(int dpi, double surfaceDpi);

// The magic number in force, as the resolution in dots per inch it measures a scan as:
// the magic number per inch, times the scan factor, in logical pixels of the surface
// (900 at 100% on a 96-DPI surface: 60 dpi).
double measuredDpi(const ProgramState& g, int scanFactor, double surfaceDpi);

// The line under the scan: "600 dpi, from the file" or "resolution unknown".
std::string resolutionLine(std::optional<int> dpi);

// The magic number, in the current unit, that a scan's resolution calls for, and the
// question that offers it.
struct CalibrationOffer {
    double magicNumber = 0;
    std::string question;
};

// What opening a scan of dpi dots per inch offers when the magic number in force, at the
// scan factor in force, measures it more than 2% off: "This scan says 600 dpi; the magic
// number 900 measures it as if it were 60 dpi. Use 9000?" (at another scale than 100% the
// question names it, as taking the offer also sets the scale to 100%). Nothing when it
// measures the scan within 2%.
std::optional<CalibrationOffer> calibrationOffer(int dpi, const ProgramState& g, int scanFactor, double surfaceDpi);

// The magic number in the current unit (per inch or per centimetre) for a scan of dpi.
double magicNumberInUnit(int dpi, const ProgramState& g, double surfaceDpi);

} // namespace quillrow
