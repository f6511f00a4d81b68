#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/PrecisionStatistics.h"

class QPainter;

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

// Draws the chart into a rectangle of width x height at the painter's origin.
void drawSigmaChart(QPainter& painter, double width, double height, const ChartData& data);

// Writes the chart as an SVG drawing or a PNG picture, by the path's extension (".svg" or
// ".png", any case), through the atomic writer. On failure false, with error set to
// "Cannot save <path>: <reason>".
bool saveSigmaChart(const std::string& path, const ChartData& data, std::string& error);

} // namespace quillrow
