#include "app/qt/QtResultsWindow.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

#include "app/qt/GuardedCommand.h"
#include "view/Units.h"
#include "view/qt/QtPrinterPage.h"

namespace quillrow {

namespace {

constexpr double kClientWidth = 4230;  // display units
constexpr double kClientHeight = 5280; // display units
constexpr double kLeft = 10;           // display units from the screen's left edge

} // namespace

QtResultsWindow::QtResultsWindow(ProgramState& state, UserInterface& ui, QWidget* parent)
    : QMainWindow(parent), g_(state), ui_(ui), files_(ui)
{
    setObjectName(QStringLiteral("frmPrintOutput"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Trajectory Results"));

    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(9.75);
    setFont(font);

    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    txtText_ = new QPlainTextEdit(this);
    txtText_->setObjectName(QStringLiteral("txtText"));
    txtText_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The central widget always covers the whole client area.
    setCentralWidget(txtText_);

    createMenus();
    placeAtStart();
}

void QtResultsWindow::createMenus()
{
    QMenu* mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    addItem(mnuFile, "mnuPrint", QStringLiteral("&Print"), &QtResultsWindow::print);
    mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuseparate1"));
    addItem(mnuFile, "mnuSave", QStringLiteral("&Save"), &QtResultsWindow::save);
    addItem(mnuFile, "mnuSaveAs", QStringLiteral("Save As..."), &QtResultsWindow::saveAs);
    mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuseparate2"));
    addItem(mnuFile, "mnuAppend", QStringLiteral("Append"), &QtResultsWindow::append);
    addItem(mnuFile, "mnuAppendTo", QStringLiteral("Append To..."), &QtResultsWindow::appendTo);
}

QAction* QtResultsWindow::addItem(QMenu* menu, const char* name, const QString& caption,
                                    void (QtResultsWindow::*command)())
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    connect(item, &QAction::triggered, this,
            [this, command] { runGuarded(ui_, [this, command] { (this->*command)(); }); });
    return item;
}

double QtResultsWindow::dpiX() const
{
    const QScreen* display = screen();
    return display != nullptr ? display->logicalDotsPerInchX() : 96.0;
}

double QtResultsWindow::dpiY() const
{
    const QScreen* display = screen();
    return display != nullptr ? display->logicalDotsPerInchY() : 96.0;
}

void QtResultsWindow::placeAtStart()
{
    // The client area excludes the menu bar, which QMainWindow keeps inside its geometry.
    const int menuHeight = menuBar()->sizeHint().height();
    resize(displayUnitsToWholePixels(kClientWidth, dpiX()),
           displayUnitsToWholePixels(kClientHeight, dpiY()) + menuHeight);

    const QScreen* display = screen();
    if (display == nullptr) {
        return;
    }
    // The frame that the window system adds is not known before the window is shown.
    const QRect area = display->geometry();
    move(area.left() + displayUnitsToWholePixels(kLeft, dpiX()), area.top() + (area.height() - height()) / 2);
}

void QtResultsWindow::setCaption(const std::string& caption)
{
    setWindowTitle(QString::fromStdString(caption));
}

std::string QtResultsWindow::caption() const
{
    return windowTitle().toStdString();
}

void QtResultsWindow::setOuterWidth(double displayUnits)
{
    const int frameExtra = frameGeometry().width() - width();
    resize(std::max(1, displayUnitsToWholePixels(displayUnits, dpiX()) - frameExtra), height());
}

void QtResultsWindow::show()
{
    QMainWindow::show();
    raise();
}

std::string QtResultsWindow::text() const
{
    // toRawText keeps every character (toPlainText turns non-breaking spaces into spaces);
    // its paragraph separators are the line breaks.
    QString shown = txtText_->document()->toRawText();
    shown.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return shown.toStdString();
}

void QtResultsWindow::setText(const std::string& text)
{
    QString shown = textFromBytes(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtText_->setPlainText(shown);
}

int QtResultsWindow::textHeight(const std::string& text) const
{
    // Every line break starts one more line, as the text box lays it out.
    const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
    return static_cast<int>(lines) * fontMetrics().lineSpacing();
}

void QtResultsWindow::print()
{
    // The window prints the report as the program made it, not the text as edited.
    files_.print(g_.gMessage, textHeight(g_.gMessage), g_.gFileName);
}

} // namespace quillrow
