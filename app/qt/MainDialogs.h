#pragma once

// The dialogs and side windows the main window opens: see MainDialogs below.

#include <functional>
#include <memory>

class QTemporaryDir;
class QWidget;

namespace quillrow {

class DistanceKeeper;
class ExtendedStatisticsWindow;
class MagicNumberDialog;
class MainCommands;
class SelectCaliberDialog;
class SetScaleDialog;
class UserInterface;
struct MainControls;
struct ProgramState;

// The windows the Display and Run menus open beside the main window: Set Display Scale,
// Set Caliber, Set Magic Number and Extended Statistics. Each is made once, as a child of
// the main window, and lives hidden between uses; what the user does in it runs through
// the main window's run, as a menu item does. The Magic Number dialog is there from the
// start (the settings fill it in); the others from their first showing.
class MainDialogs {
public:
    // Runs a command, guarded, then shows what it left behind.
    using Run = std::function<void(const std::function<void()>&)>;

    MainDialogs(QWidget& window, ProgramState& state, MainCommands& commands, UserInterface& ui, Run run);
    ~MainDialogs();

    void showScaleDialog();
    void showCaliberDialog();
    void createMagicNumberDialog();
    void showMagicNumberDialog();
    void showExtendedStatistics();

    // Shows the controls a command left behind in the dialogs that are there.
    void showControls(const MainControls& controls);
    // A group was calculated: the extended figures follow it.
    void groupCalculated();

    SetScaleDialog* scaleDialog() const { return frmSetScale_; }
    SelectCaliberDialog* caliberDialog() const { return frmSelCal_; }
    MagicNumberDialog* magicNumberDialog() const { return frmSetMagicNumber_; }
    // What keeps the Extended Statistics distance, once that window was first shown.
    DistanceKeeper* keptDistance() const { return keptDistance_.get(); }

private:
    void showMagicNumberText();

    QWidget& window_;
    ProgramState& g_;
    MainCommands& commands_;
    UserInterface& ui_;
    Run run_;
    SetScaleDialog* frmSetScale_ = nullptr;
    SelectCaliberDialog* frmSelCal_ = nullptr;
    MagicNumberDialog* frmSetMagicNumber_ = nullptr;
    ExtendedStatisticsWindow* frmExtended_ = nullptr;
    // The distance of the extended figures, kept in the user's configuration; in a scratch
    // file when the window reads no settings file (tests).
    std::unique_ptr<QTemporaryDir> scratchFolder_;
    std::unique_ptr<DistanceKeeper> keptDistance_;
    double shownMagicNumber_ = 0; // the magic number the dialog's text was last set from
};

} // namespace quillrow
