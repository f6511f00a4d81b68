// quillrow-measure-detection: runs the hole detector on generated full pages and prints how
// well it does, per backing and per kind of hole, against the holes the pages were drawn
// with; and how far the matched centres move when the same pages go through JPEG at
// quality 75.
//
//   quillrow-measure-detection [--pages N] [--dpi D]
//
// Pages: letter size at 600 dpi (--dpi changes it), .308 holes, white paper unless said.
//   grey backing:               seeds 1 to N (15), buff paper on the even seeds
//   white backing, white paper: seeds 101 to 100 + N/3 (5)
//   black backing:              seeds 201 to 200 + N/3 (5)
// Each page: 4 holes on the paper, 3 in the bull, 2 across its edge, 2 overlapping pairs
// and a triple on every third page; the lid's dark edge on every fourth.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <QImageReader>

#include "scanner/HoleDetection.h"
#include "support/HoleMatching.h"
#include "support/SyntheticScan.h"
#include "support/qt/ScanFiles.h"

namespace {

using namespace quillrow;
using namespace quillrow::testkit;

// Sums over the pages of one backing: measure adds each page's figures and report turns them into
// rates and distances. The kind arrays are indexed by HoleKind cast to an index, singleErrorsPx
// holds only unclustered holes, and jpegLost counts holes matched on the drawn page but unmatched
// after JPEG.
struct Totals {
    int pages = 0;
    int holes = 0;
    int proposals = 0;
    int matched = 0;
    int sureProposals = 0;
    int sureMatched = 0;
    std::array<int, kHoleKindCount> kindHoles{};
    std::array<int, kHoleKindCount> kindMatched{};
    std::vector<double> singleErrorsPx;
    std::vector<double> aimErrorsPx;
    int aimsMissing = 0;
    std::vector<double> jpegShiftsPx;
    int jpegLost = 0;
};

// Gives 1.0 when whole is zero, so a backing with no proposals or no holes prints a rate of 1
// instead of dividing by zero; 9 of 12 gives 0.75.
double share(int part, int whole)
{
    return whole == 0 ? 1.0 : static_cast<double>(part) / whole;
}

// Takes the values by copy and sorts them before errorWithin reads them, so the caller's vector
// keeps its order; report passes 0.95 for the 95 % figure and 1.0 for the largest.
double within(std::vector<double> values, double part)
{
    std::sort(values.begin(), values.end());
    return errorWithin(values, part);
}

// Wraps the Mat's buffer as a GreyPicture without copying, passing step as the row stride so
// padded rows are read correctly, and hints the expected hole size in pixels.
HoleDetection detect(const cv::Mat& grey, double holePx)
{
    const GreyPicture picture{grey.data, grey.cols, grey.rows, static_cast<std::ptrdiff_t>(grey.step)};
    return detectHoles(picture, HoleHint{holePx, std::nullopt});
}

// Draws one page, detects once, then matches twice against the true holes: over every proposal,
// and over those at kSureConfidence for the sure-only figures.
void measure(Totals& totals, const ScanOptions& options, bool jpeg)
{
    const SyntheticScan scan = makeSyntheticScan(options);
    // The expected diameter in pixels, e.g. 0.308 in at 600 dpi gives 184.8 px.
    const double holePx = options.holeDiameterIn * options.dpi;
    const HoleDetection detection = detect(scan.grey, holePx);
    const MatchFigures all = matchProposals(scan, detection.proposals);
    const MatchFigures sure = matchProposals(scan, detection.proposals, kSureConfidence);
    ++totals.pages;
    totals.holes += all.holes;
    totals.proposals += all.proposals;
    totals.matched += all.matched;
    totals.sureProposals += sure.proposals;
    totals.sureMatched += sure.matched;
    for (std::size_t k = 0; k < kHoleKindCount; ++k) {
        totals.kindHoles[k] += all.kinds[k].holes;
        totals.kindMatched[k] += all.kinds[k].matched;
    }
    // Centre error is gathered only for matched holes with a negative cluster, so holes in
    // overlapping pairs or triples never enter it; a proposal index below zero means the hole was
    // not matched.
    for (std::size_t h = 0; h < scan.holes.size(); ++h) {
        const int p = all.proposalOfHole[h];
        if (p >= 0 && scan.holes[h].cluster < 0) {
            const PixelPoint c = detection.proposals.holes[static_cast<std::size_t>(p)].centre;
            totals.singleErrorsPx.push_back(
                std::hypot(c.x - scan.holes[h].centre.x, c.y - scan.holes[h].centre.y));
        }
    }
    // A page whose matching yields no aim error is counted as missing instead of adding a
    // distance.
    if (all.aimErrorPx) {
        totals.aimErrorsPx.push_back(*all.aimErrorPx);
    } else {
        ++totals.aimsMissing;
    }
    std::printf("  seed %u: %d holes, %d proposals (%d sure), %d matched%s\n", options.seed, all.holes,
                all.proposals, sure.proposals, all.matched,
                all.aimErrorPx ? "" : ", no aim");
    if (!jpeg) {
        return;
    }
    // The JPEG pass runs only when the caller asks; main asks only for the grey backing. Without a
    // JPEG writer the page keeps its other figures.
    const std::optional<cv::Mat> copy = jpegCopy(scan.grey, 75);
    if (!copy) {
        std::printf("  (no JPEG writer)\n");
        return;
    }
    const HoleDetection again = detect(*copy, holePx);
    const MatchFigures second = matchProposals(scan, again.proposals);
    // Compares the centre found on the drawn page with the one found on its JPEG copy, not with
    // the truth; holes unmatched on the drawn page are skipped, so jpegLost counts only holes that
    // compression made the detector miss.
    for (std::size_t h = 0; h < scan.holes.size(); ++h) {
        const int a = all.proposalOfHole[h];
        const int b = second.proposalOfHole[h];
        if (a < 0) {
            continue;
        }
        if (b < 0) {
            ++totals.jpegLost;
            continue;
        }
        const PixelPoint ca = detection.proposals.holes[static_cast<std::size_t>(a)].centre;
        const PixelPoint cb = again.proposals.holes[static_cast<std::size_t>(b)].centre;
        totals.jpegShiftsPx.push_back(std::hypot(ca.x - cb.x, ca.y - cb.y));
    }
}

// Distances are kept in pixels and shown in inches by dividing by dpi, e.g. 3 px at 600 dpi prints
// 0.0050 in.
void report(const char* title, const Totals& t, double dpi)
{
    std::printf("%s: %d pages, %d holes, %d proposals\n", title, t.pages, t.holes, t.proposals);
    std::printf("  recall %.4f, precision %.4f (sure only: recall %.4f, precision %.4f)\n",
                share(t.matched, t.holes), share(t.matched, t.proposals),
                share(t.sureMatched, t.holes), share(t.sureMatched, t.sureProposals));
    for (std::size_t k = 0; k < kHoleKindCount; ++k) {
        std::printf("  %-12s recall %.4f (%d of %d)\n", kindName(static_cast<HoleKind>(k)).c_str(),
                    share(t.kindMatched[k], t.kindHoles[k]), t.kindMatched[k], t.kindHoles[k]);
    }
    if (!t.singleErrorsPx.empty()) {
        std::printf("  single holes' centre error: 95 %% within %.4f in, largest %.4f in\n",
                    within(t.singleErrorsPx, 0.95) / dpi, within(t.singleErrorsPx, 1.0) / dpi);
    }
    // Printed when any page was seen; if no page gave an aim the largest error reads 0 beside the
    // count of pages without one.
    if (!t.aimErrorsPx.empty() || t.aimsMissing > 0) {
        std::printf("  aim error: largest %.4f in, %d pages without an aim\n",
                    t.aimErrorsPx.empty() ? 0.0 : within(t.aimErrorsPx, 1.0) / dpi, t.aimsMissing);
    }
    if (!t.jpegShiftsPx.empty()) {
        std::printf("  JPEG q75: matched centres move 95 %% within %.4f in, largest %.4f in; %d holes lost\n",
                    within(t.jpegShiftsPx, 0.95) / dpi, within(t.jpegShiftsPx, 1.0) / dpi, t.jpegLost);
    }
}

// Accepts only a whole decimal from 1 to 1000 that fills the text, and otherwise exits with 2, the
// same status as the usage message.
int count(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 1000) {
        std::fprintf(stderr, "quillrow-measure-detection: not a count: %s\n", std::string(text).c_str());
        std::exit(2);
    }
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    int pages = 15;
    int dpi = 600;
    // A 600-dpi page decodes to more than Qt's default limit of 128 MB.
    QImageReader::setAllocationLimit(1024);
    // An option given as the last argument, with no value after it, falls through to the usage
    // message.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--pages" && i + 1 < argc) {
            pages = count(argv[++i]);
        } else if (arg == "--dpi" && i + 1 < argc) {
            dpi = count(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: quillrow-measure-detection [--pages N] [--dpi D]\n");
            return 2;
        }
    }
    // Every other option keeps ScanOptions' defaults; a triple goes on seeds divisible by 3 and
    // the lid's dark edge on seeds divisible by 4, so seed 12 gets both.
    auto page = [&](std::uint32_t seed, Backing backing, Paper paper) {
        ScanOptions options;
        options.seed = seed;
        options.dpi = dpi;
        options.backing = backing;
        options.paper = paper;
        options.overlappingTriples = seed % 3 == 0 ? 1 : 0;
        options.darkBorder = seed % 4 == 0;
        return options;
    };

    Totals grey;
    std::printf("grey backing\n");
    // Buff paper goes on even seeds, so with 15 pages seeds 2 to 14 give 7 buff and 8 white.
    for (int s = 1; s <= pages; ++s) {
        measure(grey, page(static_cast<std::uint32_t>(s), Backing::Grey, s % 2 == 0 ? Paper::Buff : Paper::White),
                true);
    }
    Totals white;
    std::printf("white backing, white paper\n");
    // A third of the page count, at least one: 15 pages give seeds 101 to 105, and 2 pages give
    // only 101.
    for (int s = 101; s <= 100 + std::max(1, pages / 3); ++s) {
        measure(white, page(static_cast<std::uint32_t>(s), Backing::White, Paper::White), false);
    }
    Totals black;
    std::printf("black backing\n");
    for (int s = 201; s <= 200 + std::max(1, pages / 3); ++s) {
        measure(black, page(static_cast<std::uint32_t>(s), Backing::Black, Paper::White), false);
    }
    std::printf("\n");
    report("grey backing", grey, dpi);
    report("white backing, white paper", white, dpi);
    report("black backing", black, dpi);
    return 0;
}
