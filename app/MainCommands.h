#pragma once

#include <string>

#include "app/UserInterface.h"
#include "core/ShotGroupState.h"
#include "view/Canvas.h"

namespace quillrow {

// Enabled, visible and checked states of the main window's menu items that commands
// change, and the caption of the file label. The window shows them after each command.
struct MainControls {
    bool saveItemsEnabled = false;   // mnuSave, mnuSaveAs
    bool bitmapItemsEnabled = false; // mnuSavebmp, mnuSavebmpAs
    std::string fileLabel;           // lblFile
    std::string dialogFileName;      // the name the main window's file dialog holds
    // mnuEmbold is visible while the line width is 1, mnuDebold while it is 4;
    // mnuMetric while inches are in force, mnuEnglish otherwise; mnuAutoSave's check
    // mark follows gAutoSave.
};

inline constexpr const char* kNoShotFileOpened = "No shot file opened!";

// The commands of the main window, on the shared state, the target surface and the
// user interface. Nothing here touches a widget: the windows and quillrow-report drive it.
class MainCommands {
public:
    MainCommands(ProgramState& state, Canvas& target, UserInterface& ui);

    ProgramState& state() { return g_; }
    MainWindowState& window() { return m_; }
    const MainControls& controls() const { return controls_; }
    // Line width in pixels for the target surface and for printed targets: 1, or 4 while emboldened.
    int targetLineWidth() const { return target_.lineWidth(); }
    int printerLineWidth() const { return printerLineWidth_; }

    // File menu
    void open();
    void save();
    void saveAs();
    void toggleAutoSave();

    // Run menu and the Go button
    void displayTarget();
    void clearScreen();
    void calculateGroup();
    void identifyFliers();
    void resetGroup();
    void zeroGroup();
    void recalculateAndRecenter();
    void go();
    void emboldTarget();
    void deboldTarget();

private:
    void writeGroupTo(const std::string& target);

    ProgramState& g_;
    MainWindowState m_;
    MainControls controls_;
    Canvas& target_;
    UserInterface& ui_;
    int printerLineWidth_ = 1;
};

} // namespace quillrow
