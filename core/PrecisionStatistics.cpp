/*
 * Computes a group's precision figures, converts lengths to angles, and reads a typed shooting
 * distance. Shots are first moved so that each group's own mean sits at the origin (centreOn), and
 * figuresOf then reads everything from those residuals. Spreads and widths come from the placed
 * shots, and the deviations, the Rayleigh σ with its 90 % χ² interval, CEP50 and R90 from the
 * residuals. The extreme spread looks only at the corners of the convex hull. fTestPValue compares
 * two groups' variances.
 */
#include "core/PrecisionStatistics.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>

#include "core/NumberParse.h"
#include "core/UnitConstants.h"

namespace quillrow {

namespace {

// Twice the signed area of the triangle o, a, b. It is positive for a left (counter-clockwise)
// turn at a, negative for a right turn and zero when the three points lie in line.
double cross(const ShotPoint& o, const ShotPoint& a, const ShotPoint& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The corners of the convex hull (Andrew's monotone chain): the farthest two shots are
// among them, so the extreme spread of a large pool needs no test of every pair.
std::vector<ShotPoint> convexHull(std::vector<ShotPoint> points)
{
    // Sorting by x, then y, lets the first pass build the lower chain from left to right and the
    // second pass the upper chain back from right to left.
    std::sort(points.begin(), points.end(),
              [](const ShotPoint& a, const ShotPoint& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Zero, one or two points are their own hull, and the passes below need at least two.
    if (points.size() < 3) {
        return points;
    }
    std::vector<ShotPoint> hull(2 * points.size());
    std::size_t k = 0;
    for (const ShotPoint& p : points) {
        // A turn that is not strictly left pops the last corner, so points in line and duplicates
        // never stay on the hull.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) {
            --k;
        }
        hull[k++] = p;
    }
    // lower keeps the upper pass from popping corners of the finished lower chain.
    const std::size_t lower = k + 1;
    // Starts at the second-largest point, because the largest already ends the lower chain.
    for (auto it = points.rbegin() + 1; it != points.rend(); ++it) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], *it) <= 0) {
            --k;
        }
        hull[k++] = *it;
    }
    // The last point pushed is the first point again, closing the ring; dropping it leaves each
    // corner once.
    hull.resize(k - 1);
    return hull;
}

// Tests every pair of hull corners. With no point or a single point the result stays 0.
double extremeSpreadOf(const std::vector<ShotPoint>& points)
{
    const std::vector<ShotPoint> hull = convexHull(points);
    double largest = 0;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        for (std::size_t j = i + 1; j < hull.size(); ++j) {
            largest = std::max(largest, std::hypot(hull[i].x - hull[j].x, hull[i].y - hull[j].y));
        }
    }
    return largest;
}

Interval scaled(Interval interval, double factor)
{
    return {interval.low * factor, interval.high * factor};
}

