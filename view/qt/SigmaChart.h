#pragma once

#include <string>

#include "core/Outcome.h"
#include "view/ChartData.h"

class QPainter;

namespace quillrow {

// Draws the chart into a rectangle of width x height at the painter's origin.
void drawSigmaChart(QPainter& painter, double width, double height, const ChartData& data);

// Writes the chart as an SVG drawing or a PNG picture, by the path's extension (".svg" or
// ".png", any case), through the atomic writer. Fails with "Cannot save <path>: <reason>".
Outcome<> saveSigmaChart(const std::string& path, const ChartData& data);

} // namespace quillrow
