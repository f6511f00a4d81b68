#include <QApplication>

#include "app/qt/MainWindow.h"
#include "core/ShotGroupState.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillrow"));

    quillrow::ProgramState state;
    quillrow::MainWindow window(state);
    // Every other window shows the main window's target icon too.
    QApplication::setWindowIcon(window.windowIcon());
    window.show();
    return QApplication::exec();
}
