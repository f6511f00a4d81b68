// The hole detector on small pictures drawn here: each kind of hole it must find, each kind
// of print and dirt it must leave alone, the point of aim, and the edges of its interface.

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "scanner/HoleDetection.h"
#include "support/HoleMatching.h"
#include "support/SyntheticScan.h"

namespace quillrow {
namespace {

// Grey levels of blank paper and printed ink, on the 0 to 255 scale of the 8-bit sheets.
constexpr int kPaper = 235;
constexpr int kInk = 25;
constexpr double kHole = 40; // hole diameter in pixels: a .22 hole at 180 dpi

// A picture being drawn, and the true centres of the holes drawn into it (first pixel's
// centre at (0.5, 0.5), as the detector answers).
struct Sheet {
    cv::Mat grey;
    std::vector<PixelPoint> holes;
    // A fixed seed makes every ragged outline, and so every test, the same on each run.
    std::mt19937 random{7};

    // cv::Mat takes rows first, hence height before width. Every pixel starts as paper.
    explicit Sheet(int width = 400, int height = 400) : grey(height, width, CV_8UC1, cv::Scalar(kPaper)) {}

    GreyPicture picture() const
    {
        // Points at grey's own buffer with its row step as stride, so the view is only good while
        // the Sheet lives.
        return {grey.data, grey.cols, grey.rows, static_cast<std::ptrdiff_t>(grey.step)};
    }

    // A ragged disc around (x, y), in OpenCV's pixel-centre coordinates.
    std::vector<cv::Point> ragged(double x, double y, double radius, double tear)
    {
        std::uniform_real_distribution<double> wobble(-tear, tear);
        std::vector<cv::Point> outline;
        for (int i = 0; i < 72; ++i) {
            const double a = i * 2 * 3.14159265358979 / 72;
            // Each of the 72 vertices, five degrees apart, has its radius scaled by a factor
            // between 1 - tear and 1 + tear.
            const double r = radius * (1 + wobble(random));
            // Scaled by 16 because fillPoly is called with 4 fractional bits, so x 100.3 becomes
            // 1605 sixteenths.
            outline.emplace_back(static_cast<int>(std::lround((x + r * std::cos(a)) * 16)),
                                 static_cast<int>(std::lround((y + r * std::sin(a)) * 16)));
        }
        return outline;
    }

    // A bullet hole: the backing's shade inside a torn edge of the given shade.
    void hole(double x, double y, int backing, int edge, double diameter = kHole)
    {
        const double r = diameter / 2;
        // The edge shade fills the whole outline, then the backing covers all but the outer 15
        // percent of the radius. That leaves a torn rim about 3 pixels wide on a 40-pixel hole.
        cv::fillPoly(grey, std::vector<std::vector<cv::Point>>{ragged(x, y, r, 0.04)},
                     cv::Scalar(edge), cv::LINE_AA, 4);
        cv::fillPoly(grey, std::vector<std::vector<cv::Point>>{ragged(x, y, 0.85 * r, 0.04)},
                     cv::Scalar(backing), cv::LINE_AA, 4);
        // OpenCV puts the first pixel's centre at 0 and the detector at 0.5, so the recorded truth
        // is shifted by half a pixel.
        holes.push_back({x + 0.5, y + 0.5});
    }

