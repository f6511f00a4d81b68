// The main window as the owner of its parts: it makes them in their order, hands the
// window's events to them (a resize to the layout, drags to the file drops, closing to
// the settings) and ends the program when it closes. The parts themselves are listed in
// MainWindow.h, each in a file of its own.
#include "app/qt/MainWindow.h"

#include <functional>
#include <string>
#include <utility>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QMenuBar>
#include <QString>

#include "app/UserInterface.h"
#include "app/qt/FileDrops.h"
#include "app/qt/MainDialogs.h"
#include "app/qt/MainWindowSettings.h"
#include "app/qt/ProgramIcon.h"
#include "app/qt/QtUserInterface.h"
#include "app/qt/ShotScannerWindow.h"
#include "app/qt/TargetSurface.h"

namespace quillrow {

MainWindow::MainWindow(ProgramState& state, UserInterface* ui, QWidget* parent)
    : MainWindow(state, ui, std::string(), parent)
{}

MainWindow::MainWindow(ProgramState& state, UserInterface* ui, std::string settingsPath, QWidget* parent)
    : MainWindow(state, ui, SettingsFiles{settingsPath, settingsPath}, parent)
{}

// The parts are made in this order: the widgets, the commands drawing on the target
// surface, the menu items connected to the commands, the menu bar; then, once the
// window knows its frame, its place and the dialogs the settings fill in, the settings.
MainWindow::MainWindow(ProgramState& state, UserInterface* ui, SettingsFiles files, QWidget* parent)
    : QMainWindow(parent), g_(state)
{
    MainWindowSettings::takeSettingsPath(std::move(files.write), g_);

    setObjectName(QStringLiteral("frmShots"));
    setWindowTitle(QString::fromLatin1(kAppTitle));
    setWindowIcon(programIcon());

    if (ui == nullptr) {
        ownUi_ = std::make_unique<QtUserInterface>(state, this);
        ui = ownUi_.get();
    }
    ui_ = ui;
    widgets_ = MainWidgets::create(*this);
    commands_ = std::make_unique<MainCommands>(state, widgets_.picTarget->canvas(), *ui);
    dialogs_ = std::make_unique<MainDialogs>(*this, state, *commands_, *ui,
                                             [this](const std::function<void()>& command) { run(command); });
    commands_->setGroupCalculatedListener([this] { dialogs_->groupCalculated(); });
    commands_->setBitmapSaver(
        [this](const std::string& path) { return widgets_.picTarget->canvas().saveBmp(path); });
    menus_ = MainMenus::create(*this);
    connectCommands();
    menus_.fill(*menuBar());
    // A native window knows its frame, so the design's outer size can be met.
    create();
    settings_ = std::make_unique<MainWindowSettings>(*this);
    settings_->placeAtDesignSize();
    // Both are there, hidden, from the start, so that the settings can fill them in.
    dialogs_->createMagicNumberDialog();
    settings_->keepScannerPlace(ownUi_ ? &ownUi_->scannerWindow(commands_->scanner()) : nullptr);
    settings_->read(files.read, g_, *ui_);
    setAcceptDrops(true);
    refresh();
}

MainWindow::~MainWindow()
{
    // The windows of our own user interface (the Shot Scanner, the results window) go
    // first, while the commands they report to still exist.
    ownUi_.reset();
}

SetScaleDialog* MainWindow::scaleDialog() const
{
    return dialogs_->scaleDialog();
}

SelectCaliberDialog* MainWindow::caliberDialog() const
{
    return dialogs_->caliberDialog();
}

MagicNumberDialog* MainWindow::magicNumberDialog() const
{
    return dialogs_->magicNumberDialog();
}

const DistanceKeeper* MainWindow::keptDistance() const
{
    return dialogs_->keptDistance();
}

std::optional<std::pair<WindowValues, WindowValues>> MainWindow::placedWindows() const
{
    return settings_->placedWindows();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize) {
        widgets_.applyLayout(*this);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    acceptDroppableFile(event);
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    acceptDroppableFile(event);
}

void MainWindow::dropEvent(QDropEvent* event)
{
    takeDroppedFile(event, this, [this](const std::string& path) { openFile(path); });
}

void MainWindow::exitProgram()
{
    if (ownUi_) {
        ownUi_->closeResultsWindow();
    }
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    settings_->write(g_, dialogs_->keptDistance(), *ui_);
    event->accept();
    // Closing the main window ends the program, whatever other windows are open.
    QCoreApplication::quit();
}

} // namespace quillrow
