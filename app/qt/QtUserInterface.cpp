#include "app/qt/QtUserInterface.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QScreen>
#include <QStringList>
#include <QTimer>

#include "app/qt/BusyPointer.h"
#include "app/qt/MessageDialog.h"
#include "app/qt/PrintDialog.h"
#include "app/qt/QtResultsWindow.h"
#include "app/qt/ScanSurface.h"
#include "app/qt/ShotScannerWindow.h"
#include "files/FileNames.h"
#include "scanner/qt/ScanLoader.h"
#include "view/qt/QtPrinterPage.h"

namespace quillrow {

namespace {

// File names travel through the program as the bytes the file system uses.
QString fromFileName(const std::string& name)
{
    return QFile::decodeName(QByteArray::fromStdString(name));
}

std::string toFileName(const QString& name)
{
    return QFile::encodeName(name).toStdString();
}

// "*.*" means every file to the people who write it, but only names with a dot to Qt.
QString qtPattern(const std::string& pattern)
{
    return pattern == "*.*" ? QStringLiteral("*") : QString::fromStdString(pattern);
}

// One entry of Qt's filter list. Qt reads the patterns from the parentheses at the end of
// an entry, so a description that shows its pattern there gets it in Qt's spelling, and one
// that does not gets it appended; a bare pattern is shown as it is.
QString qtFilter(const FileFilter& filter)
{
    if (filter.description.empty()) {
        return qtPattern(filter.pattern);
    }
    QString description = QString::fromStdString(filter.description);
    const QString shown = QStringLiteral("(%1)").arg(QString::fromStdString(filter.pattern));
    if (description.endsWith(shown)) {
        description.chop(shown.size());
        description = description.trimmed();
    }
    return QStringLiteral("%1 (%2)").arg(description, qtPattern(filter.pattern));
}

std::optional<std::string> runFileDialog(QWidget* parent, const FileDialogRequest& request,
                                         QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, QString::fromStdString(request.title));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.dialogConfirmsReplace);
    if (!request.startFolder.empty()) {
        dialog.setDirectory(fromFileName(request.startFolder));
    }
    QStringList filters;
    for (const FileFilter& filter : request.filters) {
        filters << qtFilter(filter);
    }
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        if (request.filterIndex >= 1 && request.filterIndex <= filters.size()) {
            dialog.selectNameFilter(filters.at(request.filterIndex - 1));
        }
    }
    if (!request.proposedName.empty()) {
        dialog.selectFile(fromFileName(request.proposedName));
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? std::string() : toFileName(chosen.first());
}

} // namespace

QtUserInterface::QtUserInterface(ProgramState& state, QWidget* dialogParent)
    : state_(state), dialogParent_(dialogParent)
{}

QtUserInterface::~QtUserInterface()
{
    // Both windows use this interface for their own dialogs.
    delete results_.data();
    delete scanner_.data();
}

QWidget* QtUserInterface::questionParent() const
{
    // A window that blocks the others (the Shot Scanner during a visit, or another
    // dialog) owns what is asked meanwhile: parented to a window behind it, the question
    // would raise that window over it under some window managers.
    if (QWidget* blocking = QApplication::activeModalWidget()) {
        return blocking;
    }
    return dialogParent_;
}

void QtUserInterface::messageBox(const std::string& text, const std::string& title, MessageIcon icon)
{
    MessageDialog box(text, title, icon, questionParent());
    box.exec();
}

