#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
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
#include "app/qt/WindowSystemStart.h"
#include "core/ShotGroupState.h"
#include "files/SettingsFile.h"

namespace {

std::string shown(const std::string& text)
{
    return quillrow::escapeControlCharacters(text);
}

// Help and the version go to standard output; when it cannot take them (a full disk), the
// program says so and fails.
int printed(const std::string& text)
{
    if (std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
        const int error = errno;
        std::cerr << "quillrow: cannot write to standard output: " << std::strerror(error) << '\n';
        return 1;
    }
    return 0;
}

// The answer to a command line that starts no window: help, the version or a usage error.
std::optional<int> answered(const quillrow::ProgramArguments& arguments)
{
    if (const auto* usage = std::get_if<quillrow::ProgramUsageError>(&arguments)) {
        std::cerr << "quillrow: " << shown(usage->message) << '\n' << quillrow::programUsage();
        return 2;
    }
    if (std::holds_alternative<quillrow::ProgramHelpRequested>(arguments)) {
        return printed(quillrow::programUsage());
    }
    if (std::holds_alternative<quillrow::ProgramVersionRequested>(arguments)) {
        return printed(quillrow::programVersion());
    }
    return std::nullopt;
}

// The working folder of a terminal that started the program, when one did.
std::optional<std::string> terminalFolder()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (isatty(STDIN_FILENO) != 1 || error) {
        return std::nullopt;
    }
    return folder.string();
}

// Runs the program until its main window closes; endingSignal becomes the signal that
// ended it, if one did.
int runProgram(int argc, char* argv[], const quillrow::WindowSystemChoice& choice, int& endingSignal)
{
    // Takes the window system's own options (-platform, -style, ...) out of argv.
    const std::unique_ptr<QApplication> application = quillrow::startWindowSystem(argc, argv, choice);
    QApplication::setApplicationName(QStringLiteral("Quillrow"));
    // The desktop entry installed with the program, whose icon the desktop shows for it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quillrow.Quillrow"));

    // The names as the system gives them, bytes unchanged.
    const quillrow::ProgramArguments arguments =
        quillrow::parseProgramArguments(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (const std::optional<int> status = answered(arguments)) {
        return *status;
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
    // Started from a terminal, the first file dialog opens in its working folder, where a name
    // typed in the dialog is found as the shell finds it (tests/data/three.qrw in the sources).
    if (const std::optional<std::string> folder = terminalFolder()) {
        state.gLastDir = *folder;
    }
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
    // The program's own options first, so that help and a usage error need no display.
    const std::vector<std::string> given(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (const std::optional<int> status =
            answered(quillrow::parseProgramArguments(quillrow::withoutWindowSystemOptions(given)))) {
        return *status;
    }
    const quillrow::WindowSystemChoice choice = quillrow::windowSystemChoice(
        given, std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    int endingSignal = 0;
    const int status = runProgram(argc, argv, choice, endingSignal);
    // Qt and the windows are gone, the settings written: the signal may end the process now.
    quillrow::EndOnSignals::endBySignal(endingSignal);
    return status;
}
