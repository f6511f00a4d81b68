/*
 * Scores a detector's hole proposals against the true holes of a synthetic scan. matchProposals
 * drops proposals below the confidence floor, gathers every hole and proposal pair lying within
 * half the hole's diameter, and takes pairs greedily from nearest to farthest, so each hole and
 * each proposal is used at most once. It then records the counts and centre errors, overall and
 * per hole kind, and the aim error. addPage sums such figures over pages, summary prints them, and
 * errorWithin reads a percentile from the sorted errors.
 */
#include "support/HoleMatching.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <tuple>

namespace quillrow::testkit {

// Passes the scan's own true holes and true aim to the general overload.
MatchFigures matchProposals(const SyntheticScan& scan, const HoleProposals& proposals, double minConfidence)
{
    return matchProposals(scan.holes, scan.aim, proposals, minConfidence);
}

MatchFigures matchProposals(const std::vector<TrueHole>& truth, std::optional<PixelPoint> trueAim,
                            const HoleProposals& proposals, double minConfidence)
{
    MatchFigures figures;
    figures.holes = static_cast<int>(truth.size());
    // Keeps the original indices into proposals.holes, so that proposalOfHole and proposalUsed
    // refer to the detector's own numbering.
    std::vector<std::size_t> taken;
    for (std::size_t p = 0; p < proposals.holes.size(); ++p) {
        if (proposals.holes[p].confidence >= minConfidence) {
            taken.push_back(p);
        }
    }
    figures.proposals = static_cast<int>(taken.size());

    // Every pair close enough to count, nearest first; each hole and proposal used once.
    std::vector<std::tuple<double, std::size_t, std::size_t>> pairs;
    for (std::size_t h = 0; h < truth.size(); ++h) {
        for (const std::size_t p : taken) {
            const PixelPoint a = truth[h].centre;
            const PixelPoint b = proposals.holes[p].centre;
            const double d = std::hypot(a.x - b.x, a.y - b.y);
            // The match radius is half the hole's diameter, inclusive: for a 20 px hole, a
            // proposal 10 px away counts but one 10.5 px away does not.
            if (d <= truth[h].diameterPx / 2) {
                pairs.emplace_back(d, h, p);
            }
        }
    }
    // Tuples compare by distance first, then by hole index, then by proposal index, so ties always
    // resolve the same way.
    std::sort(pairs.begin(), pairs.end());
    figures.proposalOfHole.assign(truth.size(), -1);
    // Sized over all proposals, not only the ones kept, because p is an original index.
    std::vector<bool> proposalUsed(proposals.holes.size(), false);
    for (const auto& [d, h, p] : pairs) {
        // If hole 0 has proposals A at 2 px and B at 3 px, and hole 1 has only A at 1 px, then
        // hole 1 takes A first and hole 0 falls back to B.
        if (figures.proposalOfHole[h] >= 0 || proposalUsed[p]) {
            continue;
        }
        figures.proposalOfHole[h] = static_cast<int>(p);
        proposalUsed[p] = true;
        ++figures.matched;
        figures.centreErrorsPx.push_back(d);
        KindFigures& kind = figures.kinds[static_cast<std::size_t>(truth[h].kind)];
        ++kind.matched;
        kind.centreErrorsPx.push_back(d);
    }
    // Counted over all the truth, so unmatched holes still lower their kind's recall.
    for (const TrueHole& hole : truth) {
        ++figures.kinds[static_cast<std::size_t>(hole.kind)].holes;
    }
    // errorWithin and addPage expect these lists in ascending order.
    std::sort(figures.centreErrorsPx.begin(), figures.centreErrorsPx.end());
    for (KindFigures& kind : figures.kinds) {
        std::sort(kind.centreErrorsPx.begin(), kind.centreErrorsPx.end());
    }
    // aimErrorPx stays empty unless both the truth and the proposals have an aim.
    if (trueAim && proposals.aim) {
        figures.aimErrorPx = std::hypot(trueAim->x - proposals.aim->x, trueAim->y - proposals.aim->y);
    }
    return figures;
}

void addPage(MatchFigures& total, const MatchFigures& page)
{
    // Sorts again after appending, so the totals stay ascending for errorWithin.
    const auto merge = [](std::vector<double>& into, const std::vector<double>& more) {
        into.insert(into.end(), more.begin(), more.end());
        std::sort(into.begin(), into.end());
    };
    total.holes += page.holes;
    total.proposals += page.proposals;
    total.matched += page.matched;
    merge(total.centreErrorsPx, page.centreErrorsPx);
    for (std::size_t k = 0; k < total.kinds.size(); ++k) {
        total.kinds[k].holes += page.kinds[k].holes;
        total.kinds[k].matched += page.kinds[k].matched;
        merge(total.kinds[k].centreErrorsPx, page.kinds[k].centreErrorsPx);
    }
    total.proposalOfHole = page.proposalOfHole;
    total.aimErrorPx = page.aimErrorPx;
}

namespace {

// Fixed decimals with a point, whatever the locale.
std::string fixed(double value, int decimals)
{
    char text[64];
    // std::to_chars ignores the C locale, so the text keeps a point even under a decimal-comma
    // locale. The result is not null-terminated, so the string ends at result.ptr.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

} // namespace

std::string summary(const MatchFigures& figures, double dpi)
{
    const auto line = [&](const std::string& name, int holes, int matched, double recall,
                          const std::vector<double>& errors) {
        // This is the 95th-percentile centre error of this line's matched holes.
        const double within = errorWithin(errors, 0.95);
        return name + ": " + std::to_string(matched) + " of " + std::to_string(holes) + " found, recall " +
               fixed(recall, 3) + ", 95 % of centres within " + fixed(within, 2) + " px (" +
               fixed(within / dpi, 4) + " in)\n";
    };
    // Precision counts only the proposals at or above minConfidence.
    std::string text = line("all", figures.holes, figures.matched, figures.recall(), figures.centreErrorsPx) +
                       std::to_string(figures.proposals) + " proposals, precision " +
                       fixed(figures.precision(), 3) + "\n";
    for (std::size_t k = 0; k < figures.kinds.size(); ++k) {
        const KindFigures& kind = figures.kinds[k];
        // A kind with no true holes gets no line, instead of a line showing the recall of 1 that
        // it would report.
        if (kind.holes > 0) {
            text += line(kindName(static_cast<HoleKind>(k)), kind.holes, kind.matched, kind.recall(),
                         kind.centreErrorsPx);
        }
    }
    return text;
}

double errorWithin(const std::vector<double>& ascendingErrors, double share)
{
    if (ascendingErrors.empty()) {
        return 0;
    }
    // The smallest error such that at least share of all lie at or below it.
    const double wanted =
        std::ceil(std::clamp(share, 0.0, 1.0) * static_cast<double>(ascendingErrors.size()));
    // With 10 errors and a share of 0.95, wanted is ceil(9.5) = 10, which gives index 9, the
    // largest error. A share of 0.5 gives index 4. A share of 0 gives 0, which is read as index 0.
    const std::size_t index = wanted < 1 ? 0 : static_cast<std::size_t>(wanted) - 1;
    // The std::min keeps the index inside the vector.
    return ascendingErrors[std::min(index, ascendingErrors.size() - 1)];
}

} // namespace quillrow::testkit