    void bull(double x, double y, double radius)
    {
        // Also drawn with 4 fractional bits, but truncated rather than rounded. The quarter-pixel
        // centres used below are exact in sixteenths.
        cv::circle(grey, cv::Point(static_cast<int>(x * 16), static_cast<int>(y * 16)),
                   static_cast<int>(radius * 16), cv::Scalar(kInk), cv::FILLED, cv::LINE_AA, 4);
    }
};

struct Score {
    int found = 0;    // true holes with a proposal within a quarter diameter
    int false_ = 0;   // proposals near no true hole
    double worstError = 0;
};

Score score(const Sheet& sheet, const HoleDetection& detection)
{
    // Greedy matching: each true hole takes the first unused proposal within kHole / 4 = 10
    // pixels, not the nearest one, and each proposal can be taken only once.
    Score s;
    std::vector<bool> used(detection.proposals.holes.size(), false);
    for (const PixelPoint& truth : sheet.holes) {
        for (std::size_t i = 0; i < detection.proposals.holes.size(); ++i) {
            const PixelPoint c = detection.proposals.holes[i].centre;
            const double e = std::hypot(c.x - truth.x, c.y - truth.y);
            if (!used[i] && e < kHole / 4) {
                used[i] = true;
                ++s.found;
                s.worstError = std::max(s.worstError, e);
                break;
            }
        }
    }
    // Proposals that no true hole took count as false.
    for (bool u : used) {
        s.false_ += u ? 0 : 1;
    }
    return s;
}

// The proposals, for the message of a failed check.
std::string listed(const HoleDetection& detection)
{
    std::string text;
    for (const HoleProposal& p : detection.proposals.holes) {
        text += "(" + std::to_string(p.centre.x) + ", " + std::to_string(p.centre.y) + ") d "
              + std::to_string(p.diameterPx) + " c " + std::to_string(p.confidence) + "\n";
    }
    return text;
}

HoleDetection detect(const Sheet& sheet, HoleHint hint = {kHole, std::nullopt})
{
    // The default hint gives the known 40-pixel diameter and leaves its second field empty.
    return detectHoles(sheet.picture(), hint);
}

struct HoleCase {
    std::string name;
    // A plain function pointer, which the captureless lambdas in the table convert to.
    void (*draw)(Sheet&);
    double maxError; // pixels
    bool allSure;
};

class HoleKinds : public ::testing::TestWithParam<HoleCase> {};

TEST_P(HoleKinds, EveryHoleFoundNothingElse)
{
    Sheet sheet;
    GetParam().draw(sheet);
    const HoleDetection detection = detect(sheet);
    SCOPED_TRACE(listed(detection));
    const Score s = score(sheet, detection);
    // Every drawn hole must be matched, with no proposal left over.
    EXPECT_EQ(s.found, static_cast<int>(sheet.holes.size()));
    EXPECT_EQ(s.false_, 0);
    EXPECT_LE(s.worstError, GetParam().maxError);
    EXPECT_FALSE(detection.cancelled);
    // In clear cases every proposal must also be sure and measure 30 to 50 pixels, within a
    // quarter of 40.
    if (GetParam().allSure) {
        for (const HoleProposal& p : detection.proposals.holes) {
            EXPECT_TRUE(p.sure()) << p.centre.x << "," << p.centre.y << " " << p.confidence;
            EXPECT_NEAR(p.diameterPx, kHole, 0.25 * kHole);
        }
    }
}

// In WhiteBackingTornEdge the backing at 240 is lighter than the 235 paper, so mostly the darker
// torn rim marks the hole. That case has a looser error limit and its proposals need not be sure.
const HoleCase kHoleCases[] = {
    {"GreyBackingOnPaper", [](Sheet& s) { s.hole(100.3, 120.7, 128, 70); s.hole(290, 250.2, 140, 90); },
     1.0, true},
    {"BlackBackingOnPaper", [](Sheet& s) { s.hole(150.5, 200.25, 20, 20); }, 1.0, true},
    {"WhiteBackingTornEdge", [](Sheet& s) { s.hole(200.4, 180.6, 240, 110); }, 1.5, false},
    {"GreyBackingInBlackBull",
     [](Sheet& s) {
         s.bull(200, 200, 150);
         s.hole(170.2, 210.8, 128, 200);
         s.hole(250.6, 150.1, 150, 220);
     },
     1.0, true},
    {"HalfInTheBull",
     [](Sheet& s) {
         s.bull(200, 200, 120);
         // The bull's top edge is at 200 - 120 = 80, so this hole's centre lies on it, half on ink
         // and half on paper.
         s.hole(200.5, 80.5, 128, 90);
     },
     2.0, false},
    {"OverlappingPair", [](Sheet& s) { s.hole(180.5, 200.5, 128, 70); s.hole(212.5, 205.5, 128, 70); },
     2.5, false},
    {"OverlappingPairInBull",
     [](Sheet& s) {
         s.bull(200, 200, 150);
         s.hole(180.5, 190.5, 128, 200);
         // OverlappingPair's centres are about 32.4 pixels apart and these about 38.3, both less
         // than the 40-pixel diameter, so each pair overlaps.
         s.hole(205.0, 220.0, 128, 200);
     },
     2.5, false},
    {"HoleOnPrintedRing",
     [](Sheet& s) {
         // A ring of radius 130 around (200, 200) passes through y 330, where the hole sits.
         cv::circle(s.grey, cv::Point(200, 200), 130, cv::Scalar(kInk), 3, cv::LINE_AA);
         s.hole(200.5, 330.5, 128, 70);
     },
     1.5, true},
};

INSTANTIATE_TEST_SUITE_P(Detector, HoleKinds, ::testing::ValuesIn(kHoleCases),
                         [](const auto& info) { return info.param.name; });

struct PrintCase {
    std::string name;
    void (*draw)(Sheet&);
};

class NotHoles : public ::testing::TestWithParam<PrintCase> {};

// Each sheet holds one true hole beside the print, so a detector that finds nothing fails.
TEST_P(NotHoles, OnlyTheRealHoleIsProposed)
{
    Sheet sheet;
    GetParam().draw(sheet);
    // At (330.5, 330.5) the hole is about 185 pixels from (200, 200), clear of the largest printed
    // ring at radius 160 even with its 20-pixel radius.
    sheet.hole(330.5, 330.5, 128, 70);
    const HoleDetection detection = detect(sheet);
    SCOPED_TRACE(listed(detection));
    const Score s = score(sheet, detection);
    EXPECT_EQ(s.found, 1);
    EXPECT_EQ(s.false_, 0);
}

const PrintCase kPrintCases[] = {
    {"PrintedRings",
     [](Sheet& s) {
         // Radii 40, 80, 120 and 160, each 3 pixels thick.
         for (int r = 40; r < 200; r += 40) {
             cv::circle(s.grey, cv::Point(200, 200), r, cv::Scalar(kInk), 3, cv::LINE_AA);
         }
     }},
    {"RingNumbers",
     [](Sheet& s) {
         cv::putText(s.grey, "8 9 10", cv::Point(40, 120), cv::FONT_HERSHEY_SIMPLEX, 1.5,
                     cv::Scalar(kInk), 4, cv::LINE_AA);
         // A thick "0" is a round dark outline, much like a hole's rim.
         cv::putText(s.grey, "0", cv::Point(60, 250), cv::FONT_HERSHEY_DUPLEX, 1.6, cv::Scalar(kInk),
                     6, cv::LINE_AA);
     }},
    {"Title",
     [](Sheet& s) {
         cv::putText(s.grey, "50 FT SMALLBORE", cv::Point(20, 60), cv::FONT_HERSHEY_DUPLEX, 1.2,
                     cv::Scalar(kInk), 3, cv::LINE_AA);
     }},
    {"RegistrationSquares",
     [](Sheet& s) {
         cv::rectangle(s.grey, cv::Rect(40, 40, 36, 36), cv::Scalar(kInk), cv::FILLED);
         cv::rectangle(s.grey, cv::Rect(200, 60, 60, 60), cv::Scalar(kInk), cv::FILLED);
     }},
    {"DustAndPencil",
     [](Sheet& s) {
         // Forty dark dots of radius 2, placed between 10 and 250 on each axis, then two pencil
         // strokes of shades 120 and 150.
         std::mt19937 random(3);
         std::uniform_int_distribution<int> place(10, 250);
         for (int i = 0; i < 40; ++i) {
             cv::circle(s.grey, cv::Point(place(random), place(random)), 2, cv::Scalar(60), cv::FILLED);
         }
         cv::line(s.grey, cv::Point(20, 300), cv::Point(280, 200), cv::Scalar(120), 2, cv::LINE_AA);
         cv::line(s.grey, cv::Point(60, 20), cv::Point(120, 280), cv::Scalar(150), 3, cv::LINE_AA);
     }},
    {"ScannerBorder",
     [](Sheet& s) {
         // Near-black bands, 14 pixels deep along the top and 30 pixels wide down the left side.
         cv::rectangle(s.grey, cv::Rect(0, 0, 400, 14), cv::Scalar(10), cv::FILLED);
         cv::rectangle(s.grey, cv::Rect(0, 0, 30, 400), cv::Scalar(10), cv::FILLED);
     }},
    {"Smudge",
     [](Sheet& s) {
         // The ellipse is blurred into a soft shape of up to 25 levels, and 8-bit subtraction
         // stops at 0. The paper therefore darkens gradually, with no sharp edge.
         cv::Mat smudge(s.grey.size(), CV_8UC1, cv::Scalar(0));
         cv::ellipse(smudge, cv::Point(150, 150), cv::Size(70, 40), 30, 0, 360, cv::Scalar(25), cv::FILLED);
         cv::GaussianBlur(smudge, smudge, cv::Size(31, 31), 10);
         s.grey -= smudge;
     }},
};

INSTANTIATE_TEST_SUITE_P(Detector, NotHoles, ::testing::ValuesIn(kPrintCases),
                         [](const auto& info) { return info.param.name; });

TEST(HoleDetection, AimAtTheCentreOfTheOneBull)
{
    Sheet sheet(500, 500);
    sheet.bull(240.25, 260.75, 160);
    sheet.hole(240.5, 180.5, 128, 200);
    sheet.hole(380.5, 260.5, 128, 90); // on the edge: a notch in the bull's outline
    const HoleDetection detection = detect(sheet);
    ASSERT_TRUE(detection.proposals.aim.has_value());
    // The bull was drawn at (240.25, 260.75) in OpenCV coordinates, so with the half-pixel shift
    // the aim should be (240.75, 261.25).
    EXPECT_NEAR(detection.proposals.aim->x, 240.75, 1.0);
    EXPECT_NEAR(detection.proposals.aim->y, 261.25, 1.0);
}

TEST(HoleDetection, NoAimOnASheetOfSeveralBulls)
{
    Sheet sheet(500, 500);
    sheet.bull(130, 130, 90);
    sheet.bull(370, 370, 90);
    sheet.hole(130.5, 120.5, 128, 200);
    const HoleDetection detection = detect(sheet);
    // Two bulls give no single aim, but the hole in one of them is still found.
    EXPECT_FALSE(detection.proposals.aim.has_value());
    EXPECT_EQ(score(sheet, detection).found, 1);
}

TEST(HoleDetection, ReadingOrderByRowThenColumn)
{
    Sheet sheet;
    // Drawn out of order. Reading order is (100, 100), (300, 100), then (100, 300): by x within a
    // row, then the next row down.
    sheet.hole(300.5, 100.5, 128, 70);
    sheet.hole(100.5, 300.5, 128, 70);
    sheet.hole(100.5, 100.5, 128, 70);
    const auto holes = detect(sheet).proposals.holes;
    ASSERT_EQ(holes.size(), 3U);
    EXPECT_LT(holes[0].centre.x, holes[1].centre.x);
    EXPECT_LT(holes[1].centre.y, holes[2].centre.y);
}

TEST(HoleDetection, EstimatesAnUnknownHoleSize)
{
    Sheet sheet;
    sheet.hole(100.5, 100.5, 128, 70);
    sheet.hole(300.5, 120.5, 128, 70);
    sheet.hole(200.5, 300.5, 128, 70);
    // An empty hint, so the detector must find the size itself, within 20 percent: 32 to 48
    // pixels.
    const HoleDetection detection = detect(sheet, HoleHint{});
    EXPECT_NEAR(detection.diameterPx, kHole, 0.2 * kHole);
    EXPECT_EQ(score(sheet, detection).found, 3);
}

TEST(HoleDetection, BigPictureIsReducedAndRefined)
{
    // 4x the scale of the other sheets: the analysis runs on a reduced copy and the
    // centres still come out within a pixel or two of the full picture's.
    Sheet sheet(1600, 1600);
    // Holes of 160 pixels, four times the usual 40, on a sheet four times as wide.
    sheet.hole(400.3, 600.6, 128, 70, 4 * kHole);
    sheet.hole(1200.8, 900.1, 128, 70, 4 * kHole);
    const HoleDetection detection = detectHoles(sheet.picture(), HoleHint{4 * kHole, std::nullopt});
    SCOPED_TRACE(listed(detection));
    const Score s = score(sheet, detection);
    EXPECT_EQ(s.found, 2);
    EXPECT_EQ(s.false_, 0);
    EXPECT_LE(s.worstError, 2.0);
}

TEST(HoleDetection, CentreFromTheRimNotFromATornFlap)
{
    // Paper folded into each hole over a sixth of its rim would pull the middle of the hole's
    // pixels away from it by about two pixels; the centre is that of the round rim.
    Sheet sheet;
    const double d = 2 * kHole;
    const struct {
        double x;
        double y;
        double flapAngle;
    } holes[] = {{100.3, 110.6, 0.3}, {290.8, 120.2, 2.1}, {110.4, 290.5, 4.0}, {280.6, 280.9, 5.2}};
    for (const auto& h : holes) {
        sheet.hole(h.x, h.y, 128, 70, d);
        std::vector<cv::Point> flap;
        const double r = d / 2;
        // Two flap corners just outside the rim, 0.5 radians either side of flapAngle. One radian
        // of 2 pi is about a sixth of the circumference.
        for (double a : {h.flapAngle - 0.5, h.flapAngle + 0.5}) {
            flap.emplace_back(static_cast<int>(std::lround((h.x + 1.05 * r * std::cos(a)) * 16)),
                              static_cast<int>(std::lround((h.y + 1.05 * r * std::sin(a)) * 16)));
        }
        // The third corner reaches in to half the radius. The flap is filled 15 levels below
        // paper, close enough to pass for it.
        flap.emplace_back(static_cast<int>(std::lround((h.x + 0.5 * r * std::cos(h.flapAngle)) * 16)),
                          static_cast<int>(std::lround((h.y + 0.5 * r * std::sin(h.flapAngle)) * 16)));
        cv::fillPoly(sheet.grey, std::vector<std::vector<cv::Point>>{flap}, cv::Scalar(kPaper - 15), cv::LINE_AA, 4);
    }
    const HoleDetection detection = detectHoles(sheet.picture(), HoleHint{d, std::nullopt});
    SCOPED_TRACE(listed(detection));
    const Score s = score(sheet, detection);
    EXPECT_EQ(s.found, 4);
    EXPECT_EQ(s.false_, 0);
    // The centre must come within 0.6 pixels, leaving no room for the flap's pull.
    EXPECT_LE(s.worstError, 0.6);
}

TEST(HoleDetection, ReadsRowsByTheirStride)
{
    Sheet sheet;
    sheet.hole(150.5, 250.5, 128, 70);
    // The same picture inside a wider buffer whose extra columns are black.
    cv::Mat wide(sheet.grey.rows, sheet.grey.cols + 37, CV_8UC1, cv::Scalar(0));
    sheet.grey.copyTo(wide(cv::Rect(0, 0, sheet.grey.cols, sheet.grey.rows)));
    // The buffer is 437 bytes a row while the view stays 400 wide. Stepping by width instead of
    // stride would shift each row and bring black columns into the picture.
    const GreyPicture view{wide.data, sheet.grey.cols, sheet.grey.rows, static_cast<std::ptrdiff_t>(wide.step)};
    const Score s = score(sheet, detectHoles(view, HoleHint{kHole, std::nullopt}));
    EXPECT_EQ(s.found, 1);
    EXPECT_EQ(s.false_, 0);
}

TEST(HoleDetection, StopRequestedAnswersCancelled)
{
    Sheet sheet;
    sheet.hole(150.5, 250.5, 128, 70);
    std::stop_source source;
    // The stop is already requested when detection starts, so the answer must be cancelled with no
    // holes.
    source.request_stop();
    const HoleDetection detection = detectHoles(sheet.picture(), HoleHint{kHole, std::nullopt}, source.get_token());
    EXPECT_TRUE(detection.cancelled);
    EXPECT_TRUE(detection.proposals.holes.empty());
}

TEST(HoleDetection, BlankAndDegeneratePicturesGiveNothing)
{
    Sheet blank;
    EXPECT_TRUE(detect(blank).proposals.holes.empty());
    EXPECT_TRUE(detect(blank, HoleHint{}).proposals.holes.empty());
    // A 1 x 1 picture whose stride equals its width.
    const std::uint8_t one = 0;
    EXPECT_TRUE(detectHoles(GreyPicture{&one, 1, 1, 1}, HoleHint{kHole, std::nullopt}).proposals.holes.empty());
    // A null buffer of size 0 gives nothing, while a null buffer with a nonzero size is refused
    // below.
    EXPECT_TRUE(detectHoles(GreyPicture{nullptr, 0, 0, 0}, HoleHint{}).proposals.holes.empty());
    cv::Mat black(300, 300, CV_8UC1, cv::Scalar(0));
    // All black, with no contrast anywhere.
    EXPECT_TRUE(detectHoles(GreyPicture{black.data, 300, 300, 300}, HoleHint{}).proposals.holes.empty());
    cv::Mat noise(300, 300, CV_8UC1);
    cv::randu(noise, 0, 256);
    // On random noise, diameters from 1 pixel to 1e9, with a second hint field of 128, must return
    // without throwing.
    for (double d : {1.0, 3.0, kHole, 200.0, 1e9}) {
        EXPECT_NO_THROW(detectHoles(GreyPicture{noise.data, 300, 300, 300}, HoleHint{d, 128}));
    }
}

TEST(HoleDetection, RefusesWhatIsNotAPicture)
{
    const std::uint8_t pixels[4] = {};
    // Null data with a 2 x 2 size.
    EXPECT_THROW(detectHoles(GreyPicture{nullptr, 2, 2, 2}, HoleHint{}), std::invalid_argument);
    // A stride of 1 is less than the width of 2.
    EXPECT_THROW(detectHoles(GreyPicture{pixels, 2, 2, 1}, HoleHint{}), std::invalid_argument);
    EXPECT_THROW(detectHoles(GreyPicture{pixels, -2, 2, 2}, HoleHint{}), std::invalid_argument);
    // Zero and NaN diameters are refused as hints.
    EXPECT_THROW(detectHoles(GreyPicture{pixels, 2, 2, 2}, HoleHint{0.0, std::nullopt}), std::invalid_argument);
    EXPECT_THROW(detectHoles(GreyPicture{pixels, 2, 2, 2}, HoleHint{std::nan(""), std::nullopt}),
                 std::invalid_argument);
}

// The detector on generated scans: letter pages at a low resolution, of each backing, the figures per kind of hole
// held to what the detector reaches on them, so that a change that loses holes of one kind
// fails here.
namespace generated {

struct PageCase {
    std::string name;
    testkit::Backing backing;
    testkit::Paper paper;
    double minRecall;      // every kind that the backing lets show
    double minOverlapping; // holes in overlapping pairs
    double minPrecision;
    double maxCentreErrorIn; // single holes, all of them
};

class GeneratedPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(GeneratedPages, FiguresPerKind)
{
    const PageCase& c = GetParam();
    int holes = 0;
    int proposals = 0;
    int matched = 0;
    std::array<int, testkit::kHoleKindCount> kindHoles{};
    std::array<int, testkit::kHoleKindCount> kindMatched{};
    double worstSingle = 0;
    // Two seeds per case, with all counts summed before the ratios are taken.
    for (std::uint32_t seed : {1U, 2U}) {
        testkit::ScanOptions options;
        options.seed = seed;
        options.dpi = 300; // a letter page, at half the usual resolution to be quick
        options.backing = c.backing;
        options.paper = c.paper;
        const testkit::SyntheticScan scan = testkit::makeSyntheticScan(options);
        const GreyPicture view{scan.grey.data, scan.grey.cols, scan.grey.rows,
                               static_cast<std::ptrdiff_t>(scan.grey.step)};
        // The known diameter in pixels is the diameter in inches times dots per inch.
        const HoleDetection detection =
            detectHoles(view, HoleHint{options.holeDiameterIn * options.dpi, std::nullopt});
        const testkit::MatchFigures figures = testkit::matchProposals(scan, detection.proposals);
        holes += figures.holes;
        proposals += figures.proposals;
        matched += figures.matched;
        for (std::size_t k = 0; k < testkit::kHoleKindCount; ++k) {
            kindHoles[k] += figures.kinds[k].holes;
            kindMatched[k] += figures.kinds[k].matched;
        }
        for (std::size_t h = 0; h < scan.holes.size(); ++h) {
            // A negative entry means the hole got no proposal. Only holes with a negative cluster,
            // the single ones, are held to the centre error.
            const int p = figures.proposalOfHole[h];
            if (p >= 0 && scan.holes[h].cluster < 0) {
                const PixelPoint found = detection.proposals.holes[static_cast<std::size_t>(p)].centre;
                // Dividing by dpi gives the error in inches: 0.015 inches at 300 dpi is 4.5
                // pixels.
                worstSingle = std::max(worstSingle, std::hypot(found.x - scan.holes[h].centre.x,
                                                               found.y - scan.holes[h].centre.y) / options.dpi);
            }
        }
    }
    ASSERT_GT(holes, 0);
    // max(1, proposals) avoids dividing by zero. With no proposals, precision is 0.
    EXPECT_GE(static_cast<double>(matched) / std::max(1, proposals), c.minPrecision);
    const auto recallOf = [&](testkit::HoleKind kind) {
        const auto k = static_cast<std::size_t>(kind);
        // A kind with no holes in the scans counts as fully found.
        return kindHoles[k] == 0 ? 1.0 : static_cast<double>(kindMatched[k]) / kindHoles[k];
    };
    EXPECT_GE(recallOf(testkit::HoleKind::Paper), c.minRecall);
    // Holes in the bull count toward recall only when the backing is not black.
    if (c.backing != testkit::Backing::Black) {
        EXPECT_GE(recallOf(testkit::HoleKind::Bull), c.minRecall);
    }
    EXPECT_GE(recallOf(testkit::HoleKind::Overlapping), c.minOverlapping);
    EXPECT_LE(worstSingle, c.maxCentreErrorIn);
}

// Buff paper allows twice the centre error of white, and black backing allows 5 percent of
// proposals to be false.
const PageCase kPageCases[] = {
    {"GreyBackingWhitePaper", testkit::Backing::Grey, testkit::Paper::White, 1.0, 0.8, 1.0, 0.015},
    {"GreyBackingBuffPaper", testkit::Backing::Grey, testkit::Paper::Buff, 1.0, 0.8, 1.0, 0.03},
    {"BlackBacking", testkit::Backing::Black, testkit::Paper::White, 1.0, 0.8, 0.95, 0.015},
};

INSTANTIATE_TEST_SUITE_P(Detector, GeneratedPages, ::testing::ValuesIn(kPageCases),
                         [](const auto& info) { return info.param.name; });

} // namespace generated

} // namespace
} // namespace quillrow
