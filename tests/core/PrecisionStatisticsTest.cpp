// The figures beyond the report, against groups worked out by hand and published tables.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/PrecisionStatistics.h"

namespace quillrow {
namespace {

// An absent figure ends only this helper, not the calling test, so the remaining figures of the
// case are still checked; 5e-4 suits hand-worked figures given to four or five digits.
void expectNear(const std::optional<double>& actual, double expected, const char* what)
{
    ASSERT_TRUE(actual.has_value()) << what;
    EXPECT_NEAR(*actual, expected, 5e-4) << what;
}

TEST(PrecisionStatistics, SmallGroupsWorkedOutByHand)
{
    struct Case {
        const char* name;
        std::vector<ShotPoint> kept;
        // σ² is the mean of sdX² and sdY² in every row: for two shots (0.5 + 0) / 2 = 0.25, σ =
        // 0.5; for three shots (1/3 + 1/3) / 2 = 1/3.
        double spread, meanRadius, width, height, sdX, sdY, sigma;
        // ν is 2(k − 1) for k shots: 2, 4, 4 and 62 in the rows below.
        int nu;
    };
    // 32 shots: eight on each of (1, 0), (-1, 0), (0, 1), (0, -1). sdX² = sdY² = 16 / 31.
    std::vector<ShotPoint> cross;
    // Eight copies of the four points keep the mean at the origin, so every radius is 1 and the
    // spread, width and height are each 2.
    for (int i = 0; i < 8; ++i) {
        cross.insert(cross.end(), {{1, 0}, {-1, 0}, {0, 1}, {0, -1}});
    }
    const double sd32 = std::sqrt(16.0 / 31);
    // The all-in-one-hole row still expects ν = 4 and a σ interval: three shots give degrees of
    // freedom even when every size is zero.
    const Case cases[] = {
        // mean (0.5, 0): sdX² = (0.25 + 0.25) / 1, σ = sqrt(0.5 / 2).
        {"two shots", {{0, 0}, {1, 0}}, 1, 0.5, 1, 0, std::sqrt(0.5), 0, 0.5, 2},
        // mean (1/3, 1/3); radii 0.4714, 0.7454, 0.7454; sdX² = sdY² = (1/9 + 4/9 + 1/9) / 2.
        {"three shots",
         {{0, 0}, {1, 0}, {0, 1}},
         std::sqrt(2.0),
         0.65406,
         1,
         1,
         std::sqrt(1.0 / 3),
         std::sqrt(1.0 / 3),
         std::sqrt(1.0 / 3),
         4},
        {"all in one hole", {{2, 3}, {2, 3}, {2, 3}}, 0, 0, 0, 0, 0, 0, 0, 4},
        {"32 shots", cross, 2, 1, 2, 2, sd32, sd32, sd32, 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PrecisionStatistics s = precisionStatistics(c.kept);
        EXPECT_EQ(s.shots, static_cast<int>(c.kept.size()));
        EXPECT_EQ(s.degreesOfFreedom, c.nu);
        expectNear(s.extremeSpread, c.spread, "extreme spread");
        expectNear(s.meanRadius, c.meanRadius, "mean radius");
        expectNear(s.width, c.width, "width");
        expectNear(s.height, c.height, "height");
        // Figure of merit and diagonal are not tabulated per case but follow from width and
        // height: for three shots (1 + 1) / 2 = 1 and √2.
        expectNear(s.figureOfMerit, (c.width + c.height) / 2, "figure of merit");
        expectNear(s.diagonal, std::hypot(c.width, c.height), "diagonal");
        expectNear(s.sdX, c.sdX, "sdX");
        expectNear(s.sdY, c.sdY, "sdY");
        expectNear(s.sigma, c.sigma, "sigma");
        // CEP50 and R90 are expected to be σ times one fixed factor each, the same factor in every
        // case.
        expectNear(s.cep50, c.sigma * 1.177410, "CEP50");
        expectNear(s.r90, c.sigma * 2.145966, "R90");
        // The intervals must exist in every case here, even the zero-size group; this test only
        // checks that they bracket σ, while the next test checks their ends against the χ² table.
        ASSERT_TRUE(s.sigmaInterval && s.cep50Interval && s.r90Interval);
        EXPECT_LE(s.sigmaInterval->low, c.sigma);
        EXPECT_GE(s.sigmaInterval->high, c.sigma);
        // The R90 and CEP50 intervals are the σ interval's ends times the same factors as the
        // point figures, so the tolerance is tight: no hand rounding enters.
        EXPECT_NEAR(s.r90Interval->high, s.sigmaInterval->high * 2.145966, 1e-6);
        EXPECT_NEAR(s.cep50Interval->low, s.sigmaInterval->low * 1.177410, 1e-6);
    }
}

TEST(PrecisionStatistics, OneShotHasNoSpreadAndNoSigmaAndNoneHasNothing)
{
    const std::vector<ShotPoint> one{{1.25, -0.5}};
    const PrecisionStatistics s = precisionStatistics(one);
    EXPECT_EQ(s.shots, 1);
    EXPECT_EQ(s.degreesOfFreedom, 0);
    // For one shot the sizes are present and zero, while every deviation figure and interval is
    // absent, as ν = 2(1 − 1) = 0.
    for (const auto& figure :
         {s.extremeSpread, s.meanRadius, s.width, s.height, s.figureOfMerit, s.diagonal}) {
        ASSERT_TRUE(figure.has_value());
        EXPECT_EQ(*figure, 0);
    }
    for (const auto& figure : {s.sdX, s.sdY, s.sigma, s.cep50, s.r90}) {
        EXPECT_FALSE(figure.has_value());
    }
    EXPECT_FALSE(s.sigmaInterval || s.cep50Interval || s.r90Interval);

    // An empty group gives no figures at all, not zeros.
    const PrecisionStatistics none = precisionStatistics({});
    EXPECT_EQ(none.shots, 0);
    EXPECT_FALSE(none.extremeSpread || none.meanRadius || none.width || none.diagonal || none.sigma);
}

TEST(PrecisionStatistics, SigmaIntervalFollowsTabulatedChiSquaredQuantiles)
{
    // χ² quantiles at 0.05 and 0.95 from the published table, for ν = 2(k - 1).
    struct Case {
        int shots;
        double chi05, chi95;
    };
    const Case cases[] = {
        {2, 0.1026, 5.9915}, {6, 3.9403, 18.3070}, {11, 10.8508, 31.4104}, {31, 43.1880, 79.0819}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shots);
        std::vector<ShotPoint> group;
        for (int i = 0; i < c.shots; ++i) {
            // An irregular but fixed group keeps σ nonzero; the ratios expected below depend on ν
            // only, not on where the shots fall.
            group.push_back({std::cos(i * 1.3) * (1 + i % 3), std::sin(i * 0.7) * 0.5});
        }
        const PrecisionStatistics s = precisionStatistics(group);
        // For 2 shots ν = 2; for 31 shots ν = 60.
        const double nu = 2.0 * (c.shots - 1);
        ASSERT_EQ(s.degreesOfFreedom, static_cast<int>(nu));
        ASSERT_TRUE(s.sigma && s.sigmaInterval);
        // The lower end divides by the upper quantile: for 2 shots √(2 / 5.9915) ≈ 0.578 of σ.
        EXPECT_NEAR(s.sigmaInterval->low / *s.sigma, std::sqrt(nu / c.chi95), 1e-4);
        // The upper end divides by the lower quantile: for 2 shots √(2 / 0.1026) ≈ 4.415 of σ; the
        // small quantile magnifies the table's four-decimal rounding, hence the looser 1e-3.
        EXPECT_NEAR(s.sigmaInterval->high / *s.sigma, std::sqrt(nu / c.chi05), 1e-3);
    }
}

TEST(PrecisionStatistics, CompositePoolsGroupsAboutTheirOwnCentres)
{
    // Centres (1, 0) and (5, 6); residuals (-1, 0), (1, 0) and (0, -1), (0, 1), (0, 0).
    // N = 5 in g = 2 groups: ν = 6, σ̂² = 4 / 6.
    const std::vector<std::vector<ShotPoint>> groups{{{0, 0}, {2, 0}}, {}, {{5, 5}, {5, 7}, {5, 6}}};
    // The empty middle group adds no shots and is not counted in g; the squares about each centre
    // sum to 2 in X and 2 in Y, so sdX² = 2 / (N − g) = 2 / 3.
    const PrecisionStatistics s = compositeStatistics(groups);
    EXPECT_EQ(s.shots, 5);
    EXPECT_EQ(s.degreesOfFreedom, 6);
    expectNear(s.sigma, std::sqrt(4.0 / 6), "sigma");
    expectNear(s.sdX, std::sqrt(2.0 / 3), "sdX");
    // Sizes are taken on the pooled residuals: (-1, 0) and (1, 0) lie 2 apart, and the mean radius
    // is (1 + 1 + 1 + 1 + 0) / 5 = 0.8.
    expectNear(s.extremeSpread, 2, "extreme spread");
    expectNear(s.meanRadius, 0.8, "mean radius");
    expectNear(s.width, 2, "width");
    expectNear(s.height, 2, "height");

    // Groups of single shots give no σ: N - g is 0.
    const std::vector<std::vector<ShotPoint>> singles{{{0, 0}}, {{3, 4}}};
    const PrecisionStatistics lone = compositeStatistics(singles);
    EXPECT_EQ(lone.shots, 2);
    EXPECT_FALSE(lone.sigma.has_value());
    // Each single shot is moved onto its own centre, so both residuals are (0, 0) and the spread
    // is 0, though the shots themselves lie 5 apart.
    expectNear(lone.extremeSpread, 0, "extreme spread of centred single shots");
}

TEST(PrecisionStatistics, TrueAnglesAtADistance)
{
    // One inch at 100 yards (3600 in.): 0.955 true MOA, 0.278 mrad.
    EXPECT_NEAR(minutesOfAngle(1, 3600), 0.95493, 1e-5);
    // Size and distance are given in one unit, here inches.
    EXPECT_NEAR(milliradians(1, 3600), 0.27778, 1e-5);
    // Ten centimetres at 100 m: 0.99999 mrad (not exactly 1: the true angle).
    EXPECT_NEAR(milliradians(10, 10000), 0.9999999, 1e-6);
}

// The arguments are a variance, its degrees of freedom, then the other variance and its degrees of
// freedom.
TEST(PrecisionStatistics, FTestAgainstTabulatedCriticalValues)
{
    // The upper 5 % points of F: F(0.95; 10, 10) = 2.978, F(0.95; 20, 8) = 3.150. At them the
    // two-sided p-value is 0.10, the same whichever variance comes first.
    EXPECT_NEAR(fTestPValue(2.978, 10, 1, 10), 0.10, 5e-4);
    // The ratio inverted, 1 / 2.978, must give the same p-value.
    EXPECT_NEAR(fTestPValue(1, 10, 2.978, 10), 0.10, 5e-4);
    // Unequal degrees of freedom: 20 go with the larger variance, 8 with the other.
    EXPECT_NEAR(fTestPValue(3.150, 20, 1, 8), 0.10, 5e-4);
    // Equal variances give exactly 1, whatever ν.
    EXPECT_EQ(fTestPValue(1.7, 6, 1.7, 6), 1);
    // Two zero variances count as equal and give 1 rather than failing on 0 / 0.
    EXPECT_EQ(fTestPValue(0, 6, 0, 8), 1);
    // A zero against a nonzero variance gives 0.
    EXPECT_EQ(fTestPValue(0.5, 6, 0, 8), 0);
    // Variances so small or so far apart that their ratio leaves the doubles.
    EXPECT_EQ(fTestPValue(0.25, 2, 5e-324, 2), 0);
    EXPECT_EQ(fTestPValue(5e-324, 2, 1e300, 2), 0);
}

TEST(PrecisionStatistics, ShootingDistancesAsTyped)
{
    // The result is in inches when the flag is true and in centimetres otherwise: 100 m is
    // 3937.007874 in., 100 yd is 9144 cm.
    struct Case {
        const char* text;
        bool inches;
        double expected; // 0: refused
    };
    // A bare number is taken in yards when inches are wanted and in metres otherwise; the minimum
    // follows the unit written or implied, so 0.99 m is refused though it exceeds 1 yd, and 3 ft
    // passes as 1 yd.
    const Case cases[] = {
        {"100yd", true, 3600},
        {"100", true, 3600},
        {"100m", true, 3937.007874},
        {"300ft", true, 3600},
        {" 100 YD ", true, 3600},
        {"100", false, 10000},
        {"100yd", false, 9144},
        {"25.5m", false, 2550},
        {"1e3yd", true, 36000},
        {"", true, 0},
        {"yd", true, 0},
        {"abc", true, 0},
        {"100km", true, 0},
        {"0m", true, 0},
        {"-5yd", true, 0},
        {"nan", true, 0},
        {"1e308m", true, 0},
        {"inf", true, 0},
        // The number as the magic number box reads it: a decimal comma, no grouping.
        {"1,5m", false, 150},
        {"9e2", true, 32400},
        {" 2,5 yd ", true, 90},
        {"1,200yd", true, 0},
        {"1.200,5m", true, 0},
        {"100yd5", true, 0},
        // No closer than one metre, or one yard.
        {"1m", false, 100},
        {"1yd", true, 36},
        {"1", true, 36},
        {"1", false, 100},
        {"3ft", false, 91.44},
        {"0.99m", true, 0},
        {"0,5", false, 0},
        {"0.9yd", false, 0},
        {"2ft", true, 0},
        {"1e-320yd", true, 0},
        {"1e-400m", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome<double> d = parseShootingDistance(c.text, c.inches);
        // An expected 0 marks a refused text, which must carry a message; otherwise an empty
        // message is asserted first, so a refusal never reaches the dereference.
        if (c.expected == 0) {
            EXPECT_FALSE(d.message().empty());
        } else {
            ASSERT_EQ(d.message(), "");
            EXPECT_NEAR(*d, c.expected, 1e-6);
        }
    }
    // 1e-320 is refused by the minimum, not as a non-number. In the last check, the 10000 sevens
    // alone would be beyond a double's range, yet the message names the unit, so the unit is
    // judged before the number's size.
    EXPECT_EQ(parseShootingDistance("abc", true).message(),
              "Distance \"abc\" is not a number: give it as 100yd, 100m or 300ft");
    EXPECT_EQ(parseShootingDistance("1e-320yd", true).message(),
              "Distance \"1e-320yd\" must be at least 1 yd");
    // With the flag false a bare number is in metres, so the minimum named is 1 m.
    EXPECT_EQ(parseShootingDistance("0.5", false).message(), "Distance \"0.5\" must be at least 1 m");
    // Feet are held to one yard, and the message gives the minimum in both units.
    EXPECT_EQ(parseShootingDistance("2 ft", false).message(),
              "Distance \"2 ft\" must be at least 1 yd (3 ft)");
    // A page pasted into the box is quoted by its start only.
    EXPECT_EQ(parseShootingDistance(std::string(10000, '7') + "x", true).message(),
              "Distance \"" + std::string(40, '7') +
                  "...\" has an unknown unit: give it as 100yd, 100m or 300ft");
}

} // namespace
} // namespace quillrow
