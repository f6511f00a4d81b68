#pragma once

// The settings the main window reads at start and writes at exit: see MainWindowSettings.

#include <optional>
#include <string>
#include <utility>

#include <QPointer>

#include "app/Settings.h"
#include "app/qt/WindowPlaceKeeper.h"

class QMainWindow;

namespace quillrow {

class DistanceKeeper;
class UserInterface;
struct ProgramState;

// The settings file as the main window uses it: the program's values read into the state
// at start and written back at exit, with the places of the main window and the Shot
// Scanner. The places are kept by a WindowPlaceKeeper for each window of our own; the
// records of a Shot Scanner another interface shows go back into the file as they came.
class MainWindowSettings {
public:
    // The settings file written at exit, and where the first file dialog opens: where the
    // program lives, or at home for an installed one.
    static void takeSettingsPath(std::string writePath, ProgramState& state);

    // The window must be created (it knows its frame).
    explicit MainWindowSettings(QMainWindow& window);

    // The design's outer size, centred on the screen.
    void placeAtDesignSize();
    // scanner: the Shot Scanner of our own interface, whose place is kept; nullptr when
    // another interface shows it.
    void keepScannerPlace(QMainWindow* scanner);
    // Each record read is applied; a missing or unreadable one leaves what the window has.
    // A calibration that could not be read is shown once the window is up.
    void read(const std::string& path, ProgramState& state, UserInterface& ui);
    // Writes the settings file and the kept distance (when there is one), each failure shown.
    void write(const ProgramState& state, DistanceKeeper* keptDistance, UserInterface& ui);

    // What the place records of the main window and of the Shot Scanner would hold now,
    // once both windows are shown, framed by the window manager and at the place and size
    // they were given; nothing before.
    std::optional<std::pair<WindowValues, WindowValues>> placedWindows() const;

private:
    QMainWindow& window_;
    WindowPlaceKeeper* mainPlace_ = nullptr;
    QPointer<WindowPlaceKeeper> scannerPlace_; // with the Shot Scanner of our own interface
    WindowValues scannerValues_; // the Shot Scanner's place records while it is not ours to place
};

} // namespace quillrow
