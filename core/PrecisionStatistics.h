#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Outcome.h"
#include "core/ShotPoint.h"

namespace quillrow {

struct Interval {
    double low = 0;
    double high = 0;
};

// Figures of a group's kept shots beyond the report, all lengths in the group's unit.
// A figure that the shots cannot give is absent: every one with no shot; σ, its interval,
// CEP50, R90, sdX and sdY with a single shot. None is ever NaN.
struct PrecisionStatistics {
    int shots = 0;                       // kept shots pooled
    int degreesOfFreedom = 0;            // ν of σ: 2(k - 1) for one group, 2(N - g) for a composite
    std::optional<double> extremeSpread; // largest centre-to-centre distance
    std::optional<double> meanRadius;    // mean distance from the centre (the kept mean)
    std::optional<double> width;         // max X - min X
    std::optional<double> height;        // max Y - min Y
    std::optional<double> figureOfMerit; // (width + height) / 2
    std::optional<double> diagonal;      // sqrt(width² + height²)
    std::optional<double> sdX;           // divisor k - 1 (N - g for a composite)
    std::optional<double> sdY;
    std::optional<double> sigma;           // sqrt((sdX² + sdY²) / 2), the Rayleigh σ
    std::optional<Interval> sigmaInterval; // 90 % confidence, from χ² with ν degrees of freedom
    std::optional<double> cep50;           // σ·sqrt(2 ln 2)
    std::optional<Interval> cep50Interval;
    std::optional<double> r90; // σ·sqrt(2 ln 10)
    std::optional<Interval> r90Interval;
};

// The figures of one group's kept shots, about their mean.
PrecisionStatistics precisionStatistics(std::span<const ShotPoint> kept);

// The figures of several groups pooled, each moved so that its own kept mean is at the
// origin; groups without shots are left out. σ̂² is the sum of squared distances of each shot
// to its own group's centre divided by ν = 2(N - g), N shots in g groups.
PrecisionStatistics compositeStatistics(std::span<const std::vector<ShotPoint>> groups);

// The two-sided p-value of the F test of σ̂²a (νa degrees of freedom) against σ̂²b (νb):
// small when the two σ differ more than chance explains. Both ν at least 1, both σ̂² finite
// and not negative; 1 when both are 0.
double fTestPValue(double varianceA, int nuA, double varianceB, int nuB);

// The true angle that a length subtends at a distance in the same unit:
// 2·atan(length / 2 / distance).
double minutesOfAngle(double length, double distance);
double milliradians(double length, double distance);

// A shooting distance as typed: a number (as parseEnteredNumber reads it: "1,5" is 1.5,
// "1e3" 1000, "1,200" no number) then "m", "yd" or "ft", or a bare number, taken in yards
// when the group is in inches and in metres when in centimetres. The distance in the
// group's unit (inches or centimetres); fails with a message saying what is wrong: missing,
// not a number, an unknown unit, zero or negative, less than 1 m (metres) or 1 yd (yards,
// feet), or out of range. The message quotes the text, shortened to its start when long.
Outcome<double> parseShootingDistance(std::string_view text, bool inches);

} // namespace quillrow
