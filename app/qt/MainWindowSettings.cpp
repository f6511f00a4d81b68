// The main window's settings at start and at exit: which settings file is written, the
// program's values and the window places read from it when the window is made, the Shot
// Scanner's place, and everything written back (with the Extended Statistics distance)
// when the window closes. The reading and writing of the file itself is in app/Settings.
#include "app/qt/MainWindowSettings.h"

#include <cmath>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>

#include "app/KeptDistance.h"
#include "app/UserInterface.h"
#include "app/qt/GuardedCommand.h"
#include "app/qt/WindowPlacement.h"
#include "core/ShotGroupState.h"
#include "files/SettingsFile.h"
#include "view/Units.h"
#include "view/WindowLayout.h"

namespace quillrow {

void MainWindowSettings::takeSettingsPath(std::string writePath, ProgramState& state)
{
    // The first file dialog opens where the program lives, or at home for an installed one.
    const std::string programFolder = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    state.gLastDir =
        firstDialogFolder(writePath, programFolder, QFile::encodeName(QDir::homePath()).toStdString());
    state.gSettingsPath = std::move(writePath);
}

MainWindowSettings::MainWindowSettings(QMainWindow& window)
    : window_(window), mainPlace_(new WindowPlaceKeeper(window))
{}

void MainWindowSettings::placeAtDesignSize()
{
    resizeToOuterSize(window_, kMainDesignWidth, kMainDesignHeight);
    centreOnScreen(window_);
    mainPlace_->keepOuterSize();
}

void MainWindowSettings::keepScannerPlace(QMainWindow* scanner)
{
    if (scanner != nullptr) {
        scannerPlace_ = new WindowPlaceKeeper(*scanner);
        scannerPlace_->keepOuterSize();
    } else if (const QScreen* shown = window_.screen()) {
        // Another interface shows the Shot Scanner: its records go back as they came, or
        // at its design size centred on the screen.
        const double screenWidth = pixelsToDisplayUnits(shown->geometry().width(), window_.logicalDpiX());
        const double screenHeight = pixelsToDisplayUnits(shown->geometry().height(), window_.logicalDpiY());
        scannerValues_ = {std::round((screenHeight - kScannerDesignHeight) / 2),
                          std::round((screenWidth - kScannerDesignWidth) / 2),
                          kScannerDesignHeight,
                          kScannerDesignWidth,
                          kScannerDesignHeight - kPictureTop,
                          kScannerDesignWidth};
    }
}

void MainWindowSettings::read(const std::string& path, ProgramState& state, UserInterface& ui)
{
    const SettingsAtStart start = readProgramSettings(path, state);
    if (start.calibrationProblem) {
        // Once the window is up: a magic number silently back at its start value would
        // measure every scan wrong.
        QTimer::singleShot(0, &window_, [&ui, message = *start.calibrationProblem] {
            runGuarded(ui, [&ui, &message] { ui.messageBox(message, "", MessageIcon::Exclamation); });
        });
    }
    if (path.empty()) {
        return;
    }
    // A window value refused stops the window values after it, and only those.
    if (!mainPlace_->apply(start.records.main)) {
        return;
    }
    if (scannerPlace_) {
        scannerPlace_->apply(start.records.scanner);
        return;
    }
    takeWindowRecords(start.records.scanner, scannerValues_);
}

void MainWindowSettings::write(const ProgramState& state, DistanceKeeper* keptDistance, UserInterface& ui)
{
    const WindowValues scanner = scannerPlace_ ? scannerPlace_->values() : scannerValues_;
    const std::string home = QFile::encodeName(QDir::homePath()).toStdString();
    runGuarded(ui, [this, &state, keptDistance, &scanner, &home, &ui] {
        writeProgramSettings(state, mainPlace_->values(), scanner, home, ui);
        if (keptDistance != nullptr) {
            keptDistance->sync();
        }
    });
}

std::optional<std::pair<WindowValues, WindowValues>> MainWindowSettings::placedWindows() const
{
    if (!mainPlace_->placed() || !scannerPlace_ || !scannerPlace_->placed()) {
        return std::nullopt;
    }
    return std::pair{mainPlace_->values(), scannerPlace_->values()};
}

} // namespace quillrow
