// The synthetic scans that the detector is measured on: their truth must describe the
// picture drawn, or every figure measured against it is wrong.

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include "support/SyntheticScan.h"

namespace quillrow::testkit {
namespace {

double distance(PixelPoint a, PixelPoint b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The mean grey of the 3 x 3 pixels around a point in our pixel coordinates.
double shadeAround(const cv::Mat& grey, PixelPoint at)
{
    const int cx = static_cast<int>(std::floor(at.x));
    const int cy = static_cast<int>(std::floor(at.y));
    double sum = 0;
    for (int y = cy - 1; y <= cy + 1; ++y) {
        for (int x = cx - 1; x <= cx + 1; ++x) {
            sum += grey.at<uchar>(y, x);
        }
    }
    return sum / 9;
}

// A letter page at a low resolution: every kind of hole, quick to draw.
ScanOptions letterAt100(std::uint32_t seed)
{
    ScanOptions options;
    options.seed = seed;
    options.dpi = 100;
    options.overlappingTriples = 1;
    return options;
}

struct TruthCase {
    std::string name;
    Paper paper;
    Backing backing;
    double raggedness;
    bool darkBorder;
    double dpi;
};

class SyntheticTruth : public ::testing::TestWithParam<TruthCase> {};

TEST_P(SyntheticTruth, DescribesThePictureDrawn)
{
    const TruthCase& c = GetParam();
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(std::string("seed ") + std::to_string(seed));
        ScanOptions options = letterAt100(seed);
        options.paper = c.paper;
        options.backing = c.backing;
        options.raggedness = c.raggedness;
        options.darkBorder = c.darkBorder;
        options.dpi = c.dpi;
        const SyntheticScan scan = makeSyntheticScan(options);
        ASSERT_EQ(scan.grey.type(), CV_8UC1);
        ASSERT_EQ(scan.colour.type(), CV_8UC3);
        EXPECT_EQ(scan.grey.cols, std::lround(8.5 * c.dpi));
        EXPECT_EQ(scan.grey.rows, std::lround(11 * c.dpi));

        // A letter page has room for every hole asked for.
        EXPECT_EQ(countOf(scan, HoleKind::Paper), options.paperHoles);
        EXPECT_EQ(countOf(scan, HoleKind::Bull), options.bullHoles);
        EXPECT_EQ(countOf(scan, HoleKind::BullEdge), options.edgeHoles);
        EXPECT_EQ(countOf(scan, HoleKind::Overlapping),
                  2 * options.overlappingPairs + 3 * options.overlappingTriples);

        const double nominal = options.holeDiameterIn * c.dpi;
        for (const TrueHole& hole : scan.holes) {
            SCOPED_TRACE(kindName(hole.kind) + " hole at " + std::to_string(hole.centre.x) + ", " +
                         std::to_string(hole.centre.y));
            const double r = hole.diameterPx / 2;
            EXPECT_NEAR(hole.diameterPx, nominal, 0.035 * nominal);
            EXPECT_GE(hole.centre.x - r, 0);
            EXPECT_GE(hole.centre.y - r, 0);
            EXPECT_LE(hole.centre.x + r, scan.grey.cols);
            EXPECT_LE(hole.centre.y + r, scan.grey.rows);
            // Through the middle of every hole shows the backing, whatever lies around it.
            EXPECT_NEAR(shadeAround(scan.grey, hole.centre), scan.backingShade, 6);
            const double fromAim = distance(hole.centre, scan.aim);
            switch (hole.kind) {
            case HoleKind::Paper:
                EXPECT_GE(fromAim - r, scan.bullRadiusPx);
                break;
            case HoleKind::Bull:
                EXPECT_LE(fromAim + r, scan.bullRadiusPx);
                break;
            case HoleKind::BullEdge:
                EXPECT_LT(std::abs(fromAim - scan.bullRadiusPx), r);
                break;
            case HoleKind::Overlapping:
                EXPECT_GE(hole.cluster, 0);
                break;
            }
            if (hole.kind != HoleKind::Overlapping) {
                EXPECT_EQ(hole.cluster, -1);
            }
        }
        // The black bull is where the truth puts it: ink fills most of its disc, and little
        // of a band just outside it, where only rings, numbers and holes are printed.
        if (c.backing == Backing::Black) {
            continue;
        }
        int inkInside = 0;
        int pixelsInside = 0;
        int inkOutside = 0;
        int pixelsOutside = 0;
        for (int y = 0; y < scan.grey.rows; ++y) {
            for (int x = 0; x < scan.grey.cols; ++x) {
                const double r = distance({x + 0.5, y + 0.5}, scan.aim);
                const bool ink = scan.grey.at<uchar>(y, x) < 70;
                if (r < scan.bullRadiusPx - 2) {
                    ++pixelsInside;
                    inkInside += ink;
                } else if (r > scan.bullRadiusPx + 2 && r < 1.4 * scan.bullRadiusPx) {
                    ++pixelsOutside;
                    inkOutside += ink;
                }
            }
        }
        EXPECT_GT(inkInside, 0.6 * pixelsInside);
        EXPECT_LT(inkOutside, 0.25 * pixelsOutside);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, SyntheticTruth,
    ::testing::Values(TruthCase{"GreyOnWhite", Paper::White, Backing::Grey, 1, false, 100},
                      TruthCase{"WhiteOnWhite", Paper::White, Backing::White, 1, false, 100},
                      TruthCase{"BlackOnBuff", Paper::Buff, Backing::Black, 1, true, 100},
                      TruthCase{"WhiteOnBuffClean", Paper::Buff, Backing::White, 0, false, 100},
                      TruthCase{"GreyOnWhiteFinerWithBorder", Paper::White, Backing::Grey, 1, true, 150}),
    [](const ::testing::TestParamInfo<TruthCase>& info) { return info.param.name; });

TEST(SyntheticScan, OverlappingHolesOverlapAndOthersStandApart)
{
    ScanOptions options = letterAt100(7);
    options.overlappingPairs = 4;
    options.overlappingTriples = 2;
    const SyntheticScan scan = makeSyntheticScan(options);
    ASSERT_EQ(countOf(scan, HoleKind::Overlapping), 14);
    for (std::size_t i = 0; i < scan.holes.size(); ++i) {
        const TrueHole& a = scan.holes[i];
        bool overlapsOne = false;
        for (std::size_t j = 0; j < scan.holes.size(); ++j) {
            const TrueHole& b = scan.holes[j];
            if (i == j) {
                continue;
            }
            const double apart = distance(a.centre, b.centre);
            const double touching = (a.diameterPx + b.diameterPx) / 2;
            if (a.cluster >= 0 && a.cluster == b.cluster) {
                // Each keeps a centre of its own, away from its partners'.
                EXPECT_GE(apart, 0.35 * touching) << i << " and " << j;
                if (apart < 0.85 * touching) {
                    overlapsOne = true;
                    // The opening runs through from one to the other.
                    const PixelPoint middle{(a.centre.x + b.centre.x) / 2, (a.centre.y + b.centre.y) / 2};
                    EXPECT_NEAR(shadeAround(scan.grey, middle), scan.backingShade, 8) << i << " and " << j;
                }
            } else {
                EXPECT_GT(apart, 1.2 * touching) << i << " and " << j;
            }
        }
        EXPECT_EQ(overlapsOne, a.cluster >= 0) << "hole " << i;
    }
}

TEST(SyntheticScan, SameSeedSamePictureOtherSeedOtherPicture)
{
    const SyntheticScan first = makeSyntheticScan(letterAt100(11));
    const SyntheticScan again = makeSyntheticScan(letterAt100(11));
    const SyntheticScan other = makeSyntheticScan(letterAt100(12));
    EXPECT_EQ(cv::norm(first.grey, again.grey, cv::NORM_INF), 0);
    EXPECT_EQ(cv::norm(first.colour, again.colour, cv::NORM_INF), 0);
    ASSERT_EQ(first.holes.size(), again.holes.size());
    for (std::size_t i = 0; i < first.holes.size(); ++i) {
        EXPECT_EQ(first.holes[i].centre.x, again.holes[i].centre.x);
        EXPECT_EQ(first.holes[i].centre.y, again.holes[i].centre.y);
        EXPECT_EQ(first.holes[i].diameterPx, again.holes[i].diameterPx);
    }
    ASSERT_EQ(first.grey.size(), other.grey.size());
    EXPECT_GT(cv::norm(first.grey, other.grey, cv::NORM_L1) / static_cast<double>(first.grey.total()), 1.0);
    ASSERT_FALSE(other.holes.empty());
    EXPECT_NE(first.holes.front().centre.x, other.holes.front().centre.x);
}

// A round hole's opening must be centred on its true centre to a small part of a pixel:
// half a pixel off (OpenCV's pixel centres are whole numbers, ours halves) would pass every
// test above and still bias every centre measured.
TEST(SyntheticScan, RoundHoleOpeningCentredOnTruth)
{
    ScanOptions options;
    options.seed = 5;
    options.dpi = 200;
    options.pageWidthIn = 4;
    options.pageHeightIn = 4;
    options.backing = Backing::Black;
    options.raggedness = 0;
    options.noise = 0;
    options.bullHoles = options.edgeHoles = options.overlappingPairs = 0;
    options.paperHoles = 4;
    options.printedTarget = options.title = options.dust = options.pencilMarks = false;
    const SyntheticScan scan = makeSyntheticScan(options);
    ASSERT_EQ(scan.holes.size(), 4u);
    for (const TrueHole& hole : scan.holes) {
        // The opening: what is darker than the wipe around it can ever be.
        const int reach = static_cast<int>(hole.diameterPx);
        const double rim = hole.diameterPx / 2 + 2;
        double sumX = 0;
        double sumY = 0;
        double count = 0;
        for (int y = static_cast<int>(hole.centre.y) - reach; y <= static_cast<int>(hole.centre.y) + reach;
             ++y) {
            for (int x = static_cast<int>(hole.centre.x) - reach;
                 x <= static_cast<int>(hole.centre.x) + reach; ++x) {
                const bool near = distance({x + 0.5, y + 0.5}, hole.centre) < rim;
                if (near && scan.grey.at<uchar>(y, x) < scan.backingShade + 25) {
                    sumX += x + 0.5;
                    sumY += y + 0.5;
                    ++count;
                }
            }
        }
        ASSERT_GT(count, 0.6 * std::numbers::pi * hole.diameterPx * hole.diameterPx / 4);
        EXPECT_NEAR(sumX / count, hole.centre.x, 0.05);
        // The lamp's shadow on the upper rim darkens its edge pixels, which pulls the
        // opening measured this way up a little.
        EXPECT_NEAR(sumY / count, hole.centre.y, 0.2);
    }
}

TEST(SyntheticScan, SmallPageLeavesOutWhatDoesNotFit)
{
    ScanOptions options;
    options.dpi = 100;
    options.pageWidthIn = 2;
    options.pageHeightIn = 2;
    options.paperHoles = 40;
    const SyntheticScan scan = makeSyntheticScan(options);
    EXPECT_LT(countOf(scan, HoleKind::Paper), 40);
    EXPECT_GT(countOf(scan, HoleKind::Paper), 0);
    for (const TrueHole& hole : scan.holes) {
        EXPECT_NEAR(shadeAround(scan.grey, hole.centre), scan.backingShade, 6);
    }
}

} // namespace
} // namespace quillrow::testkit
