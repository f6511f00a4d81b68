#pragma once

#include <array>
#include <string>

#include "core/ShotGroupState.h"

namespace quillrow {

// Statistics of the kept shots, lengths in the current measurement unit.
struct GroupStatistics {
    int shots = 0;
    int fliers = 0;
    double groupSize = 0;    // largest centre-to-centre distance between two kept shots
    double meanRadius = 0;   // average distance of the kept shots from the centre
    double radiusStdDev = 0; // sample standard deviation of those distances (divisor k - 1)
    double centerX = 0;      // the centre the last Display Target left in the offset
    double centerY = 0;
    // Each kept shot's distance from the centre, at its index; 0 for a flier.
    std::array<double, kShotArraySize> radii{};
};

// Computes the statistics of the held group about the centre that the offset in m holds.
// With no kept shot every length is 0. Needs gShotCount > 0. Changes nothing.
GroupStatistics calculateStatistics(const ProgramState& g, const MainWindowState& m);

// calculateStatistics with a memory of its last answer: asked again for the same shots,
// flags, centre and scale, it gives the same statistics without computing them anew (the
// Go button asks three times for one file).
class StatisticsMemo {
public:
    GroupStatistics calculate(const ProgramState& g, const MainWindowState& m);

private:
    bool holds(const ProgramState& g, const MainWindowState& m) const;

    bool valid_ = false;
    int16_t count_ = 0;
    int16_t twips_ = 0;
    std::array<double, kShotArraySize> x_{};
    std::array<double, kShotArraySize> y_{};
    std::array<char, kShotArraySize> flags_{};
    double centreX_ = 0;
    double centreY_ = 0;
    GroupStatistics stats_;
};

// The nine-line report, each line ended by CR LF.
std::string formatReport(const GroupStatistics& stats, const std::string& fileName,
                         const std::string& headerLine, bool englishUnits);

} // namespace quillrow
