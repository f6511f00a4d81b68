#include <cstring>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

#include "app/HeadlessUi.h"
#include "app/ProgramArguments.h"
#include "app/qt/EndOnSignals.h"
#include "app/qt/ExitWhenPlaced.h"
#include "app/qt/MainWindow.h"
#include "app/qt/QuitAfterFirstPaint.h"
#include "core/ShotGroupState.h"
#include "files/SettingsFile.h"

namespace {

// Help is asked for before the window system is reached, so that it needs no display.
bool helpRequested(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            return false;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            return true;
        }
    }
    return false;
}

std::string shown(const std::string& text)
{
    return quillrow::escapeControlCharacters(text);
}

// Runs the program until its main window closes; endingSignal becomes the signal that
// ended it, if one did.
int runProgram(int argc, char* argv[], int& endingSignal)
{
    // Takes the window system's own options (-platform, -style, ...) out of argv.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillrow"));
    // The desktop entry installed with the program, whose icon the desktop shows for it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quillrow.Quillrow"));

    // The names as the system gives them, bytes unchanged.
    const quillrow::ProgramArguments arguments =
        quillrow::parseProgramArguments(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (const auto* usage = std::get_if<quillrow::ProgramUsageError>(&arguments)) {
        std::cerr << "quillrow: " << shown(usage->message) << '\n' << quillrow::programUsage();
        return 2;
    }
    if (std::holds_alternative<quillrow::ProgramHelpRequested>(arguments)) {
        std::cout << quillrow::programUsage();
        return 0;
    }
    const auto& start = std::get<quillrow::ProgramStart>(arguments);
    for (const std::string& ignored : start.ignored) {
        std::cerr << "quillrow: opens one file at a time; not opened: " << shown(ignored) << '\n';
    }

    // Written beside the program when its user may write there, else in the user's settings
    // folder (an installed program, a read-only folder); read beside the program whenever a
    // file is there, unless the one written at an earlier exit is newer.
    const quillrow::SettingsFiles settings = quillrow::settingsFilesFor(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(),
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).toStdString());

    quillrow::ProgramState state;
    quillrow::MainWindow window(state, nullptr, settings);
    // A closed terminal, a log-out, kill or Ctrl+C end the program as Exit does.
    const quillrow::EndOnSignals endOnSignals([&window] { window.exitProgram(); });
    // Every other window shows the main window's target icon too.
    QApplication::setWindowIcon(window.windowIcon());
    quillrow::QuitAfterFirstPaint quitAfterFirstPaint(window);
    if (quillrow::QuitAfterFirstPaint::wanted()) {
        QApplication::instance()->installEventFilter(&quitAfterFirstPaint);
    }
    quillrow::ExitWhenPlaced exitWhenPlaced(window);
    if (quillrow::ExitWhenPlaced::wanted()) {
        exitWhenPlaced.start();
    }
    window.show();
    if (start.file) {
        // Once the window is up, as if the file had been chosen in the open dialog: a
        // scanned target shows the Shot Scanner over the main window.
        QTimer::singleShot(0, &window, [&window, file = *start.file] { window.openFile(file); });
    }
    const int status = QApplication::exec();
    endingSignal = endOnSignals.signalReceived();
    return status;
}

} // namespace

int main(int argc, char* argv[])
{
    if (helpRequested(argc, argv)) {
        std::cout << quillrow::programUsage();
        return 0;
    }
    int endingSignal = 0;
    const int status = runProgram(argc, argv, endingSignal);
    // Qt and the windows are gone, the settings written: the signal may end the process now.
    quillrow::EndOnSignals::endBySignal(endingSignal);
    return status;
}
