// The main window's widgets, made and placed: the target surface, the Go button and the
// file label, at their design places in display units when they are made, and placed
// again by the layout of view/WindowLayout.h whenever the client area is resized. What
// the widgets run when pressed is connected in MainDispatch.cpp.
#include "app/qt/MainWidgets.h"

#include <QFont>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "app/qt/TargetSurface.h"
#include "app/qt/WindowPlacement.h"
#include "view/Units.h"

namespace quillrow {

MainWidgets MainWidgets::create(QMainWindow& window)
{
    MainWidgets w;
    auto* client = new QWidget(&window);
    window.setCentralWidget(client);
    client->installEventFilter(&window);

    w.picTarget = new TargetSurface(client);
    w.picTarget->setDisplayGeometry(kTargetLeft, kTargetTop, kTargetDesignSize, kTargetDesignSize);

    w.cmdGo = new QPushButton(QStringLiteral("Go"), client);
    w.cmdGo->setObjectName(QStringLiteral("cmdGo"));
    w.cmdGo->setGeometry(pixelRect(window, 2400, 5640, kGoWidth, kGoHeight));

    w.lblFile = new QLabel(client);
    w.lblFile->setObjectName(QStringLiteral("lblFile"));
    w.lblFile->setTextFormat(Qt::PlainText); // a file name is never markup
    w.lblFile->setAlignment(Qt::AlignRight | Qt::AlignTop);
    w.lblFile->setWordWrap(true);
    w.lblFile->setAutoFillBackground(false);
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(9.75);
    w.lblFile->setFont(font);
    w.lblFile->setGeometry(pixelRect(window, 3600, 5640, kFileLabelWidth, kFileLabelHeight));
    return w;
}

void MainWidgets::applyLayout(const QMainWindow& window)
{
    const double dpiX = window.logicalDpiX();
    const double dpiY = window.logicalDpiY();
    const double outerWidth = pixelsToDisplayUnits(window.frameGeometry().width(), dpiX);
    const double innerHeight = pixelsToDisplayUnits(window.centralWidget()->height(), dpiY);
    const MainLayout layout = computeMainLayout(outerWidth, innerHeight, targetHeight);

    targetHeight = layout.targetHeight;
    picTarget->setDisplayGeometry(kTargetLeft, kTargetTop, layout.targetWidth, layout.targetHeight);
    cmdGo->setGeometry(pixelRect(window, layout.goLeft, layout.goTop, kGoWidth, kGoHeight));
    lblFile->setGeometry(pixelRect(window, layout.labelLeft, layout.labelTop, kFileLabelWidth, kFileLabelHeight));
}

} // namespace quillrow
