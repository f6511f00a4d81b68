#include <QApplication>
#include <QFile>
#include <QStandardPaths>

#include "app/qt/MainWindow.h"
#include "app/qt/QuitAfterFirstPaint.h"
#include "core/ShotGroupState.h"
#include "files/SettingsFile.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillrow"));
    // The desktop entry installed with the program, whose icon the desktop shows for it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quillrow.Quillrow"));

    // Beside the program when its user may write there, else in the user's settings folder
    // (an installed program).
    const std::string settingsPath = quillrow::settingsLocationFor(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(),
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).toStdString());

    quillrow::ProgramState state;
    quillrow::MainWindow window(state, nullptr, settingsPath);
    // Every other window shows the main window's target icon too.
    QApplication::setWindowIcon(window.windowIcon());
    quillrow::QuitAfterFirstPaint quitAfterFirstPaint(window);
    if (quillrow::QuitAfterFirstPaint::wanted()) {
        QApplication::instance()->installEventFilter(&quitAfterFirstPaint);
    }
    window.show();
    return QApplication::exec();
}
