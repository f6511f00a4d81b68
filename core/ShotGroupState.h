#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/ShotPoint.h"
#include "core/UnitConstants.h"

namespace quillrow {

// A group holds at most 32 shots, at indices 0 to 31; the arrays keep one spare entry.
inline constexpr int kMaxShots = 32;
inline constexpr int kShotArraySize = 33;

// No shot lies farther than this from the target's origin on either axis, in inches or
// centimetres: a file holding one is refused, and so is a unit switch that would make
// one, rather than drawing and measuring infinities. Large enough for any target, small
// enough to stay exact and finite through every conversion.
inline constexpr double kMaxCoordinate = 100000;

inline constexpr char kKept = 'k';
inline constexpr char kFlier = 'f';

// Only 'k' counts as kept; any other flag (in practice 'f') is a flier.
inline bool isKept(char flag)
{
    return flag == kKept;
}

// Program-wide state shared by every window. Lengths of shots are in the current
// measurement unit (inch while gEnglishUnits, else centimetre); display lengths in
// display units (1/1440 inch).
struct ProgramState {
    int16_t gTwipsPerUnit = kLifeSizePerInch; // display units per measurement unit at the display scale
    int16_t gCaliberRadius = 158; // shot circle radius, display units (.22 at life size)
    int16_t gShotCount = 0;       // 0 to 32
    std::array<double, kShotArraySize> gShotX{};
    std::array<double, kShotArraySize> gShotY{};
    std::array<char, kShotArraySize> gShotFlag{}; // 'k' or 'f'; '\0' before a shot is stored
    int16_t gKeptCount = 0;
    std::string gFileName;
    bool gAutoSave = false;
    double gMagicNumber = 900;
    double gMagicPerInch = 900;
    double gMagicPerCm = 354.33;
    std::string gSettingsPath;
    std::string gMessage;
    std::string gLastDir;
    int16_t gCursorIndex = 1; // 1 to 19
    bool gEnglishUnits = true;
};

// State of the main window that the analysis commands share.
struct MainWindowState {
    double mGroupCenterX = 0; // display units, target origin right of the surface middle
    double mGroupCenterY = 0; // display units, target origin below the surface middle
    int16_t mScreenCleared = 1;
    // Each shot's distance from the centre as the last Calculate Group measured it, in
    // measurement units; a shot that was a flier then keeps the radius of an earlier one.
    std::array<double, kShotArraySize> mShotRadius{};
    // The kept shots' mean radius of the last Calculate Group; nothing before the first.
    std::optional<double> mMeanRadius;
    std::string mHeaderLine;
    bool mOpenFailed = false;
    int16_t mFilterIndex = 3; // 1 all files, 2 group files, 3 scanned bitmaps
    bool mNoShots = false;
    int mShotsInFile = 0; // shots in the group file opened last, also those beyond the 32 held
};

// Number of held shots flagged kept (indices below gShotCount).
int16_t countKept(const ProgramState& g);

} // namespace quillrow
