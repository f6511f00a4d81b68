#include "app/qt/MainWindow.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include "app/ProgramArguments.h"
#include "app/Settings.h"
#include "app/qt/ExtendedStatisticsWindow.h"
#include "app/qt/GuardedCommand.h"
#include "app/qt/MagicNumberDialog.h"
#include "app/qt/ProgramIcon.h"
#include "app/qt/QtUserInterface.h"
#include "app/qt/SelectCaliberDialog.h"
#include "app/qt/SetScaleDialog.h"
#include "app/qt/ShotScannerWindow.h"
#include "app/qt/TargetSurface.h"
#include "app/qt/WindowPlacement.h"
#include "files/SettingsFile.h"
#include "view/Caliber.h"
#include "view/Units.h"
#include "view/WindowLayout.h"

namespace quillrow {

namespace {

void addSeparator(QMenu* menu, const char* name)
{
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

QMenu* addMenu(QMenuBar* bar, const char* name, const QString& caption)
{
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

// The platform's standard keys for an action, with the common one first: the keys of
// some platforms (the offscreen one, a bare X server) lack Ctrl+Q for Quit.
QList<QKeySequence> standardKeys(QKeySequence::StandardKey key, const QKeySequence& common)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    keys.removeAll(common);
    keys.prepend(common);
    return keys;
}

} // namespace

MainWindow::MainWindow(ProgramState& state, UserInterface* ui, QWidget* parent)
    : MainWindow(state, ui, std::string(), parent)
{}

MainWindow::MainWindow(ProgramState& state, UserInterface* ui, std::string settingsPath, QWidget* parent)
    : MainWindow(state, ui, SettingsFiles{settingsPath, settingsPath}, parent)
{}

MainWindow::MainWindow(ProgramState& state, UserInterface* ui, SettingsFiles files, QWidget* parent)
    : QMainWindow(parent), g_(state), targetHeight_(kTargetDesignSize)
{
    // The first file dialog opens where the program lives, or at home for an installed one.
    const std::string programFolder = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    g_.gLastDir =
        firstDialogFolder(files.write, programFolder, QFile::encodeName(QDir::homePath()).toStdString());
    g_.gSettingsPath = std::move(files.write);

    setObjectName(QStringLiteral("frmShots"));
    setWindowTitle(QString::fromLatin1(kAppTitle));
    setWindowIcon(programIcon());

    if (ui == nullptr) {
        ownUi_ = std::make_unique<QtUserInterface>(state, this);
        ui = ownUi_.get();
    }
    ui_ = ui;
    createControls();
    commands_ = std::make_unique<MainCommands>(state, picTarget_->canvas(), *ui);
    commands_->setGroupCalculatedListener([this] {
        if (frmExtended_ != nullptr) {
            frmExtended_->refresh();
        }
    });
    commands_->setBitmapSaver([this](const std::string& path, std::string& error) {
        return picTarget_->canvas().saveBmp(path, error);
    });
    createActions();
    createMenus();
    // A native window knows its frame, so the design's outer size can be met.
    create();
    mainPlace_ = new WindowPlaceKeeper(*this);
    placeAtDesignSize();
    // Both are there, hidden, from the start, so that the settings can fill them in.
    createMagicNumberDialog();
    if (ownUi_) {
        ShotScannerWindow& scanner = ownUi_->scannerWindow(commands_->scanner());
        scannerPlace_ = new WindowPlaceKeeper(scanner);
        scannerPlace_->keepOuterSize();
    } else if (const QScreen* shown = screen()) {
        // Another interface shows the Shot Scanner: its records go back as they came, or
        // at its design size centred on the screen.
        const double screenWidth = pixelsToDisplayUnits(shown->geometry().width(), logicalDpiX());
        const double screenHeight = pixelsToDisplayUnits(shown->geometry().height(), logicalDpiY());
        scannerValues_ = {std::round((screenHeight - kScannerDesignHeight) / 2),
                          std::round((screenWidth - kScannerDesignWidth) / 2),
                          kScannerDesignHeight,
                          kScannerDesignWidth,
                          kScannerDesignHeight - kPictureTop,
                          kScannerDesignWidth};
    }
    readSettings(files.read);
    setAcceptDrops(true);
    refresh();
}

MainWindow::~MainWindow()
{
    // The windows of our own user interface (the Shot Scanner, the results window) go
    // first, while the commands they report to still exist.
    ownUi_.reset();
}

void MainWindow::createControls()
{
    auto* client = new QWidget(this);
    setCentralWidget(client);
    client->installEventFilter(this);

    picTarget_ = new TargetSurface(client);
    connect(picTarget_, &TargetSurface::pressed, this, [this](double x, double y, MouseButton button) {
        run([this, x, y, button] { commands_->pressTarget(x, y, button); });
    });
    picTarget_->setDisplayGeometry(kTargetLeft, kTargetTop, kTargetDesignSize, kTargetDesignSize);

    cmdGo_ = new QPushButton(QStringLiteral("Go"), client);
    cmdGo_->setObjectName(QStringLiteral("cmdGo"));
    cmdGo_->setGeometry(pixelRect(*this, 2400, 5640, kGoWidth, kGoHeight));

    lblFile_ = new QLabel(client);
    lblFile_->setObjectName(QStringLiteral("lblFile"));
    lblFile_->setTextFormat(Qt::PlainText); // a file name is never markup
    lblFile_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblFile_->setWordWrap(true);
    lblFile_->setAutoFillBackground(false);
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(9.75);
    lblFile_->setFont(font);
    lblFile_->setGeometry(pixelRect(*this, 3600, 5640, kFileLabelWidth, kFileLabelHeight));
}

QAction* MainWindow::newItem(const char* name, const QString& caption)
{
    auto* item = new QAction(caption, this);
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

void MainWindow::connectCommand(QAction* item, void (MainCommands::*command)())
{
    connect(item, &QAction::triggered, this,
            [this, command] { run([this, command] { (*commands_.*command)(); }); });
}

void MainWindow::createActions()
{
    mnuOpen_ = newItem("mnuOpen", QStringLiteral("Open..."));
    mnuSave_ = newItem("mnuSave", QStringLiteral("Save .qrw"));
    mnuSaveAs_ = newItem("mnuSaveAs", QStringLiteral("Save .qrw As...."));
    mnuSavebmp_ = newItem("mnuSavebmp", QStringLiteral("Save .bmp"));
    mnuSavebmpAs_ = newItem("mnuSavebmpAs", QStringLiteral("Save .bmp As ..."));
    mnuPrint_ = newItem("mnuPrint", QStringLiteral("Print Target"));
    mnuPrintSetup_ = newItem("mnuPrintSetup", QStringLiteral("Printer Setup..."));
    mnuEmbold_ = newItem("mnuEmbold", QStringLiteral("Embold Target"));
    mnuDebold_ = newItem("mnuDebold", QStringLiteral("De-Bold Target"));
    mnuExit_ = newItem("mnuExit", QStringLiteral("Exit"));

    mnuScale_ = newItem("mnuScale", QStringLiteral("Set Display Scale..."));
    mnuCaliber_ = newItem("mnuCaliber", QStringLiteral("Set Caliber..."));
    mnuSetMagicNum_ = newItem("mnuSetMagicNum", QStringLiteral("Set Magic Number..."));

    mnuRecenter_ = newItem("mnuRecenter", QStringLiteral("Recalculate && Recenter"));
    mnuClear_ = newItem("mnuClear", QStringLiteral("Clear Screen"));
    mnuShots_ = newItem("mnuShots", QStringLiteral("Display Target"));
    mnuCalculate_ = newItem("mnuCalculate", QStringLiteral("Calculate Group"));
    mnuFliers_ = newItem("mnuFliers", QStringLiteral("Identify Fliers"));
    mnuReset_ = newItem("mnuReset", QStringLiteral("Reset"));
    mnuZero_ = newItem("mnuZero", QStringLiteral("Zero Group"));
    mnuExtended_ = newItem("mnuExtended", QStringLiteral("Extended Statistics..."));

    mnuEnglish_ = newItem("mnuEnglish", QStringLiteral("English Units"));
    mnuMetric_ = newItem("mnuMetric", QStringLiteral("Metric"));
    mnuAutoSave_ = newItem("mnuAutoSave", QStringLiteral("Auto Save \".qrw\" file"));
    mnuAutoSave_->setCheckable(true);
    mnuHelpAutoSave_ = newItem("mnuHelpAutoSave", QStringLiteral("Help"));

    mnuHowTo_ = newItem("mnuHowTo", QStringLiteral("How to Use the Quillrow"));
    mnuFlierHelp_ = newItem("mnuFlierHelp", QStringLiteral("Identifying Fliers"));
    mnuSetMagicHelp_ = newItem("mnuSetMagicHelp", QStringLiteral("Setting Magic Number"));
    mnuAbout_ = newItem("mnuAbout", QStringLiteral("About Quillrow"));

    connectCommand(mnuOpen_, &MainCommands::open);
    connectCommand(mnuSave_, &MainCommands::save);
    connectCommand(mnuSaveAs_, &MainCommands::saveAs);
    connect(mnuPrint_, &QAction::triggered, this, [this] { run([this] { commands_->printTarget(); }); });
    connectCommand(mnuPrintSetup_, &MainCommands::printerSetup);
    connectCommand(mnuEmbold_, &MainCommands::emboldTarget);
    connectCommand(mnuDebold_, &MainCommands::deboldTarget);
    connectCommand(mnuRecenter_, &MainCommands::recalculateAndRecenter);
    connectCommand(mnuClear_, &MainCommands::clearScreen);
    connectCommand(mnuShots_, &MainCommands::displayTarget);
    connectCommand(mnuCalculate_, &MainCommands::calculateGroup);
    connectCommand(mnuFliers_, &MainCommands::identifyFliers);
    connectCommand(mnuReset_, &MainCommands::resetGroup);
    connectCommand(mnuZero_, &MainCommands::zeroGroup);
    connectCommand(mnuAutoSave_, &MainCommands::toggleAutoSave);
    connectCommand(mnuMetric_, &MainCommands::switchToMetric);
    connectCommand(mnuEnglish_, &MainCommands::switchToEnglish);
    connect(mnuScale_, &QAction::triggered, this, &MainWindow::showScaleDialog);
    connect(mnuCaliber_, &QAction::triggered, this, &MainWindow::showCaliberDialog);
    connect(mnuSetMagicNum_, &QAction::triggered, this, &MainWindow::showMagicNumberDialog);
    connect(mnuExtended_, &QAction::triggered, this, &MainWindow::showExtendedStatistics);
    connectCommand(mnuSetMagicHelp_, &MainCommands::showMagicNumberHelp);
    connectCommand(mnuSavebmp_, &MainCommands::saveBitmap);
    connectCommand(mnuSavebmpAs_, &MainCommands::saveBitmapAs);
    connectCommand(mnuHowTo_, &MainCommands::showHowTo);
    connectCommand(mnuFlierHelp_, &MainCommands::showFlierHelp);
    connectCommand(mnuHelpAutoSave_, &MainCommands::showAutoSaveHelp);
    connectCommand(mnuAbout_, &MainCommands::showAbout);
    connect(mnuExit_, &QAction::triggered, this, &MainWindow::exitProgram);
    connect(cmdGo_, &QPushButton::clicked, this, [this] { run([this] { commands_->go(); }); });

    // The captions stay as they are; the menus show the keys beside them.
    mnuOpen_->setShortcuts(standardKeys(QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O)));
    mnuSave_->setShortcuts(standardKeys(QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S)));
    mnuPrint_->setShortcuts(standardKeys(QKeySequence::Print, QKeySequence(Qt::CTRL | Qt::Key_P)));
    mnuExit_->setShortcuts(standardKeys(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)));
    // Go is the window's default button: Return or Enter presses it while this window is
    // active, never while a dialog or the results window is.
    cmdGo_->setDefault(true);
    goKey_ = new QShortcut(this);
    goKey_->setObjectName(QStringLiteral("goKey"));
    goKey_->setKeys({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    goKey_->setContext(Qt::WindowShortcut);
    connect(goKey_, &QShortcut::activated, cmdGo_, &QPushButton::click);
}

void MainWindow::createMenus()
{
    QMenuBar* bar = menuBar();

    QMenu* mnuFile = addMenu(bar, "mnuFile", QStringLiteral("&File"));
    mnuFile->addActions({mnuOpen_, mnuSave_, mnuSaveAs_, mnuSavebmp_, mnuSavebmpAs_});
    addSeparator(mnuFile, "mnuDash1");
    mnuFile->addActions({mnuPrint_, mnuPrintSetup_, mnuEmbold_, mnuDebold_});
    addSeparator(mnuFile, "mnuDash3");
    mnuFile->addAction(mnuExit_);

    QMenu* mnuDisplay = addMenu(bar, "mnuDisplay", QStringLiteral("&Display"));
    mnuDisplay->addActions({mnuScale_, mnuCaliber_});
    addSeparator(mnuDisplay, "mnuDash");
    mnuDisplay->addAction(mnuSetMagicNum_);

    QMenu* mnuRun = addMenu(bar, "mnuRun", QStringLiteral("&Run"));
    mnuRun->addAction(mnuRecenter_);
    addSeparator(mnuRun, "mnuDash6");
    mnuRun->addActions({mnuClear_, mnuShots_, mnuCalculate_, mnuFliers_, mnuReset_});
    addSeparator(mnuRun, "mnuDash7");
    mnuRun->addAction(mnuZero_);
    addSeparator(mnuRun, "mnuDash8");
    mnuRun->addAction(mnuExtended_);

    QMenu* mnuOptions = addMenu(bar, "mnuOptions", QStringLiteral("&Options"));
    mnuOptions->addActions({mnuEnglish_, mnuMetric_, mnuAutoSave_});
    addSeparator(mnuOptions, "mnuDash4");
    mnuOptions->addAction(mnuHelpAutoSave_);

    QMenu* mnuHelp = addMenu(bar, "mnuHelp", QStringLiteral("&Help"));
    mnuHelp->addActions({mnuHowTo_, mnuFlierHelp_});
    addSeparator(mnuHelp, "mnuDash5");
    mnuHelp->addAction(mnuSetMagicHelp_);
    addSeparator(mnuHelp, "mnuDash2");
    mnuHelp->addAction(mnuAbout_);
}

void MainWindow::run(const std::function<void()>& command)
{
    runGuarded(*ui_, command);
    refresh();
}

void MainWindow::refresh()
{
    const MainControls controls = commands_->controls();
    mnuSave_->setEnabled(controls.saveItemsEnabled);
    mnuSaveAs_->setEnabled(controls.saveItemsEnabled);
    mnuSavebmp_->setEnabled(controls.bitmapItemsEnabled);
    mnuSavebmpAs_->setEnabled(controls.bitmapItemsEnabled);
    lblFile_->setText(QFile::decodeName(QByteArray::fromStdString(controls.fileLabel)));
    mnuEmbold_->setVisible(controls.emboldVisible);
    mnuDebold_->setVisible(controls.deboldVisible);
    mnuMetric_->setVisible(controls.metricVisible);
    mnuEnglish_->setVisible(controls.englishVisible);
    mnuAutoSave_->setChecked(controls.autoSaveChecked);
    if (frmSetScale_ != nullptr) {
        frmSetScale_->showControls(controls);
    }
    if (frmSelCal_ != nullptr) {
        frmSelCal_->showControls(controls);
    }
    // The unit switch changes the magic number in force: OK must not store a stale one.
    // Bit for bit, so that a text being typed is left alone while the number stays.
    if (frmSetMagicNumber_ != nullptr &&
        std::memcmp(&shownMagicNumber_, &g_.gMagicNumber, sizeof(double)) != 0) {
        frmSetMagicNumber_->setText(QString::fromStdString(commands_->magicNumberText()));
        shownMagicNumber_ = g_.gMagicNumber;
    }
    // The extended figures follow the group held, also after Open, Reset or a new flier.
    if (frmExtended_ != nullptr && frmExtended_->isVisible()) {
        frmExtended_->refresh();
    }
    picTarget_->update();
}

void MainWindow::showExtendedStatistics()
{
    if (frmExtended_ == nullptr) {
        QString path;
        if (g_.gSettingsPath.empty()) {
            scratchFolder_ = std::make_unique<QTemporaryDir>();
            path = scratchFolder_->filePath(QStringLiteral("Quillrow.conf"));
        } else {
            // ~/.config/Quillrow/Quillrow.conf
            path = QSettings(QStringLiteral("Quillrow"), QStringLiteral("Quillrow")).fileName();
        }
        const std::string file = QFile::encodeName(path).toStdString();
        keptDistance_ =
            std::make_unique<DistanceKeeper>(file, ExtendedStatisticsWindow::readKeptDistance(file), *ui_);
        frmExtended_ = new ExtendedStatisticsWindow(g_, *keptDistance_, this);
    }
    frmExtended_->refresh();
    frmExtended_->show();
    frmExtended_->raise();
    frmExtended_->activateWindow();
}

void MainWindow::showScaleDialog()
{
    if (frmSetScale_ == nullptr) {
        frmSetScale_ = new SetScaleDialog(this);
        connect(frmSetScale_, &SetScaleDialog::scaleChosen, this, [this](int option) {
            run([this, option] { commands_->selectScale(static_cast<ScaleOption>(option)); });
        });
        connect(frmSetScale_, &SetScaleDialog::doneClicked, this, [this] {
            run([this] {
                frmSetScale_->hide();
                commands_->finishDisplayDialog();
            });
        });
    }
    frmSetScale_->showControls(commands_->controls());
    frmSetScale_->show();
    frmSetScale_->raise();
    frmSetScale_->activateWindow();
}

void MainWindow::showCaliberDialog()
{
    runGuarded(*ui_, [this] { commands_->openCaliberDialog(); });
    if (frmSelCal_ == nullptr) {
        frmSelCal_ = new SelectCaliberDialog(this);
        connect(frmSelCal_, &SelectCaliberDialog::caliberChosen, this,
                [this](int index) { run([this, index] { commands_->selectCaliber(index); }); });
        connect(frmSelCal_, &SelectCaliberDialog::specifyChosen, this, [this](const QString& text) {
            run([this, text] { commands_->selectSpecify(text.toStdString()); });
        });
        connect(frmSelCal_, &SelectCaliberDialog::doneClicked, this, [this](const QString& text) {
            run([this, text] {
                commands_->confirmCaliber(text.toStdString());
                frmSelCal_->hide();
                commands_->finishDisplayDialog();
            });
        });
    }
    frmSelCal_->showControls(commands_->controls());
    frmSelCal_->show();
    frmSelCal_->raise();
    frmSelCal_->activateWindow();
}

void MainWindow::createMagicNumberDialog()
{
    frmSetMagicNumber_ = new MagicNumberDialog(this);
    connect(frmSetMagicNumber_, &MagicNumberDialog::okClicked, this, [this](const QString& text) {
        run([this, text] {
            if (commands_->setMagicNumber(text.toStdString())) {
                frmSetMagicNumber_->hide();
            }
        });
    });
    frmSetMagicNumber_->setText(QString::fromStdString(commands_->magicNumberText()));
    shownMagicNumber_ = g_.gMagicNumber;
}

void MainWindow::showMagicNumberDialog()
{
    frmSetMagicNumber_->setText(QString::fromStdString(commands_->magicNumberText()));
    shownMagicNumber_ = g_.gMagicNumber;
    frmSetMagicNumber_->show();
    frmSetMagicNumber_->raise();
    frmSetMagicNumber_->activateWindow();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize) {
        applyLayout();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::applyLayout()
{
    const double dpiX = logicalDpiX();
    const double dpiY = logicalDpiY();
    const double outerWidth = pixelsToDisplayUnits(frameGeometry().width(), dpiX);
    const double innerHeight = pixelsToDisplayUnits(centralWidget()->height(), dpiY);
    const MainLayout layout = computeMainLayout(outerWidth, innerHeight, targetHeight_);

    targetHeight_ = layout.targetHeight;
    picTarget_->setDisplayGeometry(kTargetLeft, kTargetTop, layout.targetWidth, layout.targetHeight);
    cmdGo_->setGeometry(pixelRect(*this, layout.goLeft, layout.goTop, kGoWidth, kGoHeight));
    lblFile_->setGeometry(
        pixelRect(*this, layout.labelLeft, layout.labelTop, kFileLabelWidth, kFileLabelHeight));
}

// The design's outer size, centred on the screen.
void MainWindow::placeAtDesignSize()
{
    resizeToOuterSize(*this, kMainDesignWidth, kMainDesignHeight);
    centreOnScreen(*this);
    mainPlace_->keepOuterSize();
}

// Each record read is applied; a missing or unreadable one leaves what the window has.
void MainWindow::readSettings(const std::string& path)
{
    const SettingsAtStart start = readProgramSettings(path, g_);
    if (start.calibrationProblem) {
        // Once the window is up: a magic number silently back at its start value would
        // measure every scan wrong.
        QTimer::singleShot(0, this, [this, message = *start.calibrationProblem] {
            runGuarded(*ui_, [this, &message] { ui_->messageBox(message, "", MessageIcon::Exclamation); });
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

void MainWindow::writeSettings()
{
    const WindowValues scanner = scannerPlace_ ? scannerPlace_->values() : scannerValues_;
    const std::string home = QFile::encodeName(QDir::homePath()).toStdString();
    runGuarded(*ui_, [this, &scanner, &home] {
        writeProgramSettings(g_, mainPlace_->values(), scanner, home, *ui_);
        if (keptDistance_) {
            keptDistance_->sync();
        }
    });
}

std::optional<std::pair<WindowValues, WindowValues>> MainWindow::placedWindows() const
{
    if (!mainPlace_->placed() || !scannerPlace_ || !scannerPlace_->placed()) {
        return std::nullopt;
    }
    return std::pair{mainPlace_->values(), scannerPlace_->values()};
}

void MainWindow::openFile(const std::string& path)
{
    run([this, &path] { commands_->openFile(path); });
}

std::optional<std::string> MainWindow::droppableFile(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls()) {
        return std::nullopt;
    }
    // Qt's mime data keeps the list as URLs, so a name that is no UTF-8 arrives with its
    // odd bytes replaced, and opening it fails with a message naming it.
    std::vector<std::string> urls;
    for (QByteArray line : data->data(QStringLiteral("text/uri-list")).split('\n')) {
        line = line.trimmed();
        if (!line.isEmpty() && !line.startsWith('#')) {
            urls.push_back(line.toStdString());
        }
    }
    if (urls.size() != 1) {
        return std::nullopt;
    }
    return localPathOfFileUrl(urls.front());
}

// Several files, a web address or text are refused as they are dragged in: the pointer
// shows they cannot be dropped, and nothing else happens.
void MainWindow::acceptDroppableFile(QDropEvent* event)
{
    if (QApplication::activeModalWidget() == nullptr && droppableFile(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    acceptDroppableFile(event);
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    acceptDroppableFile(event);
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const std::optional<std::string> file = droppableFile(event->mimeData());
    if (!file || QApplication::activeModalWidget() != nullptr) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Once the drop has ended: the program it came from waits until it has, while
    // opening may show the Shot Scanner or a message.
    QTimer::singleShot(0, this, [this, path = *file] {
        if (QApplication::activeModalWidget() == nullptr) {
            openFile(path);
        }
    });
}

void MainWindow::exitProgram()
{
    if (ownUi_) {
        ownUi_->closeResultsWindow();
    }
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    writeSettings();
    event->accept();
    // Closing the main window ends the program, whatever other windows are open.
    QCoreApplication::quit();
}

} // namespace quillrow
