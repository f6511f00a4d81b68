/*
 * Tests group lengths, the text report, flier judgement, zeroing, flag reset and the memo against
 * small hand-worked groups. Each test builds a ProgramState with groupOf and writes the centre
 * into MainWindowState, because calculateStatistics takes the centre from there. Radii, mean
 * radius and group size come from kept shots only, while the shot and flier counts take every held
 * shot. The last two tests check group size against every kept pair's hypot. They also check that
 * the memo gives the same answer as a fresh calculation after each kind of change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "core/Fliers.h"
#include "core/GroupStatistics.h"

using namespace quillrow;

namespace {

// One test shot; the flag defaults to kKept, so only fliers need spelling out.
struct Shot {
    double x;
    double y;
    char flag = kKept;
};

// Copies shots in order with their own flags, then takes gKeptCount from countKept so fliers are
// left out of it.
ProgramState groupOf(const std::vector<Shot>& shots)
{
    ProgramState g;
    for (const Shot& s : shots) {
        const auto at = static_cast<size_t>(g.gShotCount++);
        g.gShotX[at] = s.x;
        g.gShotY[at] = s.y;
        g.gShotFlag[at] = s.flag;
    }
    g.gKeptCount = countKept(g);
    return g;
}

// The offset Display Target leaves for a centre (cx, cy).
void centreAt(MainWindowState& m, const ProgramState& g, double cx, double cy)
{
    // x is negated and y is not, both scaled by gTwipsPerUnit: a centre (2, 3) at 567 per unit
    // gives (-1134, 1701).
    m.mGroupCenterX = -(cx * g.gTwipsPerUnit);
    m.mGroupCenterY = cy * g.gTwipsPerUnit;
}

} // namespace

TEST(GroupStatistics, ThreeShotExampleReport)
{
    ProgramState g = groupOf({{0, 0}, {1, 0}, {0, 1}});
    MainWindowState m;
    // These put the centre at the mean (1/3, 1/3), as the report's (0.333, 0.333) shows.
    m.mGroupCenterX = -480;
    m.mGroupCenterY = 480;
    const GroupStatistics s = calculateStatistics(g, m);
    // From (1/3, 1/3) the origin shot lies sqrt(2/9) = 0.4714 away and the other two lie sqrt(5/9)
    // = 0.7454 away.
    EXPECT_NEAR(s.radii[0], 0.4714, 1e-4);
    EXPECT_NEAR(s.radii[1], 0.7454, 1e-4);
    EXPECT_NEAR(s.radii[2], 0.7454, 1e-4);

    const std::string report = formatReport(s, "/t/three.qrw", "Three shots", true);
    // Mean radius (0.4714 + 2 × 0.7454) / 3 = 0.654. The squared deviations sum to 0.05, and
    // divided by k - 1 = 2 they give a deviation of sqrt(0.025) = 0.158. Group size is the
    // (1,0)–(0,1) distance, sqrt 2. Lines end in CRLF, and true selects inches.
    EXPECT_EQ(report, "***********************************\r\n"
                      "file : /t/three.qrw\r\n"
                      "Three shots\r\n"
                      "Number of Shots: 3\r\n"
                      "Number of Fliers: 0\r\n"
                      "Group Size: 1.414 in.\r\n"
                      "Average Radius: 0.654 in.\r\n"
                      "Radius Standard Deviation: 0.158 in.\r\n"
                      "Group Center: (0.333, 0.333)\r\n");
}

TEST(GroupStatistics, FliersAreCountedButLeftOutOfEveryLength)
{
    // Leaving out the flier at (50, 50) gives a group size of 2, and both kept shots lie exactly 1
    // from the centre (1, 0).
    ProgramState g = groupOf({{0, 0}, {2, 0}, {50, 50, kFlier}});
    MainWindowState m;
    centreAt(m, g, 1, 0);
    const GroupStatistics s = calculateStatistics(g, m);
    EXPECT_EQ(s.shots, 3);
    EXPECT_EQ(s.fliers, 1);
    EXPECT_DOUBLE_EQ(s.groupSize, 2);
    EXPECT_DOUBLE_EQ(s.meanRadius, 1);
    EXPECT_DOUBLE_EQ(s.radiusStdDev, 0); // divisor k - 1 = 1 with two kept shots
    EXPECT_EQ(s.radii[2], 0);            // a flier gets no radius
}

TEST(GroupStatistics, SmallGroupsAndUnits)
{
    // One kept shot, centre taken with it alone.
    ProgramState one = groupOf({{2, 3}});
    MainWindowState m;
    // The lone kept shot sits on the centre, so every length is zero, and the deviation is 0
    // rather than a division by k - 1 = 0.
    centreAt(m, one, 2, 3);
    const GroupStatistics s = calculateStatistics(one, m);
    EXPECT_EQ(s.groupSize, 0);
    EXPECT_EQ(s.meanRadius, 0);
    EXPECT_EQ(s.radiusStdDev, 0);

    // Two kept shots at different radii: sample deviation with divisor 1.
    ProgramState two = groupOf({{0, 0}, {3, 0}});
    MainWindowState m2;
    centreAt(m2, two, 1, 0);
    const GroupStatistics s2 = calculateStatistics(two, m2);
    // Radii 1 and 2 from (1, 0) give a mean of 1.5 and a deviation of sqrt((0.25 + 0.25) / 1) =
    // sqrt(0.5).
    EXPECT_DOUBLE_EQ(s2.meanRadius, 1.5);
    EXPECT_NEAR(s2.radiusStdDev, std::sqrt(0.5), 1e-12);

    // false selects centimetres, written "cm" without the point that "in." has.
    const std::string cm = formatReport(s2, "a", "h", false);
    EXPECT_NE(cm.find("Group Size: 3.000 cm\r\n"), std::string::npos);
    EXPECT_NE(cm.find("Average Radius: 1.500 cm\r\n"), std::string::npos);
    EXPECT_NE(cm.find("Group Center: (1.000, 0.000)\r\n"), std::string::npos);

    // A default GroupStatistics with only the centre set checks that the minus sign survives
    // formatting.
    GroupStatistics negative;
    negative.centerX = -0.25;
    negative.centerY = 1.5;
    EXPECT_NE(formatReport(negative, "", "", true).find("Group Center: (-0.250, 1.500)\r\n"),
              std::string::npos);
}

TEST(GroupStatistics, AllFliersGiveZeroLengthsWithoutDividingByZero)
{
    ProgramState g = groupOf({{1, 1, kFlier}, {2, 2, kFlier}});
    MainWindowState m;
    // With both shots fliers no radius is taken, yet the centre from m is still reported.
    centreAt(m, g, 0.5, -0.5);
    const GroupStatistics s = calculateStatistics(g, m);
    EXPECT_EQ(s.meanRadius, 0);
    const std::string report = formatReport(s, "f", "h", true);
    EXPECT_NE(report.find("Number of Fliers: 2\r\n"), std::string::npos);
    EXPECT_NE(report.find("Average Radius: 0.000 in.\r\n"), std::string::npos);
    EXPECT_NE(report.find("Group Center: (0.500, -0.500)\r\n"), std::string::npos);
    // No "nan" anywhere in the text shows that no 0/0 reached the report.
    EXPECT_EQ(report.find("nan"), std::string::npos);
}

TEST(Fliers, NineAndOneExample)
{
    std::vector<Shot> shots(9, Shot{0, 0});
    shots.push_back({1, 0});
    ProgramState g = groupOf(shots);
    MainWindowState m;
    // Nine shots lie 0.1 from the centre and one lies 0.9 away, so the mean radius is (9 × 0.1 +
    // 0.9) / 10 = 0.18. Only 0.9 exceeds three times that, 0.54.
    centreAt(m, g, 0.1, 0);
    const GroupStatistics s = calculateStatistics(g, m);
    EXPECT_NEAR(s.meanRadius, 0.18, 1e-12);

    // classifyFliers reads only the count, the radii and the mean, and returns new flags rather
    // than writing into g.
    const FlierJudgement judged = classifyFliers(g.gShotCount, s.radii, s.meanRadius);
    EXPECT_EQ(judged.fliers, std::vector<int>{9});
    EXPECT_EQ(judged.flags[9], kFlier);
    EXPECT_EQ(judged.flags[8], kKept);
    EXPECT_EQ(judged.kept, 9);
    EXPECT_EQ(g.gShotFlag[9], kKept); // the judgement changes nothing
}

TEST(Fliers, ExactlyThreeTimesTheAverageStaysKeptAndFormerFliersComeBack)
{
    std::array<double, kShotArraySize> radii{};
    // With mean radius 1 the threshold is 3, and a radius must be strictly above it to make a
    // flier.
    radii[0] = 3;   // exactly at the threshold
    radii[1] = 3.5; // above it
    radii[2] = 0.5; // a former flier, now within it
    radii[3] = 9;   // beyond the held shots: not judged
    const FlierJudgement judged = classifyFliers(3, radii, 1);
    EXPECT_EQ(judged.fliers, std::vector<int>{1});
    EXPECT_EQ(judged.flags[0], kKept);
    EXPECT_EQ(judged.flags[1], kFlier);
    EXPECT_EQ(judged.flags[2], kKept);
    // Flags at or past the count stay zero, however large their radius.
    EXPECT_EQ(judged.flags[3], '\0');
    EXPECT_EQ(judged.kept, 2);
}

TEST(Fliers, ZeroMovesEveryShotAndResetKeepsCoordinates)
{
    ProgramState g = groupOf({{1, 2}, {3, 4}, {10, -10, kFlier}});
    MainWindowState m;
    centreAt(m, g, 2, 3);
    // Every shot, fliers included, moves by minus the centre (2, 3), and the centre offset becomes
    // 0.
    shiftGroupToOrigin(g, m);
    EXPECT_EQ(m.mGroupCenterX, 0);
    EXPECT_EQ(m.mGroupCenterY, 0);
    EXPECT_DOUBLE_EQ(g.gShotX[0], -1);
    EXPECT_DOUBLE_EQ(g.gShotY[1], 1);
    EXPECT_DOUBLE_EQ(g.gShotX[2], 8); // fliers move by the same amount
    EXPECT_DOUBLE_EQ(g.gShotY[2], -13);

    // Cleared first, so the check below shows that resetFlags never sets it.
    m.mScreenCleared = 0;
    centreAt(m, g, 5, 5);
    // Every held shot becomes kept, gKeptCount is recounted and the centre zeroed, but coordinates
    // stay where the shift put them.
    resetFlags(g, m);
    EXPECT_EQ(g.gShotFlag[2], kKept);
    EXPECT_EQ(g.gKeptCount, 3);
    EXPECT_EQ(m.mScreenCleared, 0); // the drawing's flag is Reset Group's to set
    EXPECT_EQ(m.mGroupCenterX, 0);
    EXPECT_DOUBLE_EQ(g.gShotX[2], 8);
}

TEST(GroupStatistics, GroupSizeIsTheLargestHypotOfAnyTwoKeptShots)
{
    // Groups where many pairs lie within a rounding error of the largest: shots on a circle,
    // the two ends of each diameter, and coordinates that are no exact binary fractions, tiny
    // ones whose squares underflow and ones far out.
    std::vector<std::vector<Shot>> groups;
    // Thirty-two points on a circle at each of four scales, with indices 3, 10, 17, 24 and 31 as
    // fliers. At 1e-160 the squared differences fall below the normal double range.
    for (const double scale : {1.0, 0.001, 1e-160, 9.9e4}) {
        std::vector<Shot> circle;
        for (int i = 0; i < 32; ++i) {
            const double angle = i * 2 * 3.14159265358979323846 / 32;
            circle.push_back({scale * std::cos(angle), scale * std::sin(angle), i % 7 == 3 ? kFlier : kKept});
        }
        groups.push_back(circle);
    }
    unsigned seed = 12345;
    // A fixed-seed linear congruential step makes a fraction in [0, 1), so the 200 groups are the
    // same on every run.
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>(seed >> 8) / (1u << 24);
    };
    for (int n = 0; n < 200; ++n) {
        std::vector<Shot> shots;
        for (int i = 0; i < 2 + n % 31; ++i) {
            // Coordinates are whole thousandths in [-2, 2], mostly not exact binary fractions, in
            // groups of 2 to 32 shots.
            shots.push_back({std::round(next() * 4000) / 1000 - 2, std::round(next() * 4000) / 1000 - 2});
        }
        groups.push_back(shots);
    }
    for (const auto& shots : groups) {
        const ProgramState g = groupOf(shots);
        MainWindowState m;
        double largest = 0;
        for (size_t a = 0; a < shots.size(); ++a) {
            for (size_t b = a + 1; b < shots.size(); ++b) {
                if (shots[a].flag == kKept && shots[b].flag == kKept) {
                    largest = std::max(largest, std::hypot(shots[a].x - shots[b].x, shots[a].y - shots[b].y));
                }
            }
        }
        // EXPECT_EQ rather than a tolerance: groupSize must match the largest std::hypot exactly.
        EXPECT_EQ(calculateStatistics(g, m).groupSize, largest) << shots.size() << " shots";
    }
}

TEST(StatisticsMemo, AnswersAgainOnlyWhatItWouldComputeAgain)
{
    const ProgramState start = groupOf({{0, 0}, {1, 0}, {0, 1}, {4, 4}});
    MainWindowState centred;
    centreAt(centred, start, 1.25, 1.25);
    using Change = void (*)(ProgramState&, MainWindowState&);
    const struct {
        const char* name;
        Change change;
    } changes[] = {
        {"nothing", [](ProgramState&, MainWindowState&) {}},
        {"a flag", [](ProgramState& g, MainWindowState&) { g.gShotFlag[3] = kFlier; }},
        {"a shot", [](ProgramState& g, MainWindowState&) { g.gShotX[1] = 1.5; }},
        {"the count", [](ProgramState& g, MainWindowState&) { g.gShotCount = 3; }},
        {"the centre", [](ProgramState&, MainWindowState& m) { m.mGroupCenterY += 1; }},
        {"the scale", [](ProgramState& g, MainWindowState&) { g.gTwipsPerUnit = 2880; }},
        {"0 for -0", [](ProgramState& g, MainWindowState&) { g.gShotX[0] = -0.0; }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        StatisticsMemo memo;
        ProgramState g = start;
        MainWindowState m = centred;
        // The first call fills the memo from the unchanged state; the second call, after the
        // change, is the one under test.
        memo.calculate(g, m);
        c.change(g, m);
        const GroupStatistics remembered = memo.calculate(g, m);
        const GroupStatistics computed = calculateStatistics(g, m);
        EXPECT_EQ(remembered.groupSize, computed.groupSize);
        EXPECT_EQ(remembered.meanRadius, computed.meanRadius);
        EXPECT_EQ(remembered.radiusStdDev, computed.radiusStdDev);
        EXPECT_EQ(remembered.centerX, computed.centerX);
        EXPECT_EQ(remembered.centerY, computed.centerY);
        EXPECT_EQ(remembered.fliers, computed.fliers);
        EXPECT_EQ(remembered.shots, computed.shots);
        // Only radii below gShotCount are compared, so once "the count" drops to 3 the fourth slot
        // is not checked.
        for (int i = 0; i < g.gShotCount; ++i) {
            EXPECT_EQ(remembered.radii[static_cast<size_t>(i)], computed.radii[static_cast<size_t>(i)]) << i;
        }
    }
}
