// The yardstick of start-up: a bare Qt main window with a menu bar, started and painted
// as quillrow is.

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

#include "app/qt/QuitAfterFirstPaint.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
    window.setCentralWidget(new QWidget);
    window.resize(640, 480);
    quillrow::QuitAfterFirstPaint quitAfterFirstPaint(window);
    if (quillrow::QuitAfterFirstPaint::wanted()) {
        QApplication::instance()->installEventFilter(&quitAfterFirstPaint);
    }
    window.show();
    return QApplication::exec();
}
