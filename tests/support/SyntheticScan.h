#pragma once

// Scans of shot targets drawn for the tests and the measuring tool, with the truth that
// the drawing was made from. Plain C++ on OpenCV's core and imgproc.
//
// A page holds a ring target printed on white or buff paper: ten rings with their numbers,
// a black bull over the inner rings, a title, registration squares in the corners, dust,
// pencil marks and smudges, and on request the dark edge of a scanner's lid. Bullet holes
// are ragged, with torn flaps folded into them, a grey wipe on the paper around them and
// white torn fibres where they cut the bull; through them shows the backing, grey, white or
// black. Some holes overlap in pairs or triples.
//
// The same options give the same picture and the same truth: every random choice comes
// from one std::mt19937 through the distributions below, not the standard library's, and
// the scanner's noise from cv::RNG with a seed taken from it. (The truth is the same with
// any OpenCV; the pixels could differ by a grey level where another OpenCV rounds its
// blur or resize differently.)

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "scanner/HoleProposal.h"

namespace quillrow::testkit {

enum class Paper { White, Buff };
enum class Backing { Grey, White, Black };

// Where a hole lies. A member of an overlapping pair or triple is Overlapping wherever it
// lies; the others by what surrounds them.
enum class HoleKind { Paper, Bull, BullEdge, Overlapping };
inline constexpr int kHoleKindCount = 4;

// "paper", "bull", "bull edge", "overlapping".
std::string kindName(HoleKind kind);

struct ScanOptions {
    std::uint32_t seed = 1;
    double dpi = 600;
    // The page in inches; a letter page by default. Tests take a smaller page at a lower
    // resolution: the target shrinks with the page, the holes keep their size in inches.
    double pageWidthIn = 8.5;
    double pageHeightIn = 11;
    Paper paper = Paper::White;
    Backing backing = Backing::Grey;
    // The bullet's diameter; each hole's diameter varies by a few percent around it.
    double holeDiameterIn = 0.308;
    // Single holes on the paper, in the bull, across the bull's edge; overlapping groups.
    int paperHoles = 4;
    int bullHoles = 3;
    int edgeHoles = 2;
    int overlappingPairs = 2;
    int overlappingTriples = 0;
    // How far a hole's outline strays from its circle, as a part of its radius: 0 gives
    // clean round holes (no flaps either), 1 the usual tearing.
    double raggedness = 1;
    // The rings, their numbers and the bull. Without them the paper is blank; the kinds of
    // hole still say where the bull would have been.
    bool printedTarget = true;
    bool title = true;
    bool registrationSquares = true;
    bool ringNumbers = true;
    bool dust = true;
    bool pencilMarks = true;
    // The dark edge of a scanner's lid along the top and the left of the page.
    bool darkBorder = false;
    // Standard deviation of the scanner's noise in grey levels (0 for none).
    double noise = 3;
};

struct TrueHole {
    PixelPoint centre; // image pixels, the first pixel's centre at (0.5, 0.5)
    double diameterPx = 0;
    HoleKind kind = HoleKind::Paper;
    int cluster = -1; // the overlapping pair or triple it belongs to, -1 for a single hole
};

struct SyntheticScan {
    cv::Mat grey;   // CV_8UC1, the scan in grey as the detector sees it
    cv::Mat colour; // CV_8UC3 (blue, green, red), the same scan in colour
    double dpi = 600;
    std::vector<TrueHole> holes;
    PixelPoint aim;          // the bull's centre
    double bullRadiusPx = 0; // the black bull's outer radius
    // The shade drawn through every hole (grey level), and the paper's.
    int backingShade = 0;
    int paperShade = 0;
};

// The page that options describe. Holes that do not fit on the page (too many for a small
// page) are left out: the truth lists exactly the holes drawn.
SyntheticScan makeSyntheticScan(const ScanOptions& options);

// The number of the page's holes of one kind.
int countOf(const SyntheticScan& scan, HoleKind kind);

// Uniform and normal numbers from a std::mt19937, by our own formulas, so that a seed gives
// the same numbers whatever standard library draws them.
class SeededRandom {
public:
    explicit SeededRandom(std::uint32_t seed);
    double uniform(double low, double high); // [low, high)
    int uniformInt(int low, int high);       // [low, high]
    double normal(double mean, double deviation);
    std::uint32_t next();

private:
    std::mt19937 engine_; // its sequence is fixed by the standard; the distributions are not
};

} // namespace quillrow::testkit
