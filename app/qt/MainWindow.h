#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <QMainWindow>

#include "app/KeptDistance.h"
#include "app/MainCommands.h"
#include "app/Settings.h"
#include "app/qt/MainMenus.h"
#include "app/qt/MainWidgets.h"
#include "core/ShotGroupState.h"
#include "files/SettingsFile.h"

class QAction;
class QShortcut;

namespace quillrow {

class MagicNumberDialog;
class MainDialogs;
class MainWindowSettings;
class QtUserInterface;
class SelectCaliberDialog;
class SetScaleDialog;
class TargetSurface;
class UserInterface;

// The main window, with the target surface picTarget, the Go button, the file
// label and the menus from which every command starts. It runs the commands of
// MainCommands and shows the controls they leave behind, also after a command failed.
//
// It owns its parts, each in a file of its own:
//   MainWidgets.cpp         the target surface, Go button and file label, and their layout
//   MainMenus.cpp           the menu items, their captions and keys, and the menu bar
//   MainDispatch.cpp        what each item, button and click runs, and the refresh after it
//   MainDialogs.cpp         Set Display Scale, Set Caliber, Set Magic Number, Extended Statistics
//   MainWindowSettings.cpp  the settings file and window places at start and exit
//   FileDrops.cpp           files dropped on the window
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // Without a user interface the window makes its own with real dialogs.
    explicit MainWindow(ProgramState& state, UserInterface* ui = nullptr, QWidget* parent = nullptr);
    // Reads the settings file at settingsPath while it loads and writes it when it closes;
    // an empty path reads and writes none (tests).
    MainWindow(ProgramState& state, UserInterface* ui, std::string settingsPath, QWidget* parent = nullptr);
    // Reads files.read while it loads and writes files.write when it closes.
    MainWindow(ProgramState& state, UserInterface* ui, SettingsFiles files, QWidget* parent = nullptr);
    ~MainWindow() override;

    MainCommands& commands() { return *commands_; }
    TargetSurface& targetSurface() { return *widgets_.picTarget; }
    // The dialogs once first shown; they live, hidden between uses, as long as the window.
    SetScaleDialog* scaleDialog() const;
    SelectCaliberDialog* caliberDialog() const;
    MagicNumberDialog* magicNumberDialog() const;
    // What keeps the Extended Statistics distance, once that window was first shown.
    const DistanceKeeper* keptDistance() const;

    // Exit: closes the results window, then this window, which writes the settings and
    // ends the program.
    void exitProgram();

    // What the place records of this window and of the Shot Scanner would hold now, once
    // both this window and the Shot Scanner are shown, framed by the window manager and at
    // the place and size they were given; nothing before.
    std::optional<std::pair<WindowValues, WindowValues>> placedWindows() const;

    // Opens the file as Open opens the name its dialog returns: a file named when the
    // program starts, or dropped on the window.
    void openFile(const std::string& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // MainDispatch.cpp
    void connectCommands();
    void connectCommand(QAction* item, void (MainCommands::*command)());
    // Runs a command, guarded, then shows what it left behind: the one way every menu
    // item, button, click and dialog choice changes the state.
    void run(const std::function<void()>& command);
    void refresh();

    ProgramState& g_;
    std::unique_ptr<QtUserInterface> ownUi_;
    UserInterface* ui_ = nullptr;
    MainWidgets widgets_;
    MainMenus menus_;
    QShortcut* goKey_ = nullptr; // Return and Enter while this window is the active one
    std::unique_ptr<MainCommands> commands_;
    std::unique_ptr<MainDialogs> dialogs_;
    std::unique_ptr<MainWindowSettings> settings_;
};

} // namespace quillrow
