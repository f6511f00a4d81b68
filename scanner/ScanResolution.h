#pragma once

#include <optional>
#include <string>

#include "scanner/ScanImageCheck.h"

namespace quillrow {

// The resolutions a scan's own fields are trusted with, in dots per inch: what a scanner
// writes. Cameras and phones write 72, and programs that know nothing of the paper write
// their own default; neither says how large the paper is.
inline constexpr int kLowestTrustedDpi = 100;
inline constexpr int kHighestTrustedDpi = 4800;

// The unit a file states its resolution in.
enum class DensityUnit { Inch, Centimetre, Metre };

// A resolution as a file states it: dots per unit across (x) and down (y).
struct StatedDensity {
    double x = 0;
    double y = 0;
    DensityUnit unit = DensityUnit::Inch;
};

// The resolution in whole dots per inch, when it is one a scanner would have written: the
// same across and down, from kLowestTrustedDpi to kHighestTrustedDpi. Each direction is
// rounded to the nearest whole dpi (23622 per metre is 599.9988 dpi, so 600); a whole
// number of dots per centimetre becomes the common scanner resolution that it stands
// for, when one lies within its rounding (236 per cm is 599.44 dpi and stands for 600).
std::optional<int> trustedDpi(const StatedDensity& density);

// The trusted resolution that a scanned picture's file states, read from its own fields:
// a Windows bitmap's pixels per metre, PNG pHYs (in metres), JPEG JFIF density (per inch
// or per centimetre) or EXIF XResolution, YResolution and ResolutionUnit, TIFF
// XResolution, YResolution and ResolutionUnit. Reads the head of the file only, a block at
// a time. Nothing when the file states none, states one that is not trusted, cannot be
// read as far as its pixel data, or (JPEG) states two trusted ones that differ.
std::optional<int> scanResolutionOf(ScanBytes& file);

// The same for the file at path, opened without blocking (a FIFO or a device is not read);
// nothing when it cannot be opened.
std::optional<int> readScanResolution(const std::string& path);

} // namespace quillrow
