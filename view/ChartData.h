#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/PrecisionStatistics.h"

namespace quillrow {

// One group on the chart: its name on the axis, its σ with the 90 % interval as an error
// bar, and its extreme spread beside it. Absent figures are left out.
struct ChartGroup {
    std::string label;
    std::optional<double> sigma;
    std::optional<Interval> sigmaInterval;
    std::optional<double> extremeSpread;
};

struct ChartData {
    std::vector<ChartGroup> groups; // in the order given
    std::string unit;               // of every value: "in.", "cm" or "MOA"
};

} // namespace quillrow