std::optional<std::string> QtUserInterface::openFileDialog(const FileDialogRequest& request)
{
    return runFileDialog(questionParent(), request, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtUserInterface::saveFileDialog(const FileDialogRequest& request)
{
    return runFileDialog(questionParent(), request, QFileDialog::AcceptSave);
}

bool QtUserInterface::choosePrinter(PrintDialogKind kind)
{
    // The dialog starts from the choices made last; cancelling it leaves them as they were.
    const bool chosenBefore = printer_ != nullptr;
    auto printer = chosenBefore ? std::move(printer_) : std::make_unique<QPrinter>(QPrinter::HighResolution);
    const bool accepted = showPrintDialog(*printer, kind, dialogParent_);
    if (accepted || chosenBefore) {
        printer_ = std::move(printer);
    }
    return accepted;
}

std::unique_ptr<PrinterPage> QtUserInterface::startPage()
{
    if (printer_) {
        return startPageOn(*printer_);
    }
    if (QPrinterInfo::defaultPrinter().isNull()) {
        return nullptr;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setFullPage(true);
    return std::make_unique<QtPrinterPage>(std::move(printer));
}

ResultsWindow& QtUserInterface::resultsWindow()
{
    if (results_.isNull()) {
        results_ = new QtResultsWindow(state_, *this);
    }
    return *results_;
}

ResultsWindow* QtUserInterface::existingResultsWindow()
{
    return results_.data();
}

bool QtUserInterface::askYesNo(const std::string& text, const std::string& title)
{
    QMessageBox box(QMessageBox::Question, textFromBytes(title.empty() ? std::string(kAppTitle) : title),
                    textFromBytes(text), QMessageBox::Yes | QMessageBox::No, questionParent());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

Answer QtUserInterface::askYesNoCancel(const std::string& text, const std::string& title)
{
    QMessageBox box(QMessageBox::Question, textFromBytes(title.empty() ? std::string(kAppTitle) : title),
                    textFromBytes(text), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    questionParent());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

Outcome<ScanRead> QtUserInterface::loadScan(const std::string& path)
{
    // The scan is read on a thread of its own, so that the windows stay painted and a
    // long read can be cancelled; the windows take no input meanwhile.
    ScanLoadControl control;
    Outcome<LoadedScan> loaded = LoadedScan{};
    std::mutex guard;
    std::condition_variable ended;
    bool finished = false;
    const auto hasFinished = [&] {
        const std::lock_guard lock(guard);
        return finished;
    };
    QEventLoop waiting;
    std::optional<BusyPointer> busy(std::in_place);
    std::thread reader([&] {
        try {
            loaded = quillrow::loadScan(path, &control);
        } catch (...) {
            loaded = cannotOpen(path, "not enough memory");
        }
        {
            const std::lock_guard lock(guard);
            finished = true;
        }
        ended.notify_one();
        QMetaObject::invokeMethod(
            &waiting, [&waiting] { waiting.quit(); }, Qt::QueuedConnection);
    });

    // A read that ends within a second shows nothing but the busy pointer, as every other
    // command does: nothing else runs meanwhile.
    {
        std::unique_lock lock(guard);
        ended.wait_for(lock, std::chrono::milliseconds(kScanProgressDelayMs), [&] { return finished; });
    }
    if (!hasFinished()) {
        busy.reset();
        QProgressDialog progress(dialogParent_);
        progress.setObjectName(QStringLiteral("dlgOpenScan"));
        progress.setWindowTitle(QString::fromLatin1(kAppTitle));
        progress.setLabelText(QStringLiteral("Opening %1...").arg(fromFileName(fileNamePart(path))));
        progress.setCancelButtonText(QStringLiteral("Cancel"));
        progress.setRange(0, 100);
        progress.setMinimumDuration(0);
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        progress.setWindowModality(Qt::ApplicationModal);
        QObject::connect(&progress, &QProgressDialog::canceled, &waiting, [&] {
            control.cancel();
            waiting.quit();
        });
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &progress,
                         [&] { progress.setValue(static_cast<int>(control.progress() * 100)); });
        poll.start(100);
        progress.show();
        if (!hasFinished()) {
            waiting.exec();
        }
        poll.stop();
        progress.hide();
        // Cancelled: the reader stops at its next read of the file.
        if (!hasFinished()) {
            busy.emplace();
            waiting.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    reader.join();
    busy.reset();
    if (!loaded) {
        return Failure{loaded.message()};
    }
    if (loaded->cancelled) {
        return ScanRead::Cancelled;
    }
    scan_ = std::move(loaded->image);
    return ScanRead::Loaded;
}

ShotScannerWindow& QtUserInterface::scannerWindow(ScannerCommands& commands)
{
    if (scanner_.isNull()) {
        scanner_ =
            new ShotScannerWindow(commands, *this, QCoreApplication::applicationDirPath(), dialogParent_);
    }
    return *scanner_;
}

void QtUserInterface::visitScanner(ScannerCommands& commands)
{
    // The window keeps the image only for the visit.
    scannerWindow(commands).runVisit(std::exchange(scan_, QImage()));
}

double QtUserInterface::scanSurfaceDpi()
{
    // Before the first visit the Shot Scanner does not exist yet: it will open on the
    // primary screen, centred.
    if (!scanner_.isNull()) {
        return scanner_->picture().logicalDpiX();
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInchX() : 96.0;
}

void QtUserInterface::closeResultsWindow()
{
    if (!results_.isNull()) {
        results_->close();
    }
}

} // namespace quillrow
