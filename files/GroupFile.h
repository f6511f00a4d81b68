#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/Outcome.h"
#include "core/ShotGroupState.h"

namespace quillrow {

inline constexpr const char* kShotLimitMessage =
    "Number of shots in file exceeds array limit.\\nUsing only the first 32 shots.";

// No line of a group file is longer than this; a longer one (a file without line ends,
// such as a disk image) is refused before it fills the memory.
inline constexpr size_t kMaxLineLength = 65536;

// What reading a group file came to. The shots read before an error stay held, so a
// failed read still says how many the file holds.
struct GroupReadSummary {
    // Fails when reading ended in an error other than the end of the file.
    Outcome<> outcome;
    // True when reading stopped at the 32-shot limit with more shots in the file: a read
    // that succeeded, to be shown with kShotLimitMessage.
    bool cutAtLimit = false;
    // The shots the file holds: those read, and beyond the 32 held those that follow as
    // far as they read as shots.
    int shotsInFile = 0;
};

// Reads the group file at path into the shot arrays of g, starting at index gShotCount
// (Open sets it to 0 first), and the header line into header. CR LF, LF and a lone CR end
// lines; fields are whole numbers with "." as the decimal point, at most kMaxCoordinate
// from the origin. Keeps to 32 shots (counting those beyond), drops a half-read last pair,
// skips blank lines.
// Refuses at once what is not a regular file (a FIFO, a device). On an error the shots
// read before it stay held. Always leaves gKeptCount equal to gShotCount. Header bytes
// are kept unchanged.
GroupReadSummary readGroupFile(const std::string& path, ProgramState& g, std::string& header);

// One shot line: X in "#0.000", ',', spaces so that Y starts at the 10th character, Y,
// CR LF. When X and the comma take 10 characters or more, Y goes on a line of its own
// after 9 spaces.
std::string formatShotLine(double x, double y);

// The header line, without its line end, of a group file written for sourceName:
// "From " + sourceName, a line break in the name turned into a space.
std::string groupHeaderLine(const std::string& sourceName);

// The whole file: groupHeaderLine(sourceName) and CR LF, then every held shot in index order.
std::string groupFileText(const ProgramState& g, const std::string& sourceName);

// The first line of the file at path, without its line end, read as readGroupFile reads
// it: nothing beyond kMaxLineLength characters, never blocking on a FIFO or a device.
// Nothing when path is not a regular file, cannot be read, or its first line is longer.
std::optional<std::string> readGroupHeader(const std::string& path);

// Writes the group file, replacing path only once the new file is complete.
// Fails with a sentence naming the file and the reason.
Outcome<> writeGroupFile(const std::string& path, const std::string& sourceName, const ProgramState& g);

} // namespace quillrow
