#include "core/GroupStatistics.h"

#include <cmath>

#include "core/NumberFormat.h"

namespace quillrow {

namespace {
// hypot neither overflows nor underflows in the squares.
double distance(double dx, double dy)
{
    return std::hypot(dx, dy);
}
} // namespace

GroupStatistics calculateStatistics(const ProgramState& g, MainWindowState& m)
{
    GroupStatistics s;
    const int n = g.gShotCount;
    const int k = countKept(g);
    const double twips = g.gTwipsPerUnit;
    s.shots = n;
    s.fliers = n - k;
    s.centerX = -(m.mGroupCenterX / twips);
    s.centerY = m.mGroupCenterY / twips;

    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const auto at = static_cast<size_t>(i);
        if (!isKept(g.gShotFlag[at])) {
            continue;
        }
        const double r = distance(g.gShotX[at] - s.centerX, g.gShotY[at] - s.centerY);
        m.mShotRadius[at] = r;
        sum += r;
    }
    m.mMeanRadius = k > 0 ? sum / k : 0.0;
    s.meanRadius = m.mMeanRadius;

    for (int i = 0; i + 1 < n; ++i) {
        const auto a = static_cast<size_t>(i);
        if (!isKept(g.gShotFlag[a])) {
            continue;
        }
        for (int j = i + 1; j < n; ++j) {
            const auto b = static_cast<size_t>(j);
            if (!isKept(g.gShotFlag[b])) {
                continue;
            }
            const double d = distance(g.gShotX[a] - g.gShotX[b], g.gShotY[a] - g.gShotY[b]);
            if (d > s.groupSize) {
                s.groupSize = d;
            }
        }
    }

    if (k >= 2) {
        double squares = 0;
        for (int i = 0; i < n; ++i) {
            const auto at = static_cast<size_t>(i);
            if (isKept(g.gShotFlag[at])) {
                const double dev = m.mShotRadius[at] - m.mMeanRadius;
                squares += dev * dev;
            }
        }
        s.radiusStdDev = std::sqrt(squares / (k - 1));
    }
    return s;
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
