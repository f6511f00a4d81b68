#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>

#include "scanner/HoleProposal.h"

namespace quillrow {

// A view of an upright 8-bit grey picture that somebody else owns: row y starts at
// pixels + y * stride. Nothing is copied; the picture must outlive the detection.
struct GreyPicture {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0; // bytes from one row to the next, at least width
};

// What the detector is told about the holes before it looks.
struct HoleHint {
    // The hole diameter in image pixels (calibre times resolution, or taught by a click);
    // none: the detector estimates it from the picture.
    std::optional<double> diameterPx;
    // The grey (0 black to 255 white) seen through a hole the shooter clicked; none: any
    // shade that differs from the paper around it.
    std::optional<int> shade;
};

// What one run of the detector gives.
struct HoleDetection {
    HoleProposals proposals;  // the holes in reading order (by row, then column)
    double diameterPx = 0;    // the hole diameter the detector worked with (given or estimated)
    bool cancelled = false;   // stopped on request: the proposals are empty
};

// Finds the bullet holes in a scanned target and, where it holds one black bull or one
// ring system, the point of aim at its fitted centre. Centres are in image pixels, the
// first pixel's centre at (0.5, 0.5); diameters in image pixels; confidence 0 to 1, sure
// from kSureConfidence. Works on a reduced copy and refines each centre on the full
// picture around it, so it holds little memory beside the picture. Checks stop between
// its stages and then answers cancelled. Keeps no state between calls: any number may
// run at once on different threads. Throws std::invalid_argument for a view that
// cannot be (null pixels, negative size, stride below width) or a hint that is not a
// positive number.
HoleDetection detectHoles(const GreyPicture& picture, const HoleHint& hint,
                          std::stop_token stop = {});

} // namespace quillrow
