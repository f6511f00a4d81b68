#pragma once

#include <string>

#include "app/UserInterface.h"

namespace quillrow {

// The Extended Statistics window's distance and its unit, kept from run to run in the
// user's configuration file (~/.config/Quillrow/Quillrow.conf).
struct KeptDistance {
    std::string text;        // as typed, UTF-8
    std::string unit = "yd"; // "yd", "m" or "ft"

    bool operator==(const KeptDistance&) const = default;
};

// The configuration file's text for a distance, in the INI format that Qt's QSettings
// reads and writes, byte for byte as QSettings writes it: the section
// [ExtendedStatistics] with the keys distance and distanceUnit, LF line ends. Each value
// is escaped as QSettings escapes a string: a leading '@' doubled; '\' and '"' after a
// '\'; control characters as \a \b \f \n \r \t \v, \0 or \xHH (a hex digit after \0 or
// \xHH as \xHH too); the whole value in quotes when it holds ';', ',' or '=' or starts or
// ends with a space. The file holds nothing else: it is this window's alone.
std::string keptDistanceFileText(const KeptDistance& distance);

// Keeps the distance that the window changes, in memory, and writes it to the file at
// path only when asked (the window closing, the program ending): not at every key.
class DistanceKeeper {
public:
    // stored: the distance read from the file at start.
    DistanceKeeper(std::string path, KeptDistance stored, UserInterface& ui);

    const KeptDistance& distance() const { return distance_; }
    const std::string& path() const { return path_; }
    void change(const KeptDistance& distance) { distance_ = distance; }
    // Where a failed write is shown.
    UserInterface& ui() const { return ui_; }

    // Writes the distance when it differs from the one last written or read, creating the
    // file's folder; the old file is replaced only once the new one is complete. A failed
    // write is shown once as "Cannot save PATH: reason", as every other failed write: a
    // later sync tries again, and says so again only after the distance changed since.
    void sync();

private:
    std::string path_;
    KeptDistance distance_;
    KeptDistance written_;
    UserInterface& ui_;
    bool failureShown_ = false;
    KeptDistance failedWith_;
};

} // namespace quillrow
