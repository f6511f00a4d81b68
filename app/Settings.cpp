/*
 * Turns the settings file's records into program state at start and the state back into settings
 * values at exit, and converts a window's place records between display units and window-system
 * pixels. applySettingsToState is the core of the start path; readProgramSettings adds the file
 * read and the message for an unreadable calibration, and writeProgramSettings is its exit
 * counterpart. placementFromRecords and valuesOfWindow convert in opposite directions through the
 * same frame margins. FramePlaceKeeper remembers what applied gave a window so that correction can
 * place it again once the frame margins become known.
 */
#include "app/Settings.h"

#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/MagicNumber.h"
#include "core/UnitConstants.h"
#include "view/Units.h"

namespace quillrow {

namespace {

// Pixels for a length or place in display units, or nothing beyond what the window
// system takes.
std::optional<int> wholePixels(int32_t displayUnits, double dpi)
{
    const double pixels = std::round(displayUnitsToPixels(displayUnits, dpi));
    // Written as a negated <= so that a NaN, which compares false, is refused along with values
    // past the limit.
    if (!(std::fabs(pixels) <= kLargestWindowPixels)) {
        return std::nullopt;
    }
    return static_cast<int>(pixels);
}

std::optional<int> innerPixels(int32_t outerDisplayUnits, double dpi, int frame, int minimum)
{
    const std::optional<int> outer = wholePixels(outerDisplayUnits, dpi);
    // The inner size is the outer size less the frame; with an outer 600 pixels, frame top 30 and
    // bottom 5, it is 565, and it is refused when the minimum is above 565.
    if (!outer || *outer - frame < minimum) {
        return std::nullopt;
    }
    return *outer - frame;
}

} // namespace

CalibrationRead applySettingsToState(const SettingsRecords& records, ProgramState& g)
{
    bool calibrationTaken = false;
    if (records.englishUnits) {
        const bool english = *records.englishUnits;
        if (records.magicNumber) {
            // Works on a copy so that g keeps its calibration when the number is refused; the copy
            // takes the file's unit first because storeMagicNumber stores the number in the unit
            // the copy holds.
            ProgramState stored = g;
            stored.gEnglishUnits = english;
            storeMagicNumber(stored, *records.magicNumber);
            // Taken only when the Set Magic Number box would take it.
            if (magicNumberFault(stored) == MagicNumberFault::None) {
                g.gMagicPerInch = stored.gMagicPerInch;
                g.gMagicPerCm = stored.gMagicPerCm;
                calibrationTaken = true;
            }
        }
    }
    if (records.lastDir) {
        g.gLastDir = *records.lastDir;
    }
    if (records.cursorIndex) {
        g.gCursorIndex = static_cast<int16_t>(*records.cursorIndex);
    }
    if (records.autoSave) {
        g.gAutoSave = *records.autoSave;
    }
    // The unit is taken only after the number has been stored in it, and it also chooses
    // gTwipsPerUnit.
    if (records.englishUnits) {
        g.gEnglishUnits = *records.englishUnits;
        g.gTwipsPerUnit = g.gEnglishUnits ? kLifeSizePerInch : kLifeSizePerCentimetre;
    }
    // Recomputed even when no record was read, from whichever form matches the unit now in force;
    // a centimetre unit with a refused number makes the held per-centimetre form the magic number.
    g.gMagicNumber = g.gEnglishUnits ? g.gMagicPerInch : g.gMagicPerCm;
    if (calibrationTaken) {
        return CalibrationRead::Applied;
    }
    // Any line read without the calibration being taken counts as Unreadable, even when the unit
    // record alone was missing; a file with no lines gives Absent.
    return records.linesRead > 0 ? CalibrationRead::Unreadable : CalibrationRead::Absent;
}

std::string unreadCalibrationMessage(const std::string& path, const ProgramState& g)
{
    return "Cannot read the calibration in " + path + ": the magic number is back to its start value, " +
           formatMagicNumber(g.gMagicNumber) + (g.gEnglishUnits ? " per inch" : " per centimetre") +
           ". Set it again with Display > Set Magic Number.";
}

SettingsAtStart readProgramSettings(const std::string& path, ProgramState& g)
{
    SettingsAtStart start;
    if (path.empty()) {
        return start;
    }
    start.records = readSettingsFile(path);
    // Only Unreadable gets a message; Absent stays silent.
    if (applySettingsToState(start.records, g) == CalibrationRead::Unreadable) {
        start.calibrationProblem = unreadCalibrationMessage(path, g);
    }
    return start;
}

void takeWindowRecords(const WindowRecords& records, WindowValues& values)
{
    // Pairs each optional record with its destination through pointers, so one loop copies the six
    // values, skipping the absent ones.
    for (const auto& [record, value] :
         {std::pair{&records.top, &values.top}, std::pair{&records.left, &values.left},
          std::pair{&records.height, &values.height}, std::pair{&records.width, &values.width},
          std::pair{&records.scaleHeight, &values.scaleHeight},
          std::pair{&records.scaleWidth, &values.scaleWidth}}) {
        if (*record) {
            *value = **record;
        }
    }
}

SettingsValues settingsValuesAtExit(const ProgramState& g, const WindowValues& main,
                                    const WindowValues& scanner)
{
    SettingsValues values;
    values.magicNumber = g.gMagicNumber;
    values.main = main;
    values.scanner = scanner;
    values.cursorIndex = g.gCursorIndex;
    values.lastDir = g.gLastDir;
    values.autoSave = g.gAutoSave;
    values.englishUnits = g.gEnglishUnits;
    return values;
}

void writeProgramSettings(const ProgramState& g, const WindowValues& main, const WindowValues& scanner,
                          const std::string& homeFolder, UserInterface& ui)
{
    if (g.gSettingsPath.empty()) {
        return;
    }
    std::error_code ignored;
    // A failure to create the folder is ignored here because the write that follows fails too and
    // reports it.
    std::filesystem::create_directories(std::filesystem::path(g.gSettingsPath).parent_path(), ignored);
    if (Outcome<> written =
            writeSettingsFile(g.gSettingsPath, settingsValuesAtExit(g, main, scanner), homeFolder);
        !written) {
        ui.messageBox(written.message(), "", MessageIcon::Exclamation);
    }
}

AppliedPlacement placementFromRecords(const WindowRecords& records, const PixelPlacement& current,
                                      const FrameMargins& frame, const WindowMinimum& minimum, double dpiX,
                                      double dpiY)
{
    AppliedPlacement result{current, false};
    // After one refusal every later call returns at once, so the order of the calls below (top,
    // left, height, width) decides which values survive.
    const auto apply = [&result](const std::optional<int32_t>& record, const auto& convert, int& into) {
        if (result.refused || !record) {
            return;
        }
        const std::optional<int> pixels = convert(*record);
        if (!pixels) {
            result.refused = true;
            return;
        }
        into = *pixels;
    };
    apply(
        records.top, [dpiY](int32_t value) { return wholePixels(value, dpiY); }, result.placement.frameY);
    apply(
        records.left, [dpiX](int32_t value) { return wholePixels(value, dpiX); }, result.placement.frameX);
    apply(
        records.height,
        [&](int32_t value) {
            return innerPixels(value, dpiY, frame.top + frame.bottom, minimum.innerHeight);
        },
        result.placement.innerHeight);
    apply(
        records.width,
        [&](int32_t value) { return innerPixels(value, dpiX, frame.left + frame.right, minimum.innerWidth); },
        result.placement.innerWidth);
    return result;
}

WindowValues valuesOfWindow(const PixelPlacement& placement, const FrameMargins& frame, int menuBarHeight,
                            double dpiX, double dpiY)
{
    WindowValues values;
    values.top = pixelsToDisplayUnits(placement.frameY, dpiY);
    values.left = pixelsToDisplayUnits(placement.frameX, dpiX);
    // The stored sizes are outer sizes, inner plus frame, while the scale height leaves out the
    // menu bar.
    values.height = pixelsToDisplayUnits(placement.innerHeight + frame.top + frame.bottom, dpiY);
    values.width = pixelsToDisplayUnits(placement.innerWidth + frame.left + frame.right, dpiX);
    values.scaleHeight = pixelsToDisplayUnits(placement.innerHeight - menuBarHeight, dpiY);
    values.scaleWidth = pixelsToDisplayUnits(placement.innerWidth, dpiX);
    return values;
}

void FramePlaceKeeper::applied(const PixelPlacement& placement, const FrameMargins& frame, bool keepPlace)
{
    // The outer size is kept rather than the inner one so that correction can recompute the inner
    // area for whatever frame appears later.
    keeping_ = true;
    keepPlace_ = keepPlace;
    applied_ = placement;
    outerWidth_ = placement.innerWidth + frame.left + frame.right;
    outerHeight_ = placement.innerHeight + frame.top + frame.bottom;
    frame_ = frame;
}

std::optional<PixelPlacement> FramePlaceKeeper::correction(const PixelPlacement& now,
                                                           const FrameMargins& frame)
{
    if (!keeping_) {
        return std::nullopt;
    }
    // A different inner size means the window was resized or maximised, so the keeping ends
    // without any correction.
    if (now.innerWidth != applied_.innerWidth || now.innerHeight != applied_.innerHeight) {
        keeping_ = false; // resized since: the size is the person's now
        return std::nullopt;
    }
    // The frame is unchanged, so it is still not known; keeping_ stays set and a later call may
    // correct.
    if (frame == frame_) {
        return std::nullopt;
    }
    keeping_ = false;
    PixelPlacement corrected = now;
    if (keepPlace_) {
        corrected.frameX = applied_.frameX;
        corrected.frameY = applied_.frameY;
    }
    // With an outer width of 800 applied under a frame of all zeros and a frame now of left 4 and
    // right 4, the inner width becomes 792.
    const int width = outerWidth_ - frame.left - frame.right;
    const int height = outerHeight_ - frame.top - frame.bottom;
    // A frame as large as the kept outer size would leave no inner area, so the size stays as it
    // is and only the place may change.
    if (width >= 1 && height >= 1) {
        corrected.innerWidth = width;
        corrected.innerHeight = height;
    }
    // Correcting to the placement the window already has would be a needless move.
    if (corrected == now) {
        return std::nullopt;
    }
    return corrected;
}

} // namespace quillrow
