/*
 * The Shot Scanner window: three labels, a ScanSurface, Done and the menus. Every scanner action
 * goes through run, which calls the command under runGuarded. When commands_ reports that the
 * visit has ended, run hides the window and quits the nested event loop that runVisit blocks in;
 * runVisit then drops the image. commands_ learns of this window through setWindow in the
 * constructor and destructor, and drives it back through the setters at the end. The View menu
 * acts on the surface directly, without any scanner command.
 */
#include "app/qt/ShotScannerWindow.h"

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include "app/qt/GuardedCommand.h"
#include "app/qt/ScanSurface.h"
#include "app/qt/WindowPlacement.h"
#include "scanner/CursorTable.h"
#include "scanner/qt/ScannerCursors.h"
#include "view/Units.h"
#include "view/WindowLayout.h"
#include "view/qt/QtPrinterPage.h"

namespace quillrow {

namespace {

// Plain text so the scanner's strings are never read as rich text; vertical centring is added to
// whatever horizontal alignment is given.
QLabel* newLabel(QWidget* parent, const char* name, Qt::Alignment alignment)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment | Qt::AlignVCenter);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(9.75);
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// pictureHeight_ starts at the design height and is replaced by each applyLayout, so
// computeScannerLayout always receives the previous picture height.
ShotScannerWindow::ShotScannerWindow(ScannerCommands& commands, UserInterface& ui, QString programFolder,
                                     QWidget* parent)
    : QMainWindow(parent), commands_(commands), ui_(ui), pictureHeight_(kScannerDesignHeight),
      programFolder_(std::move(programFolder))
{
    setObjectName(QStringLiteral("frmScanner"));
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Shot Scanner"));

    auto* client = new QWidget(this);
    setCentralWidget(client);
    // The filter lets a resize of the client area, not only of the whole window, trigger
    // applyLayout.
    client->installEventFilter(this);

    lblOutput_ = newLabel(client, "lblOutput", Qt::AlignLeft);
    lblOutput_->setGeometry(pixelRect(*this, 120, 0, 3252, 372));
    lblScale_ = newLabel(client, "lblScale", Qt::AlignRight);
    lblScale_->setGeometry(pixelRect(*this, 3840, 0, 1812, 372));
    lblScale_->setText(QStringLiteral("Scale = 100%"));
    lblResolution_ = newLabel(client, "lblResolution", Qt::AlignLeft);
    QFont plain = lblResolution_->font(); // the bold of the labels above would not fit beside Done
    plain.setBold(false);
    lblResolution_->setFont(plain);
    lblResolution_->setText(QStringLiteral("resolution unknown"));

    picPicture_ = new ScanSurface(client);
    // Presses arrive in surface units and go through run, so a press can end the visit.
    connect(picPicture_, &ScanSurface::pressed, this, [this](double x, double y, MouseButton button) {
        run([this, x, y, button] { commands_.press(x, y, button); });
    });

    cmdDone_ = new QPushButton(QStringLiteral("Done"), client);
    cmdDone_->setObjectName(QStringLiteral("cmdDone"));
    // Only the size is set here; applyLayout gives Done its position.
    cmdDone_->resize(pixelRect(*this, 0, 0, kDoneWidth, kDoneHeight).size());
    connect(cmdDone_, &QPushButton::clicked, this, [this] { run([this] { commands_.done(); }); });

    createMenus();
    create();
    resizeToOuterSize(*this, kScannerDesignWidth, kScannerDesignHeight);
    centreOnScreen(*this);
    // The destructor sets this back to null, so commands_ is not left holding this window after it
    // is gone.
    commands_.setWindow(this);
}

ShotScannerWindow::~ShotScannerWindow()
{
    commands_.setWindow(nullptr);
}

QAction* ShotScannerWindow::addItem(QMenu* menu, const char* name, const QString& caption,
                                    const std::function<void()>& command)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    // command is captured by value because the connection outlives this call.
    connect(item, &QAction::triggered, this, [this, command] { run(command); });
    return item;
}