// The figures of shots already moved so that each group's centre is at the origin:
// `residuals` from `groups` groups. The spreads are taken over `placed`, the shots where they
// lie (the residuals themselves for a composite), so that a width is exactly max X - min X.
PrecisionStatistics figuresOf(const std::vector<ShotPoint>& residuals, int groups,
                              std::span<const ShotPoint> placed)
{
    PrecisionStatistics s;
    s.shots = static_cast<int>(residuals.size());
    if (residuals.empty()) {
        return s;
    }
    double minX = placed.front().x;
    double maxX = minX;
    double minY = placed.front().y;
    double maxY = minY;
    for (const ShotPoint& p : placed) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    double radii = 0;
    double squaresX = 0;
    double squaresY = 0;
    for (const ShotPoint& p : residuals) {
        radii += std::hypot(p.x, p.y);
        squaresX += p.x * p.x;
        squaresY += p.y * p.y;
    }
    s.extremeSpread = extremeSpreadOf({placed.begin(), placed.end()});
    s.meanRadius = radii / static_cast<double>(residuals.size());
    s.width = maxX - minX;
    s.height = maxY - minY;
    s.figureOfMerit = (*s.width + *s.height) / 2;
    s.diagonal = std::hypot(*s.width, *s.height);

    // Example: 5 shots in one group give a divisor of 4 and ν = 8. A single shot gives 0, so σ and
    // every figure after it stay absent.
    const int divisor = s.shots - groups; // k - 1, or N - g
    s.degreesOfFreedom = 2 * divisor;
    if (divisor <= 0) {
        return s;
    }
    s.sdX = std::sqrt(squaresX / divisor);
    s.sdY = std::sqrt(squaresY / divisor);
    s.sigma = std::sqrt((*s.sdX * *s.sdX + *s.sdY * *s.sdY) / 2);

    // The 0.95 quantile gives the low bound and the 0.05 quantile the high one, since a larger χ²
    // shrinks ν/χ². With ν = 8 and σ = 1, sqrt(8/15.51) ≈ 0.72 and sqrt(8/2.733) ≈ 1.71.
    const double nu = s.degreesOfFreedom;
    const boost::math::chi_squared chiSquared(nu);
    s.sigmaInterval = Interval{*s.sigma * std::sqrt(nu / boost::math::quantile(chiSquared, 0.95)),
                               *s.sigma * std::sqrt(nu / boost::math::quantile(chiSquared, 0.05))};
    // A circular normal with σ on each axis holds 1 - exp(-r²/2σ²) of its shots within r. Setting
    // this to 1/2 gives sqrt(2 ln 2) ≈ 1.177, and 9/10 gives sqrt(2 ln 10) ≈ 2.146. Both factors
    // are positive, so the intervals scale the same way.
    const double cepFactor = std::sqrt(2 * std::numbers::ln2);
    const double r90Factor = std::sqrt(2 * std::numbers::ln10);
    s.cep50 = *s.sigma * cepFactor;
    s.cep50Interval = scaled(*s.sigmaInterval, cepFactor);
    s.r90 = *s.sigma * r90Factor;
    s.r90Interval = scaled(*s.sigmaInterval, r90Factor);
    return s;
}

// Appends rather than replaces, so a composite piles every group's residuals into one vector. An
// empty group adds nothing and needs no division by zero.
void centreOn(std::span<const ShotPoint> group, std::vector<ShotPoint>& residuals)
{
    if (group.empty()) {
        return;
    }
    double sumX = 0;
    double sumY = 0;
    for (const ShotPoint& p : group) {
        sumX += p.x;
        sumY += p.y;
    }
    const double n = static_cast<double>(group.size());
    for (const ShotPoint& p : group) {
        residuals.push_back({p.x - sumX / n, p.y - sumY / n});
    }
}

