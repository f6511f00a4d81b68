#pragma once

#include <optional>
#include <string>

#include "app/UserInterface.h"
#include "core/ShotGroupState.h"
#include "files/SettingsFile.h"

namespace quillrow {

// What became of the calibration (the magic number and the unit it is in) when the
// settings were applied.
enum class CalibrationRead {
    Applied,    // the magic number and its unit both read and were taken
    Absent,     // the file held no calibration (no first record): the one held stays
    Unreadable, // the file held one that could not be taken: the one held stays
};

// Applies the records that are not window places: the magic number, the last folder, the
// scanner cursor, Auto Save and the unit, in that order, since the magic number must be
// read in the unit the file names before the unit changes the state; then the magic
// number's two forms and gTwipsPerUnit (1440 or 567) follow the unit in
// force. An absent record leaves its value as it is. The magic number and its unit are
// one fact: the number is taken only in the unit that the file names, so when the unit
// record is absent neither is taken and the calibration held stays, in its unit; a per-
// centimetre number is never taken for a per-inch one. When the unit reads and the number
// does not, the unit is taken alone and the calibration held takes its form. The number
// is refused, as the Set Magic Number box refuses it, when a form of it times 4 is not
// finite or is 0. gCaliberRadius is not changed.
CalibrationRead applySettingsToState(const SettingsRecords& records, ProgramState& g);

// The message shown once at start when the calibration of the settings file at path could
// not be read: it names the file and the magic number now in force, in its unit.
std::string unreadCalibrationMessage(const std::string& path, const ProgramState& g);

// The settings file as read at start, once its records that are not window places are
// applied to the state.
struct SettingsAtStart {
    SettingsRecords records; // the window places among them are for the windows to take
    // When the file held a calibration that could not be taken: the message to show once
    // the main window is up (unreadCalibrationMessage).
    std::optional<std::string> calibrationProblem;
};

// Reads the settings file at path (none when path is empty) and applies it to g with
// applySettingsToState.
SettingsAtStart readProgramSettings(const std::string& path, ProgramState& g);

// Takes each window record present into values, as they are: the places of a window
// that another interface shows, which go back into the file unchanged.
void takeWindowRecords(const WindowRecords& records, WindowValues& values);

// What the settings file holds at exit: the state's values and the windows' places.
SettingsValues settingsValuesAtExit(const ProgramState& g, const WindowValues& main,
                                    const WindowValues& scanner);

// Writes the settings at exit to g.gSettingsPath (nothing when it is empty), creating its
// folder, which an installed program's settings may not have yet. A calibration silently
// lost is the worst this program can do: a failed write is shown as every other one.
void writeProgramSettings(const ProgramState& g, const WindowValues& main, const WindowValues& scanner,
                          const std::string& homeFolder, UserInterface& ui);

// A window in the window system's pixels: the top left corner of its frame on the screen
// and the size of its inner area (below the title, menu bar included).
struct PixelPlacement {
    int frameX = 0;
    int frameY = 0;
    int innerWidth = 0;
    int innerHeight = 0;

    bool operator==(const PixelPlacement&) const = default;
};

// Pixels the window system's frame adds on each side of a window's inner area; all 0
// while it is not known (before the window is first shown, or without a window manager).
struct FrameMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const FrameMargins&) const = default;
};

// The largest size or distance in pixels that the window system accepts (QWIDGETSIZE_MAX).
inline constexpr int kLargestWindowPixels = 16777215;

// The smallest inner area a window may get, pixels: never smaller than its menu bar needs.
struct WindowMinimum {
    int innerWidth = 1;
    int innerHeight = 1;
};

struct AppliedPlacement {
    PixelPlacement placement;
    bool refused = false; // a value was refused: it and the later window values were not applied
};

// The placement that a window's place records (the main window's or the Shot Scanner's)
// give a window now at current: top, left,
// outer height and outer width in turn, through the screen's logical dots per inch, the
// outer size less the frame for the inner size. An absent record keeps the current value.
// A value beyond kLargestWindowPixels, or a size whose inner area would be below minimum,
// is refused: it and the values after it keep their current values. The scale records are
// not applied (the windows always measure in display units).
AppliedPlacement placementFromRecords(const WindowRecords& records, const PixelPlacement& current,
                                      const FrameMargins& frame, const WindowMinimum& minimum, double dpiX,
                                      double dpiY);

// What a window's place records hold for a window at placement, display units: the
// frame's top left corner, the outer size (inner size plus frame) and the inner area below
// its menu bar of menuBarHeight pixels. For the same frame and dots per inch this is the
// inverse of placementFromRecords for every value a whole number of pixels long.
WindowValues valuesOfWindow(const PixelPlacement& placement, const FrameMargins& frame, int menuBarHeight,
                            double dpiX, double dpiY);

// Keeps a window's place and outer size as they were applied while the window system had
// not yet told the frame (under X11 it appears only once a window manager has framed the
// mapped window): the first time the frame is known, the inner area is moved and sized so
// that the frame's top left corner and the outer size are what was applied, and the window
// neither grows by its frame nor moves by it at every run. A change of the inner size
// before then (maximising) ends the keeping; once the frame is known, the place and size
// are the person's.
class FramePlaceKeeper {
public:
    // The window was given placement (its frame's top left corner reckoned with frame, the
    // frame known then) for an outer size; keepPlace: for that place too, not only the size.
    void applied(const PixelPlacement& placement, const FrameMargins& frame, bool keepPlace);

    // The placement to give the window now, if it needs one: the first time the frame is
    // no longer the one applied with. Ends the keeping either way once the frame is known.
    std::optional<PixelPlacement> correction(const PixelPlacement& now, const FrameMargins& frame);

    bool keeping() const { return keeping_; }
    // Whether a correction is still to come: the frame is not yet the one applied with.
    bool waitingFor(const FrameMargins& frame) const { return keeping_ && frame != frame_; }

private:
    bool keeping_ = false;
    bool keepPlace_ = false;
    PixelPlacement applied_;
    int outerWidth_ = 0;
    int outerHeight_ = 0;
    FrameMargins frame_;
};

} // namespace quillrow