void ShotScannerWindow::createMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuscanfile"));
    addItem(file, "mnusaveqrw", QStringLiteral("Save As...."), [this] { commands_.saveAs(); });

    QMenu* scale = menuBar()->addMenu(QStringLiteral("Scale"));
    scale->setObjectName(QStringLiteral("mnuScale"));
    auto* scales = new QActionGroup(this);
    // The factors 1, 2 and 4 are the same values setScaleTicked compares against.
    const auto addScale = [&](const char* name, const char* caption, int factor) {
        QAction* item = addItem(scale, name, QString::fromLatin1(caption),
                                [this, factor] { commands_.chooseScale(factor); });
        item->setCheckable(true);
        scales->addAction(item);
        return item;
    };
    mnu100_ = addScale("mnu100", "100%", 1);
    mnu200_ = addScale("mnu200", "200%", 2);
    mnu400_ = addScale("mnu400", "400%", 4);
    // QActionGroup is exclusive by default, so ticking one scale unticks the others.
    mnu100_->setChecked(true);
    scale->addSeparator();
    // Created with no caption; setCalibrateItem right after supplies both the text and the enabled
    // state.
    mnuCalibrate_ = addItem(scale, "mnuCalibrate", QString(), [this] { commands_.calibrateFromFile(); });
    setCalibrateItem(CalibrateItem::NoResolution);

    createViewMenu();

    // A command on the menu bar itself.
    QAction* clear = menuBar()->addAction(QStringLiteral("Clear"));
    clear->setObjectName(QStringLiteral("mnuClear"));
    connect(clear, &QAction::triggered, this, [this] { run([this] { commands_.clear(); }); });

    QMenu* cursor = menuBar()->addMenu(QStringLiteral("Cursor"));
    cursor->setObjectName(QStringLiteral("mnuCursor"));
    createCursorMenu(cursor);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mnuScanHelp"));
    mnuStepOne_ = addItem(help, "mnuStepOne", QStringLiteral("What Do I Do First?"),
                          [this] { commands_.help(ScannerHelp::First); });
    mnuStepTwo_ = addItem(help, "mnuStepTwo", QStringLiteral("What Do I Do Next?"),
                          [this] { commands_.help(ScannerHelp::Next); });
    mnuStepThree_ = addItem(help, "mnuStepThree", QStringLiteral("What Do I Do Now?"),
                            [this] { commands_.help(ScannerHelp::Now); });
    addItem(help, "mnuMistake", QStringLiteral("What If I Make A Mistake?"),
            [this] { commands_.help(ScannerHelp::Mistake); });
    setHelpSteps(HelpSteps{});
}