// A typed text quoted in a message: whole when short, else its start, never cutting a
// UTF-8 character in two.
std::string distanceProblem(const std::string& shown, const char* what)
{
    constexpr std::size_t kLongest = 40;
    std::string quoted = shown;
    if (quoted.size() > kLongest) {
        std::size_t cut = kLongest;
        // Example: with 50 bytes, the text keeps bytes 0 to 39. If byte 40 continues a multi-byte
        // character, the cut steps back to where that character starts.
        while (cut > 0 && (static_cast<unsigned char>(quoted[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        quoted.resize(cut);
        quoted += "...";
    }
    return std::string("Distance \"").append(quoted).append("\" ").append(what);
}

double angleRadians(double length, double distance)
{
    // Half the length over the distance is the tangent of half the angle, so the result is exact
    // rather than a small-angle estimate.
    return 2 * std::atan(length / 2 / distance);
}

} // namespace

PrecisionStatistics precisionStatistics(std::span<const ShotPoint> kept)
{
    std::vector<ShotPoint> residuals;
    centreOn(kept, residuals);
    // With no kept shot, residuals stay empty and figuresOf returns shots 0 with every figure
    // absent.
    return figuresOf(residuals, kept.empty() ? 0 : 1, kept);
}

PrecisionStatistics compositeStatistics(std::span<const std::vector<ShotPoint>> groups)
{
    std::vector<ShotPoint> residuals;
    int counted = 0;
    for (const std::vector<ShotPoint>& group : groups) {
        // Empty groups neither add residuals nor count toward g. Example: groups of 5, 0 and 3
        // shots give N = 8, g = 2 and ν = 12.
        if (!group.empty()) {
            centreOn(group, residuals);
            ++counted;
        }
    }
    return figuresOf(residuals, counted, residuals);
}

double fTestPValue(double varianceA, int nuA, double varianceB, int nuB)
{
    // Equal variances, both zero included, give 1 before any division.
    if (varianceA == varianceB) {
        return 1;
    }
    if (varianceA == 0 || varianceB == 0) {
        return 0; // one spread is exactly none, the other some: no chance explains that
    }
    const double f = varianceA / varianceB;
    if (!std::isfinite(f) || f == 0) {
        return 0; // the ratio overflows or vanishes (tiny variances): no chance explains that
    }
    const boost::math::fisher_f distribution(nuA, nuB);
    const double below = boost::math::cdf(distribution, f);
    const double above = boost::math::cdf(boost::math::complement(distribution, f));
    // Two-sided: twice the smaller tail, capped at 1. A tail of 0.03 gives 0.06.
    return std::min(1.0, 2 * std::min(below, above));
}

double minutesOfAngle(double length, double distance)
{
    // Example: 1 in at 100 yd (3600 in) gives 2·atan(1/7200) ≈ 2.778e-4 rad, which is ≈ 0.955 MOA
    // or 0.278 mrad.
    return angleRadians(length, distance) * 180 / std::numbers::pi * 60;
}

double milliradians(double length, double distance)
{
    return angleRadians(length, distance) * 1000;
}

Outcome<double> parseShootingDistance(std::string_view text, bool inches)
{
    // shown keeps the untrimmed text for quoting in messages.
    const std::string shown(text);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) {
        text.remove_suffix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return Failure{"No distance given: give it as 100yd, 100m or 300ft"};
    }
    std::size_t unitStart = text.size();
    // The unit is the run of letters at the end, so "100 yd" and "100yd" read alike and "1e3"
    // leaves the unit empty.
    while (unitStart > 0 && std::isalpha(static_cast<unsigned char>(text[unitStart - 1])) != 0) {
        --unitStart;
    }
    std::string unit(text.substr(unitStart));
    std::transform(unit.begin(), unit.end(), unit.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string_view number = text.substr(0, unitStart);
    while (!number.empty() && std::isspace(static_cast<unsigned char>(number.back())) != 0) {
        number.remove_suffix(1);
    }

    const ParsedNumber parsed = parseEnteredNumber(number);
    if (parsed.status == ParsedNumber::Status::NotANumber) {
        return Failure{distanceProblem(shown, "is not a number: give it as 100yd, 100m or 300ft")};
    }
    // Inches or centimetres in one of each, and the least distance in the unit typed: no
    // shot is measured from closer than a metre or a yard, and angles from a few
    // micrometres away would only mislead.
    double perUnit = 0;
    double least = 1;
    const char* leastText = "must be at least 1 yd";
    if (unit.empty()) {
        // A bare number is in yards when the group is in inches and in metres when it is in
        // centimetres.
        perUnit = inches ? 36 : 100;
        leastText = inches ? "must be at least 1 yd" : "must be at least 1 m";
    } else if (unit == "yd") {
        perUnit = inches ? 36 : 91.44;
    } else if (unit == "m") {
        // 100 / 2.54 ≈ 39.37 inches per metre.
        perUnit = inches ? 100 / kCentimetresPerInch : 100;
        leastText = "must be at least 1 m";
    } else if (unit == "ft") {
        perUnit = inches ? 12 : 30.48;
        // least stays in the unit typed, so "2ft" fails with the 1 yd (3 ft) message.
        least = 3;
        leastText = "must be at least 1 yd (3 ft)";
    } else {
        return Failure{distanceProblem(shown, "has an unknown unit: give it as 100yd, 100m or 300ft")};
    }
    const double distance = parsed.value * perUnit;
    // Checked after scaling, so a finite number that overflows once multiplied also fails here.
    if (parsed.status == ParsedNumber::Status::OutOfRange || !std::isfinite(distance)) {
        return Failure{distanceProblem(shown, "is out of range")};
    }
    // Zero and negatives fail before the least check, so "0m" reports "more than zero", not "at
    // least 1 m".
    if (!(parsed.value > 0)) {
        return Failure{distanceProblem(shown, "must be more than zero")};
    }
    if (parsed.value < least) {
        return Failure{distanceProblem(shown, leastText)};
    }
    // Example: "100yd" in inches gives 3600, and "100m" in centimetres gives 10000.
    return distance;
}

} // namespace quillrow
