// How the main window reaches the commands: which command or dialog each menu item, the
// Go button, the Go key and a click on the target runs, and the refresh after each that
// shows the controls the command left behind (items enabled, shown or checked, the file
// label, the dialogs' controls). Every change of the state from the window goes through
// MainWindow::run here.
#include <QAction>
#include <QByteArray>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QString>

#include "app/qt/GuardedCommand.h"
#include "app/qt/MainDialogs.h"
#include "app/qt/MainWindow.h"
#include "app/qt/TargetSurface.h"

namespace quillrow {

void MainWindow::connectCommand(QAction* item, void (MainCommands::*command)())
{
    connect(item, &QAction::triggered, this,
            [this, command] { run([this, command] { (*commands_.*command)(); }); });
}

void MainWindow::connectCommands()
{
    const MainMenus& m = menus_;
    connect(widgets_.picTarget, &TargetSurface::pressed, this, [this](double x, double y, MouseButton button) {
        run([this, x, y, button] { commands_->pressTarget(x, y, button); });
    });
    connectCommand(m.mnuOpen, &MainCommands::open);
    connectCommand(m.mnuSave, &MainCommands::save);
    connectCommand(m.mnuSaveAs, &MainCommands::saveAs);
    connect(m.mnuPrint, &QAction::triggered, this, [this] { run([this] { commands_->printTarget(); }); });
    connectCommand(m.mnuPrintSetup, &MainCommands::printerSetup);
    connectCommand(m.mnuEmbold, &MainCommands::emboldTarget);
    connectCommand(m.mnuDebold, &MainCommands::deboldTarget);
    connectCommand(m.mnuRecenter, &MainCommands::recalculateAndRecenter);
    connectCommand(m.mnuClear, &MainCommands::clearScreen);
    connectCommand(m.mnuShots, &MainCommands::displayTarget);
    connectCommand(m.mnuCalculate, &MainCommands::calculateGroup);
    connectCommand(m.mnuFliers, &MainCommands::identifyFliers);
    connectCommand(m.mnuReset, &MainCommands::resetGroup);
    connectCommand(m.mnuZero, &MainCommands::zeroGroup);
    connectCommand(m.mnuAutoSave, &MainCommands::toggleAutoSave);
    connectCommand(m.mnuMetric, &MainCommands::switchToMetric);
    connectCommand(m.mnuEnglish, &MainCommands::switchToEnglish);
    connect(m.mnuScale, &QAction::triggered, this, [this] { dialogs_->showScaleDialog(); });
    connect(m.mnuCaliber, &QAction::triggered, this, [this] { dialogs_->showCaliberDialog(); });
    connect(m.mnuSetMagicNum, &QAction::triggered, this, [this] { dialogs_->showMagicNumberDialog(); });
    connect(m.mnuExtended, &QAction::triggered, this, [this] { dialogs_->showExtendedStatistics(); });
    connectCommand(m.mnuSetMagicHelp, &MainCommands::showMagicNumberHelp);
    connectCommand(m.mnuSavebmp, &MainCommands::saveBitmap);
    connectCommand(m.mnuSavebmpAs, &MainCommands::saveBitmapAs);
    connectCommand(m.mnuHowTo, &MainCommands::showHowTo);
    connectCommand(m.mnuFlierHelp, &MainCommands::showFlierHelp);
    connectCommand(m.mnuHelpAutoSave, &MainCommands::showAutoSaveHelp);
    connectCommand(m.mnuAbout, &MainCommands::showAbout);
    connect(m.mnuExit, &QAction::triggered, this, &MainWindow::exitProgram);

    QPushButton* cmdGo = widgets_.cmdGo;
    connect(cmdGo, &QPushButton::clicked, this, [this] { run([this] { commands_->go(); }); });
    // Go is the window's default button: Return or Enter presses it while this window is
    // active, never while a dialog or the results window is.
    cmdGo->setDefault(true);
    goKey_ = new QShortcut(this);
    goKey_->setObjectName(QStringLiteral("goKey"));
    goKey_->setKeys({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    goKey_->setContext(Qt::WindowShortcut);
    connect(goKey_, &QShortcut::activated, cmdGo, &QPushButton::click);
}

void MainWindow::openFile(const std::string& path)
{
    run([this, &path] { commands_->openFile(path); });
}

void MainWindow::run(const std::function<void()>& command)
{
    runGuarded(*ui_, command);
    refresh();
}

void MainWindow::refresh()
{
    const MainControls controls = commands_->controls();
    const MainMenus& m = menus_;
    m.mnuSave->setEnabled(controls.saveItemsEnabled);
    m.mnuSaveAs->setEnabled(controls.saveItemsEnabled);
    m.mnuSavebmp->setEnabled(controls.bitmapItemsEnabled);
    m.mnuSavebmpAs->setEnabled(controls.bitmapItemsEnabled);
    widgets_.lblFile->setText(QFile::decodeName(QByteArray::fromStdString(controls.fileLabel)));
    m.mnuEmbold->setVisible(controls.emboldVisible);
    m.mnuDebold->setVisible(controls.deboldVisible);
    m.mnuMetric->setVisible(controls.metricVisible);
    m.mnuEnglish->setVisible(controls.englishVisible);
    m.mnuAutoSave->setChecked(controls.autoSaveChecked);
    dialogs_->showControls(controls);
    widgets_.picTarget->update();
}

} // namespace quillrow
