/*
 * Tests the kept-shot mean and its offset form. keptMean averages only shots flagged kKept below
 * gShotCount. keptMeanOffset scales that mean by gTwipsPerUnit and flips the sign of x.
 * centreOfOffset reads the offset back into a centre. The last test pins that centre, bit for bit,
 * to the mean sent through display units and back, so the report rounds the stored value.
 */
#include <gtest/gtest.h>

#include "core/GroupCentre.h"
#include "core/NumberFormat.h"

using namespace quillrow;

namespace {

// Fills shots in order, each flagged kKept, and sets gKeptCount to match, so the state holds a
// group with no fliers.
ProgramState heldShots(std::initializer_list<ShotPoint> shots)
{
    ProgramState g;
    for (const ShotPoint& p : shots) {
        const auto at = static_cast<size_t>(g.gShotCount++);
        g.gShotX[at] = p.x;
        g.gShotY[at] = p.y;
        g.gShotFlag[at] = kKept;
    }
    g.gKeptCount = g.gShotCount;
    return g;
}

} // namespace

TEST(GroupCentre, TheKeptMeanLeavesOutFliersAndShotsNotHeld)
{
    // Kept shots (1, 2) and (3, -4) average to (2, -1). The flier at index 2 and the kKept slot at
    // index 3, past gShotCount, must both be left out.
    ProgramState g = heldShots({{1, 2}, {3, -4}, {100, 100}});
    g.gShotFlag[2] = kFlier;
    g.gShotX[3] = 50; // beyond gShotCount
    g.gShotFlag[3] = kKept;
    const auto mean = keptMean(g);
    ASSERT_TRUE(mean);
    EXPECT_EQ(mean->x, 2);
    EXPECT_EQ(mean->y, -1);

    // With no kept shot there is no mean, so both calls give an empty result rather than dividing
    // by zero.
    g.gShotFlag[0] = kFlier;
    g.gShotFlag[1] = kFlier;
    EXPECT_FALSE(keptMean(g));
    EXPECT_FALSE(keptMeanOffset(g));
    EXPECT_FALSE(keptMean(ProgramState{}));
}

TEST(GroupCentre, TheOffsetCentresTheMeanAtTheScaleAndReadsBackThroughIt)
{
    // The mean (1, -0.5) times 2880 gives x -2880, its sign flipped, and y -1440.
    ProgramState g = heldShots({{0.5, -0.5}, {1.5, -0.5}});
    g.gTwipsPerUnit = 2880;
    const auto offset = keptMeanOffset(g);
    ASSERT_TRUE(offset);
    EXPECT_EQ(offset->x, -2880);
    EXPECT_EQ(offset->y, -1440);
    const ShotPoint centre = centreOfOffset(offset->x, offset->y, g.gTwipsPerUnit);
    EXPECT_EQ(centre.x, 1);
    EXPECT_EQ(centre.y, -0.5);
}

TEST(GroupCentre, TheCentreIsTheMeanTakenThroughDisplayUnitsBitForBit)
{
    // Ten shots at 0.347 and ten at 0.348 in centimetres (567 display units each): the
    // round trip through display units is what the report rounds, a tie on paper.
    ProgramState g;
    g.gTwipsPerUnit = 567;
    for (int i = 0; i < 20; ++i) {
        const auto at = static_cast<size_t>(i);
        g.gShotX[at] = i % 2 == 0 ? 0.347 : 0.348;
        g.gShotY[at] = -0.1235;
        g.gShotFlag[at] = kKept;
    }
    g.gShotCount = 20;
    const auto mean = keptMean(g);
    const auto offset = keptMeanOffset(g);
    ASSERT_TRUE(mean && offset);
    const ShotPoint centre = centreOfOffset(offset->x, offset->y, g.gTwipsPerUnit);
    const double t = 567;
    // x is negated twice, as the offset and its read-back do, so formatFixed3 rounds the same
    // value the report rounds, and the tie lands on 0.348.
    EXPECT_EQ(centre.x, -(-(mean->x * t) / t));
    EXPECT_EQ(centre.y, (mean->y * t) / t);
    EXPECT_EQ(formatFixed3(centre.x), "0.348");
    EXPECT_EQ(formatFixed3(centre.y), "-0.124");
}
