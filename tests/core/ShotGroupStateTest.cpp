#include <gtest/gtest.h>

#include "core/ShotGroupState.h"

using namespace quillrow;

TEST(ShotGroupState, StartValues)
{
    const ProgramState g;
    const MainWindowState m;
    EXPECT_EQ(g.gTwipsPerUnit, 1440);
    EXPECT_EQ(g.gCaliberRadius, 158);
    EXPECT_EQ(g.gShotCount, 0);
    EXPECT_EQ(g.gKeptCount, 0);
    EXPECT_EQ(g.gShotX.size(), 33u);
    EXPECT_EQ(g.gMagicNumber, 900);
    EXPECT_EQ(g.gMagicPerInch, 900);
    EXPECT_DOUBLE_EQ(g.gMagicPerCm, 354.33);
    EXPECT_EQ(g.gCursorIndex, 1);
    EXPECT_TRUE(g.gEnglishUnits);
    EXPECT_FALSE(g.gAutoSave);
    EXPECT_EQ(m.mGroupCenterX, 0);
    EXPECT_EQ(m.mGroupCenterY, 0);
    EXPECT_EQ(m.mScreenCleared, 1);
    EXPECT_EQ(m.mFilterIndex, 3);
    EXPECT_FALSE(m.mOpenFailed);
    EXPECT_FALSE(m.mNoShots);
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
