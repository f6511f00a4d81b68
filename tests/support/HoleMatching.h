#pragma once

// How well proposals find the holes of a synthetic scan: each proposal is matched to at
// most one true hole within half that hole's diameter, nearest pairs first.
//
// A measuring run over many pages:
//     MatchFigures total;
//     for (std::uint32_t seed : seeds) {
//         ScanOptions options;            // a 600-dpi letter page, grey backing
//         options.seed = seed;
//         const SyntheticScan scan = makeSyntheticScan(options);
//         const HoleProposals found = /* detect on scan.grey, or on *jpegCopy(scan.grey, 75) */;
//         addPage(total, matchProposals(scan, found));
//     }
//     total.recall(), total.precision(), total.of(HoleKind::Overlapping).recall(),
//     errorWithin(total.centreErrorsPx, 0.95) / 600 (inches), summary(total, 600).
// How far JPEG moves the centres: match the proposals on the scan and on its JPEG copy
// (support/qt/ScanFiles.h) to the same truth; proposalOfHole pairs each true hole with the
// proposal found for it in each run.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "scanner/HoleProposal.h"
#include "support/SyntheticScan.h"

namespace quillrow::testkit {

struct KindFigures {
    int holes = 0;                      // true holes of the kind
    int matched = 0;                    // of them, found by a proposal
    std::vector<double> centreErrorsPx; // of the matched ones, ascending

    double recall() const { return holes == 0 ? 1.0 : static_cast<double>(matched) / holes; }
};

struct MatchFigures {
    int holes = 0;
    int proposals = 0;
    int matched = 0;
    std::array<KindFigures, kHoleKindCount> kinds; // indexed by HoleKind
    std::vector<double> centreErrorsPx;            // every matched hole, ascending
    // For each true hole, in order: the index of the proposal matched to it, or -1.
    std::vector<int> proposalOfHole;
    // The distance from the proposed aim to the true one; none without a proposed aim.
    std::optional<double> aimErrorPx;

    double recall() const { return holes == 0 ? 1.0 : static_cast<double>(matched) / holes; }
    double precision() const { return proposals == 0 ? 1.0 : static_cast<double>(matched) / proposals; }
    const KindFigures& of(HoleKind kind) const { return kinds[static_cast<std::size_t>(kind)]; }
};

// Matches proposals to the true holes of scan. Proposals below minConfidence are left out
// (0 takes every proposal, kSureConfidence only the sure ones).
MatchFigures matchProposals(const SyntheticScan& scan, const HoleProposals& proposals,
                            double minConfidence = 0);
MatchFigures matchProposals(const std::vector<TrueHole>& truth, std::optional<PixelPoint> trueAim,
                            const HoleProposals& proposals, double minConfidence = 0);

// Adds one page's figures to a running total (the total's proposalOfHole and aim error
// stay those of the last page added).
void addPage(MatchFigures& total, const MatchFigures& page);

// The figures in a few lines: recall, precision, and per kind the recall and the centre
// error within which 95 % of the matched centres lie, in pixels and in inches at dpi.
std::string summary(const MatchFigures& figures, double dpi);

// The smallest error that a share of the errors (0 to 1) stays within, as "95 % of centres
// within": 0 for no errors.
double errorWithin(const std::vector<double>& ascendingErrors, double share);

} // namespace quillrow::testkit
