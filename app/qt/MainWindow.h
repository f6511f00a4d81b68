#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <QMainWindow>
#include <QPointer>

#include "app/KeptDistance.h"
#include "app/MainCommands.h"
#include "app/qt/WindowPlaceKeeper.h"
#include "core/ShotGroupState.h"
#include "files/SettingsFile.h"

class QAction;
class QLabel;
class QMenu;
class QMimeData;
class QPushButton;
class QShortcut;
class QTemporaryDir;

namespace quillrow {

class ExtendedStatisticsWindow;
class MagicNumberDialog;
class QtUserInterface;
class SelectCaliberDialog;
class SetScaleDialog;
class TargetSurface;
class UserInterface;

// The main window, with the target surface picTarget, the Go button, the file
// label and the menus from which every command starts. It runs the commands of
// MainCommands and shows the controls they leave behind, also after a command failed.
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
    TargetSurface& targetSurface() { return *picTarget_; }
    // The dialogs once first shown; they live, hidden between uses, as long as the window.
    SetScaleDialog* scaleDialog() const { return frmSetScale_; }
    SelectCaliberDialog* caliberDialog() const { return frmSelCal_; }
    MagicNumberDialog* magicNumberDialog() const { return frmSetMagicNumber_; }
    // What keeps the Extended Statistics distance, once that window was first shown.
    const DistanceKeeper* keptDistance() const { return keptDistance_.get(); }

    // Exit: closes the results window, then this window, which writes the settings and
    // ends the program.
    void exitProgram();

    // What the place records of this window and of the Shot Scanner would hold now, once
    // both this window and the Shot
    // Scanner are shown, framed by the window manager and at the place and size they were
    // given; nothing before.
    std::optional<std::pair<WindowValues, WindowValues>> placedWindows() const;

    // Opens the file as Open opens the name its dialog returns: a file named when the
    // program starts, or dropped on the window.
    void openFile(const std::string& path);

    // The one file a drag carries, if it may be dropped here: a single file of this
    // computer; nothing for several files, other URLs or no URL.
    static std::optional<std::string> droppableFile(const QMimeData* data);
    // A drag is taken while no modal window is up and it carries one local file.
    static void acceptDroppableFile(QDropEvent* event);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createActions();
    void createMenus();
    QAction* newItem(const char* name, const QString& caption);
    void connectCommand(QAction* item, void (MainCommands::*command)());
    // Runs a command, guarded, then shows what it left behind: the one way every menu
    // item, button, click and dialog choice changes the state.
    void run(const std::function<void()>& command);
    void refresh();
    void showScaleDialog();
    void showCaliberDialog();
    void showMagicNumberDialog();
    void showExtendedStatistics();
    void applyLayout();
    void placeAtDesignSize();
    void createMagicNumberDialog();
    void readSettings(const std::string& path);
    void writeSettings();

    ProgramState& g_;
    std::unique_ptr<QtUserInterface> ownUi_;
    UserInterface* ui_ = nullptr;
    TargetSurface* picTarget_ = nullptr;
    QPushButton* cmdGo_ = nullptr;
    QShortcut* goKey_ = nullptr; // Return and Enter while this window is the active one
    QLabel* lblFile_ = nullptr;
    SetScaleDialog* frmSetScale_ = nullptr;
    SelectCaliberDialog* frmSelCal_ = nullptr;
    MagicNumberDialog* frmSetMagicNumber_ = nullptr;
    ExtendedStatisticsWindow* frmExtended_ = nullptr;
    // The distance of the extended figures, kept in the user's configuration; in a scratch
    // file when the window reads no settings file (tests).
    std::unique_ptr<QTemporaryDir> scratchFolder_;
    std::unique_ptr<DistanceKeeper> keptDistance_;
    double shownMagicNumber_ = 0; // the magic number the dialog's text was last set from
    std::unique_ptr<MainCommands> commands_;
    double targetHeight_; // display units, kept when the window is too short
    WindowPlaceKeeper* mainPlace_ = nullptr;
    QPointer<WindowPlaceKeeper> scannerPlace_; // with the Shot Scanner of our own interface
    WindowValues scannerValues_; // the Shot Scanner's place records while it is not ours to place

    QAction* mnuOpen_ = nullptr;
    QAction* mnuSave_ = nullptr;
    QAction* mnuSaveAs_ = nullptr;
    QAction* mnuSavebmp_ = nullptr;
    QAction* mnuSavebmpAs_ = nullptr;
    QAction* mnuPrint_ = nullptr;
    QAction* mnuPrintSetup_ = nullptr;
    QAction* mnuEmbold_ = nullptr;
    QAction* mnuDebold_ = nullptr;
    QAction* mnuExit_ = nullptr;
    QAction* mnuScale_ = nullptr;
    QAction* mnuCaliber_ = nullptr;
    QAction* mnuSetMagicNum_ = nullptr;
    QAction* mnuRecenter_ = nullptr;
    QAction* mnuClear_ = nullptr;
    QAction* mnuShots_ = nullptr;
    QAction* mnuCalculate_ = nullptr;
    QAction* mnuFliers_ = nullptr;
    QAction* mnuReset_ = nullptr;
    QAction* mnuZero_ = nullptr;
    QAction* mnuExtended_ = nullptr;
    QAction* mnuEnglish_ = nullptr;
    QAction* mnuMetric_ = nullptr;
    QAction* mnuAutoSave_ = nullptr;
    QAction* mnuHelpAutoSave_ = nullptr;
    QAction* mnuHowTo_ = nullptr;
    QAction* mnuFlierHelp_ = nullptr;
    QAction* mnuSetMagicHelp_ = nullptr;
    QAction* mnuAbout_ = nullptr;
};

} // namespace quillrow
