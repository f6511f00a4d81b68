#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/PrecisionStatistics.h"
#include "core/ShotGroupState.h"

namespace quillrow {

// What quillrow-report knows of one file after its analysis, for the extended outputs.
struct GroupFigures {
    std::string file;   // as given on the command line
    std::string header; // the file's first line, bytes as read
    int shots = 0;      // held
    int fliers = 0;
    std::optional<int> shotsInFile; // a file's: more than shots when it holds more than 32
    std::vector<ShotPoint> kept;   // the kept shots, in the group's unit
    PrecisionStatistics stats;     // of the kept shots
    std::optional<double> pVsBest; // the F test against the smallest σ, with two or more groups
    std::string error;             // not empty: the file could not be read, and no figures
};

struct ExtendedSettings {
    bool inches = true;
    std::optional<double> distance; // in the groups' unit
    bool compared = false;          // two or more files: each has its p_vs_best
};

// Sets each group's p-value of the two-sided F test of its σ̂² against the smallest σ̂²
// among the groups that have a σ, when there are two or more of those; the group with the
// smallest σ, and any with the same σ, gets 1. When the smallest σ is 0 the others get none.
void compareWithBest(std::vector<GroupFigures>& groups);

// The lines that --extended adds after a file's report, each "Label: value unit" in the
// report's "##0.000" format and ended by CR LF like the report's lines; "n/a" where a figure
// is absent. With a distance each length line is followed by its true MOA and mrad lines.
std::string extendedText(const GroupFigures& group, const ExtendedSettings& settings);

// --format json: {"groups": [...], "composite": {...}} (the composite only when given), one
// object per group with its figures as JSON numbers, null where absent, and "shots_in_file"
// after them. Text that is not UTF-8 is read as Latin-1.
std::string extendedJson(const std::vector<GroupFigures>& groups, const GroupFigures* composite,
                         const ExtendedSettings& settings);

// --format csv: a header row, then one row per group (the composite last, file empty), the
// same fields as the JSON objects, "error" and then "shots_in_file" last; RFC 4180 quoting,
// CR LF row ends, "." decimals. A text that starts with "=", "+", "-" or "@" and is not a
// number gets a leading "'", so that a spreadsheet shows it rather than runs it.
std::string extendedCsv(const std::vector<GroupFigures>& groups, const GroupFigures* composite,
                        const ExtendedSettings& settings);

// The distance box of the Extended Statistics window as read from it.
struct DistanceBox {
    std::string text;          // as typed, without the spaces around it
    bool endsInLetter = false; // its last character is a letter: a unit typed with the number
    std::string unit = "yd";   // the unit chosen beside it: "yd", "m" or "ft"
};

// What the Extended Statistics window shows for the group held.
struct ExtendedWindowText {
    std::string figures; // "Kept shots: N" then extendedText's lines, '\n' ends
    std::string problem; // why the distance was not taken; empty when it was or none was typed
};

// The window's figures at the distance in the box: none when the box is empty; a unit
// typed with the number ("100m") wins over the unit chosen beside it. A distance that
// parseShootingDistance refuses gives its message and the figures without angles.
ExtendedWindowText extendedWindowText(const ProgramState& g, const DistanceBox& box);

// The kept shots held, in the group's unit.
std::vector<ShotPoint> keptShots(const ProgramState& g);

} // namespace quillrow
