#pragma once

#include <cstdint>

namespace quillrow {

// The units the program measures and draws in, in one place.

inline constexpr double kCentimetresPerInch = 2.54;
inline constexpr double kMetresPerInch = 0.0254;

// Every size and place of the windows, the target surface and a printed page is in
// display units: 1/1440 inch.
inline constexpr double kDisplayUnitsPerInch = 1440;

// Display units per measurement unit at life size: gTwipsPerUnit at the life-size scale.
// A centimetre is 566.928 display units, held whole as 567.
inline constexpr int16_t kLifeSizePerInch = 1440;
inline constexpr int16_t kLifeSizePerCentimetre = 567;

} // namespace quillrow
