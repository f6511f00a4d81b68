#pragma once

#include <optional>
#include <vector>

namespace quillrow {

// A point on the upright picture in image pixels: x to the right, y down, the first
// pixel's centre at (0.5, 0.5).
struct PixelPoint {
    double x = 0;
    double y = 0;
};

// Confidence from which a proposal counts as sure; below it, as doubtful.
inline constexpr double kSureConfidence = 0.8;

// One bullet hole that the detector (or the shooter) proposes.
struct HoleProposal {
    PixelPoint centre;
    double diameterPx = 0;
    double confidence = 0; // 0 to 1
    bool ownedByShooter = false; // added by a click during review, not by the detector

    bool sure() const { return confidence >= kSureConfidence; }
};

// What detection on one picture proposes: the holes, and the point of aim at the fitted
// centre of the one black bull or ring system, when the picture holds exactly one.
struct HoleProposals {
    std::vector<HoleProposal> holes;
    std::optional<PixelPoint> aim;
};

} // namespace quillrow
