// Matching proposals to the true holes: the figures that the detector is judged by.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/HoleMatching.h"

namespace quillrow::testkit {
namespace {

// Three holes of 20 pixels: one on the paper, two overlapping.
std::vector<TrueHole> threeHoles()
{
    return {{{100, 100}, 20, HoleKind::Paper, -1},
            {{200, 100}, 20, HoleKind::Overlapping, 0},
            {{212, 100}, 20, HoleKind::Overlapping, 0}};
}

HoleProposal at(double x, double y, double confidence = 0.9)
{
    return {{x, y}, 20, confidence, false};
}

struct MatchCase {
    std::string name;
    std::vector<HoleProposal> proposals;
    double minConfidence;
    int matched;
    int proposals_counted;
    int paperMatched;
    int overlappingMatched;
    std::vector<int> proposalOfHole;
};

class Matching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Matching, CountsEachHoleAndProposalOnce)
{
    const MatchCase& c = GetParam();
    HoleProposals proposals;
    proposals.holes = c.proposals;
    const MatchFigures figures = matchProposals(threeHoles(), std::nullopt, proposals, c.minConfidence);
    EXPECT_EQ(figures.holes, 3);
    EXPECT_EQ(figures.matched, c.matched);
    EXPECT_EQ(figures.proposals, c.proposals_counted);
    EXPECT_EQ(figures.of(HoleKind::Paper).matched, c.paperMatched);
    EXPECT_EQ(figures.of(HoleKind::Overlapping).matched, c.overlappingMatched);
    EXPECT_EQ(figures.of(HoleKind::Overlapping).holes, 2);
    EXPECT_EQ(figures.proposalOfHole, c.proposalOfHole);
    EXPECT_DOUBLE_EQ(figures.recall(), c.matched / 3.0);
    EXPECT_EQ(figures.centreErrorsPx.size(), static_cast<std::size_t>(c.matched));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Matching,
    ::testing::Values(
        MatchCase{"AllFound", {at(212, 101), at(100, 100), at(199, 100)}, 0, 3, 3, 1, 2, {1, 2, 0}},
        MatchCase{"NoneProposed", {}, 0, 0, 0, 0, 0, {-1, -1, -1}},
        // Within half a diameter counts; just beyond it does not.
        MatchCase{"EdgeOfReach", {at(110, 100), at(100, 310)}, 0, 1, 2, 1, 0, {0, -1, -1}},
        MatchCase{"BeyondReach", {at(110.01, 100)}, 0, 0, 1, 0, 0, {-1, -1, -1}},
        // Two proposals on one hole: one matches, the other is a false one.
        MatchCase{"TwoOnOne", {at(101, 100), at(99, 100)}, 0, 1, 2, 1, 0, {0, -1, -1}},
        // One proposal between the overlapping pair finds only one of them, the nearer.
        MatchCase{"OneForAPair", {at(207, 100)}, 0, 1, 1, 0, 1, {-1, -1, 0}},
        // The nearest pairs go first: the proposal at 204 belongs to the hole at 200 even
        // though it is the first that the hole at 212 could take.
        MatchCase{"NearestFirst", {at(204, 100), at(211, 100)}, 0, 2, 2, 0, 2, {-1, 0, 1}},
        MatchCase{"DoubtfulLeftOut",
                  {at(100, 100, 0.5), at(200, 100, 0.8)},
                  kSureConfidence,
                  1,
                  1,
                  0,
                  1,
                  {-1, 1, -1}}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return info.param.name; });

TEST(HoleMatching, PrecisionErrorsAndAim)
{
    HoleProposals proposals;
    proposals.holes = {at(103, 104), at(200, 100), at(500, 500), at(900, 900)};
    proposals.aim = PixelPoint{50, 60};
    const MatchFigures figures = matchProposals(threeHoles(), PixelPoint{53, 64}, proposals);
    EXPECT_EQ(figures.matched, 2);
    EXPECT_DOUBLE_EQ(figures.precision(), 0.5);
    ASSERT_EQ(figures.centreErrorsPx.size(), 2u);
    EXPECT_DOUBLE_EQ(figures.centreErrorsPx[0], 0);
    EXPECT_DOUBLE_EQ(figures.centreErrorsPx[1], 5);
    EXPECT_DOUBLE_EQ(figures.of(HoleKind::Paper).centreErrorsPx.at(0), 5);
    ASSERT_TRUE(figures.aimErrorPx.has_value());
    EXPECT_DOUBLE_EQ(*figures.aimErrorPx, 5);

    proposals.aim.reset();
    EXPECT_FALSE(matchProposals(threeHoles(), PixelPoint{53, 64}, proposals).aimErrorPx.has_value());
}

TEST(HoleMatching, ErrorWithinAShare)
{
    std::vector<double> errors;
    for (int i = 1; i <= 20; ++i) {
        errors.push_back(i);
    }
    EXPECT_EQ(errorWithin(errors, 0.95), 19);
    EXPECT_EQ(errorWithin(errors, 0.96), 20);
    EXPECT_EQ(errorWithin(errors, 1.0), 20);
    EXPECT_EQ(errorWithin(errors, 0.05), 1);
    EXPECT_EQ(errorWithin({}, 0.95), 0);
    EXPECT_EQ(errorWithin({3.5}, 0.5), 3.5);
}

// Figures over many pages are the sums of the pages', with every error kept.
TEST(HoleMatching, PagesAddUp)
{
    HoleProposals first;
    first.holes = {at(100, 102), at(300, 300)};
    HoleProposals second;
    second.holes = {at(201, 100), at(212, 100), at(100, 103)};
    MatchFigures total;
    addPage(total, matchProposals(threeHoles(), std::nullopt, first));
    addPage(total, matchProposals(threeHoles(), std::nullopt, second));
    EXPECT_EQ(total.holes, 6);
    EXPECT_EQ(total.proposals, 5);
    EXPECT_EQ(total.matched, 4);
    EXPECT_EQ(total.centreErrorsPx, (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(total.of(HoleKind::Paper).holes, 2);
    EXPECT_EQ(total.of(HoleKind::Paper).centreErrorsPx, (std::vector<double>{2, 3}));
    EXPECT_EQ(total.of(HoleKind::Overlapping).matched, 2);
    const std::string text = summary(total, 100);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "all: 4 of 6 found, recall 0.667, 95 % of centres within 3.00 px (0.0300 in)");
}

} // namespace
} // namespace quillrow::testkit