void ShotScannerWindow::createViewMenu()
{
    // What is shown only: no command of the scanner's is involved.
    QMenu* view = menuBar()->addMenu(QStringLiteral("View"));
    view->setObjectName(QStringLiteral("mnuView"));
    const auto addView = [&](const char* name, const char* caption, void (ScanSurface::*change)(),
                             const QList<QKeySequence>& keys) {
        QAction* item = view->addAction(QString::fromLatin1(caption));
        item->setObjectName(QString::fromLatin1(name));
        item->setShortcuts(keys);
        // Connected straight to the surface, bypassing run: zooming never checks whether the visit
        // has ended.
        connect(item, &QAction::triggered, picPicture_, change);
    };
    addView("mnuFitToWindow", "Fit to Window", &ScanSurface::fitToWindow, {});
    addView("mnuActualSize", "Actual Size", &ScanSurface::actualSize, {});
    view->addSeparator();
    // Ctrl+= too: the plus sign is the shifted = on many keyboards.
    addView("mnuZoomIn", "Zoom In", &ScanSurface::zoomIn,
            {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    addView("mnuZoomOut", "Zoom Out", &ScanSurface::zoomOut, {QKeySequence(QKeySequence::ZoomOut)});
}

void ShotScannerWindow::createCursorMenu(QMenu* menu)
{
    cursorItems_ = new QActionGroup(this);
    QMenu* submenu = nullptr;
    // Consecutive rows with the same submenu name share one submenu; a name that reappears after a
    // different one gets a second submenu, e.g. A, A, B, A gives submenus A, B, A.
    for (const CursorItem& row : cursorItems()) {
        QMenu* into = menu;
        if (!row.submenu.empty()) {
            const QString name =
                QString::fromLatin1(row.submenu.data(), static_cast<qsizetype>(row.submenu.size()));
            if (submenu == nullptr || submenu->objectName() != name) {
                submenu = menu->addMenu(QString::fromLatin1(
                    row.submenuCaption.data(), static_cast<qsizetype>(row.submenuCaption.size())));
                submenu->setObjectName(name);
            }
            into = submenu;
        }
        if (row.separatorBefore) {
            into->addSeparator()->setObjectName(QString::fromLatin1(
                kCursorSeparatorName.data(), static_cast<qsizetype>(kCursorSeparatorName.size())));
        }
        const int index = row.index;
        QAction* item =
            addItem(into, std::string(row.name).c_str(),
                    QString::fromLatin1(row.caption.data(), static_cast<qsizetype>(row.caption.size())),
                    [this, index] { commands_.chooseCursor(index); });
        item->setCheckable(true);
        // The index is stored on the item so setCursor can tick items by cursor index, whatever
        // their order in the menu.
        item->setData(index);
        cursorItems_->addAction(item);
    }
}

void ShotScannerWindow::run(const std::function<void()>& command)
{
    runGuarded(ui_, command);
    // The isVisible test makes the hide and the quit happen once per visit, even if later commands
    // also report it ended.
    if (commands_.visitEnded() && isVisible()) {
        hide();
        if (visit_ != nullptr) {
            visit_->quit();
        }
    }
}

void ShotScannerWindow::runVisit(QImage image)
{
    picPicture_->setImage(std::move(image));
    // Laid out before showing, so the surface and Done are in place at the first paint.
    applyLayout();
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    // The question about the scan's resolution comes over the scan and its resolution line,
    // once the visit's own loop runs.
    QTimer::singleShot(0, this, [this] { run([this] { commands_.visitShown(); }); });
    QEventLoop visit;
    visit_ = &visit;
    // Blocks until run calls quit; visit_ is null outside this span, so run quits nothing then.
    visit.exec();
    visit_ = nullptr;
    // A scan can take a hundred megabytes: hold it only during its visit.
    picPicture_->setImage(QImage());
}

void ShotScannerWindow::closeEvent(QCloseEvent* event)
{
    // The close box ends the visit as Done does; the window stays for the next one.
    event->ignore();
    // Goes through run like the Done button, so the same end-of-visit check hides the window.
    run([this] { commands_.done(); });
}

bool ShotScannerWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only the central widget's resizes trigger a layout; every event still goes on to the base
    // class.
    if (watched == centralWidget() && event->type() == QEvent::Resize) {
        applyLayout();
    }
    return QMainWindow::eventFilter(watched, event);
}

void ShotScannerWindow::applyLayout()
{
    // The outer width comes from the frame, but the height is the central widget's, which excludes
    // the menu bar.
    const double outerWidth = pixelsToDisplayUnits(frameGeometry().width(), logicalDpiX());
    const double innerHeight = pixelsToDisplayUnits(centralWidget()->height(), logicalDpiY());
    const ScannerLayout layout = computeScannerLayout(outerWidth, innerHeight, pictureHeight_);
    pictureHeight_ = layout.pictureHeight;
    picPicture_->setGeometry(
        pixelRect(*this, layout.pictureLeft, kPictureTop, layout.pictureWidth, layout.pictureHeight));
    cmdDone_->setGeometry(pixelRect(*this, layout.doneLeft, layout.doneTop, kDoneWidth, kDoneHeight));
    // The resolution line fills what lies under the picture left of Done.
    constexpr double kMargin = 60;
    // E.g. doneLeft 3000 gives a width of 2880, from 60 to 2940, leaving 60 before Done; the width
    // is clamped at zero when Done sits further left.
    lblResolution_->setGeometry(pixelRect(*this, kMargin, layout.doneTop,
                                          std::max(0.0, layout.doneLeft - 2 * kMargin), kDoneHeight));
}

void ShotScannerWindow::setCaption(const std::string& caption)
{
    setWindowTitle(textFromBytes(caption));
}

void ShotScannerWindow::setReadout(const std::string& text)
{
    lblOutput_->setText(textFromBytes(text));
}

void ShotScannerWindow::setScaleLabel(const std::string& text)
{
    lblScale_->setText(textFromBytes(text));
}

void ShotScannerWindow::setScaleTicked(int scanFactor)
{
    // Factors 1, 2 and 4 tick their item; any other factor leaves all three unticked.
    mnu100_->setChecked(scanFactor == 1);
    mnu200_->setChecked(scanFactor == 2);
    mnu400_->setChecked(scanFactor == 4);
}

void ShotScannerWindow::setHelpSteps(const HelpSteps& steps)
{
    mnuStepOne_->setVisible(steps.first);
    mnuStepTwo_->setVisible(steps.next);
    mnuStepThree_->setVisible(steps.now);
}

void ShotScannerWindow::setResolutionLine(const std::string& text)
{
    lblResolution_->setText(textFromBytes(text));
}

void ShotScannerWindow::setCalibrateItem(CalibrateItem state)
{
    mnuCalibrate_->setEnabled(state == CalibrateItem::Enabled);
    // The item's text says to clear the shots first only in the ClearFirst state; the item is
    // enabled only in the Enabled state.
    mnuCalibrate_->setText(state == CalibrateItem::ClearFirst
                               ? QStringLiteral("Calibrate From the File's Resolution (Clear the Shots First)")
                               : QStringLiteral("Calibrate From the File's Resolution"));
}

bool ShotScannerWindow::setCursor(int index)
{
    bool loaded = true;
    QMainWindow::setCursor(scannerCursor(index, programFolder_, &loaded));
    // When loading reports failure, the tick goes to the kCrossHairCursor item instead, and the
    // failure is returned.
    const int ticked = loaded ? index : kCrossHairCursor;
    for (QAction* item : cursorItems_->actions()) {
        item->setChecked(item->data().toInt() == ticked);
    }
    return loaded;
}

} // namespace quillrow
