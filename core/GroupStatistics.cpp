#include "core/GroupStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/GroupCentre.h"
#include "core/NumberFormat.h"

namespace quillrow {

namespace {
// hypot neither overflows nor underflows in the squares.
double distance(double dx, double dy)
{
    return std::hypot(dx, dy);
}

// The largest distance between two of the points, exactly as the largest hypot of every
// pair, at the cost of a few hypot. Squares sum quickly and within a few units in the last
// place of the true square; the pair of the largest hypot is therefore among those whose
// square comes within a hair of the largest square, and only those get a hypot. Squares
// that could overflow or underflow take the hypot of every pair.
double largestDistance(const std::array<double, kShotArraySize>& x, const std::array<double, kShotArraySize>& y,
                       size_t count)
{
    constexpr double kSmallestSafeSquare = 1e-250;
    constexpr double kLargestSafeSquare = 1e250;
    constexpr double kHair = 1e-9; // relative; the squares' own error is below 1e-15
    double largestSquare = 0;
    for (size_t a = 0; a + 1 < count; ++a) {
        for (size_t b = a + 1; b < count; ++b) {
            const double dx = x[a] - x[b];
            const double dy = y[a] - y[b];
            largestSquare = std::max(largestSquare, dx * dx + dy * dy);
        }
    }
    const bool safe = largestSquare >= kSmallestSafeSquare && largestSquare <= kLargestSafeSquare;
    const double threshold = safe ? largestSquare * (1 - kHair) : 0;
    double largest = 0;
    for (size_t a = 0; a + 1 < count; ++a) {
        for (size_t b = a + 1; b < count; ++b) {
            const double dx = x[a] - x[b];
            const double dy = y[a] - y[b];
            if (!safe || dx * dx + dy * dy >= threshold) {
                largest = std::max(largest, distance(dx, dy));
            }
        }
    }
    return largest;
}

template <typename T>
bool sameBits(const T* a, const T* b, size_t count)
{
    return std::memcmp(a, b, count * sizeof(T)) == 0;
}
} // namespace

GroupStatistics calculateStatistics(const ProgramState& g, const MainWindowState& m)
{
    GroupStatistics s;
    const int n = g.gShotCount;
    const int k = countKept(g);
    s.shots = n;
    s.fliers = n - k;
    const ShotPoint centre = centreOfOffset(m.mGroupCenterX, m.mGroupCenterY, g.gTwipsPerUnit);
    s.centerX = centre.x;
    s.centerY = centre.y;

    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const auto at = static_cast<size_t>(i);
        if (!isKept(g.gShotFlag[at])) {
            continue;
        }
        const double r = distance(g.gShotX[at] - s.centerX, g.gShotY[at] - s.centerY);
        s.radii[at] = r;
        sum += r;
    }
    s.meanRadius = k > 0 ? sum / k : 0.0;

    std::array<double, kShotArraySize> keptX{};
    std::array<double, kShotArraySize> keptY{};
    size_t kept = 0;
    for (int i = 0; i < n; ++i) {
        const auto at = static_cast<size_t>(i);
        if (isKept(g.gShotFlag[at])) {
            keptX[kept] = g.gShotX[at];
            keptY[kept] = g.gShotY[at];
            ++kept;
        }
    }
    s.groupSize = largestDistance(keptX, keptY, kept);

    if (k >= 2) {
        double squares = 0;
        for (int i = 0; i < n; ++i) {
            const auto at = static_cast<size_t>(i);
            if (isKept(g.gShotFlag[at])) {
                const double dev = s.radii[at] - s.meanRadius;
                squares += dev * dev;
            }
        }
        s.radiusStdDev = std::sqrt(squares / (k - 1));
    }
    return s;
}

GroupStatistics StatisticsMemo::calculate(const ProgramState& g, const MainWindowState& m)
{
    if (!holds(g, m)) {
        stats_ = calculateStatistics(g, m);
        count_ = g.gShotCount;
        twips_ = g.gTwipsPerUnit;
        x_ = g.gShotX;
        y_ = g.gShotY;
        flags_ = g.gShotFlag;
        centreX_ = m.mGroupCenterX;
        centreY_ = m.mGroupCenterY;
        valid_ = true;
    }
    return stats_;
}

// The same inputs bit for bit: -0 and 0, or two NaNs, are never taken for each other.
bool StatisticsMemo::holds(const ProgramState& g, const MainWindowState& m) const
{
    if (!valid_ || g.gShotCount != count_ || g.gTwipsPerUnit != twips_ || g.gShotCount < 0 ||
        g.gShotCount > kShotArraySize || !sameBits(&m.mGroupCenterX, &centreX_, 1) ||
        !sameBits(&m.mGroupCenterY, &centreY_, 1)) {
        return false;
    }
    const auto n = static_cast<size_t>(g.gShotCount);
    return sameBits(g.gShotX.data(), x_.data(), n) && sameBits(g.gShotY.data(), y_.data(), n) &&
           sameBits(g.gShotFlag.data(), flags_.data(), n);
}

std::string formatReport(const GroupStatistics& s, const std::string& fileName, const std::string& headerLine,
                         bool englishUnits)
{
    const std::string unit = englishUnits ? " in." : " cm";
    const std::string eol = "\r\n";
    std::string text;
    text += std::string(35, '*') + eol;
    text += "file : " + fileName + eol;
    text += headerLine + eol;
    text += "Number of Shots: " + std::to_string(s.shots) + eol;
    text += "Number of Fliers: " + std::to_string(s.fliers) + eol;
    text += "Group Size: " + formatFixed3(s.groupSize) + unit + eol;
    text += "Average Radius: " + formatFixed3(s.meanRadius) + unit + eol;
    text += "Radius Standard Deviation: " + formatFixed3(s.radiusStdDev) + unit + eol;
    text += "Group Center: (" + formatFixed3(s.centerX) + ", " + formatFixed3(s.centerY) + ")" + eol;
    return text;
}

} // namespace quillrow
