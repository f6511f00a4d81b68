#include <gtest/gtest.h>

#include "core/ShotGroupState.h"

using namespace quillrow;

TEST(ShotGroupState, StartsInOneUnitWithItsCalibrationAndNoGroup)
{
    const ProgramState g;
    // Everything that follows the unit is in the unit that is in force.
    EXPECT_EQ(g.gTwipsPerUnit, g.gEnglishUnits ? 1440 : 567);
    EXPECT_EQ(g.gMagicNumber, g.gEnglishUnits ? g.gMagicPerInch : g.gMagicPerCm);
    // The two forms of the start calibration describe one scan resolution, to the two
    // decimals the per-centimetre form keeps.
    EXPECT_NEAR(g.gMagicPerCm * 2.54, g.gMagicPerInch, 0.01 * 2.54);
    EXPECT_GT(g.gMagicPerCm, 0);
    // No group is held: nothing to count, save or draw.
    EXPECT_EQ(g.gShotCount, 0);
    EXPECT_EQ(g.gKeptCount, 0);
    EXPECT_EQ(countKept(g), 0);
}

TEST(ShotGroupState, CountKeptReadsOnlyHeldShots)
{
    ProgramState g;
    g.gShotFlag = {};
    g.gShotFlag[0] = kKept;
    g.gShotFlag[1] = kFlier;
    g.gShotFlag[2] = kKept;
    g.gShotFlag[3] = kKept; // left over from an earlier group
    g.gShotCount = 3;
    EXPECT_EQ(countKept(g), 2);
    EXPECT_FALSE(isKept('K'));
}
