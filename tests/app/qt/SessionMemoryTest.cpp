// One session of the real program from start to exit, for the sanitizer build: whatever it
// allocates is freed by the end, and nothing is touched after it was freed. Only the file,
// print and message dialogs, which would wait for a person, give scripted answers; the
// results window, the display dialogs and the Shot Scanner are the program's own.

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/qt/MainWindow.h"
#include "app/qt/PrintDialog.h"
#include "app/qt/QtUserInterface.h"
#include "app/qt/ShotScannerWindow.h"
#include "app/qt/ScanSurface.h"
#include "support/TempDir.h"

namespace quillrow {
namespace {

using testkit::TempDir;

// The program's own user interface, with answers in place of the dialogs that block.
class SessionUi : public QtUserInterface {
public:
    explicit SessionUi(ProgramState& state) : QtUserInterface(state, nullptr) {}

    void messageBox(const std::string& text, const std::string&, MessageIcon) override
    {
        messages.push_back(text);
    }
    std::optional<std::string> openFileDialog(const FileDialogRequest&) override { return next(); }
    std::optional<std::string> saveFileDialog(const FileDialogRequest&) override { return next(); }
    bool choosePrinter(PrintDialogKind) override { return pdfPrinter != nullptr; }
    std::unique_ptr<PrinterPage> startPage() override
    {
        return pdfPrinter != nullptr ? startPageOn(*pdfPrinter) : nullptr;
    }
    bool askYesNo(const std::string&, const std::string&) override { return false; }

    std::deque<std::string> answers;
    std::vector<std::string> messages;
    QPrinter* pdfPrinter = nullptr;

private:
    std::optional<std::string> next()
    {
        if (answers.empty()) {
            return std::nullopt;
        }
        std::string name = answers.front();
        answers.pop_front();
        return name;
    }
};

template <typename T> T* child(QObject& parent, const char* name)
{
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void trigger(QObject& window, const char* name)
{
    if (auto* item = child<QAction>(window, name)) {
        item->trigger();
    }
}

QWidget* topLevel(const char* name)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String(name)) {
            return top;
        }
    }
    return nullptr;
}

TEST(SessionMemory, OpenGoScaleScanPrintAndExit)
{
    TempDir dir;
    const std::string group = dir.write("group.qrw", "Five shots\r\n0, 0\r\n1, 0.5\r\n-0.5, 1\r\n0.25, -1\r\n3, 3\r\n");
    const std::string scan = dir.file("scan.bmp");
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(QString::fromStdString(scan), "BMP"));
    const std::string pdf = dir.file("target.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));

    ProgramState state;
    auto ui = std::make_unique<SessionUi>(state);
    ui->pdfPrinter = &printer;
    auto window = std::make_unique<MainWindow>(state, ui.get());
    window->show();

    // A group file through Go.
    ui->answers.push_back(group);
    QTest::mouseClick(child<QPushButton>(*window, "cmdGo"), Qt::LeftButton);
    EXPECT_EQ(state.gShotCount, 5);

    // Two scales through the scale dialog, each ended by its Done.
    for (const char* option : {"opt50", "opt200"}) {
        trigger(*window, "mnuScale");
        QWidget* dialog = topLevel("frmSetScale");
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(child<QRadioButton>(*dialog, option), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(*dialog, "cmdDone"), Qt::LeftButton);
    }

    // A scanned target: the reference point and three shots clicked, then Done.
    state.gAutoSave = true;
    ui->answers.push_back(scan);
    QTimer::singleShot(0, [] {
        auto* scanner = dynamic_cast<ShotScannerWindow*>(topLevel("frmScanner"));
        ASSERT_NE(scanner, nullptr);
        QWidget* surface = scanner->picture().viewport();
        QTest::mouseClick(surface, Qt::RightButton, {}, QPoint(200, 150));
        for (const QPoint at : {QPoint(210, 140), QPoint(190, 160), QPoint(205, 155)}) {
            QTest::mouseClick(surface, Qt::LeftButton, {}, at);
        }
        QTest::mouseClick(child<QPushButton>(*scanner, "cmdDone"), Qt::LeftButton);
    });
    trigger(*window, "mnuOpen");
    EXPECT_EQ(state.gShotCount, 3);
    EXPECT_EQ(TempDir::read(dir.file("scan.qrw")).rfind("From ", 0), 0u);

    // Print Target to a PDF file.
    trigger(*window, "mnuPrint");
    EXPECT_EQ(TempDir::read(pdf).rfind("%PDF", 0), 0u);
    EXPECT_EQ(ui->messages, std::vector<std::string>{});

    // Exit, then everything goes as in the program: the interface's windows first, while
    // the commands they report to still exist, then the main window.
    trigger(*window, "mnuExit");
    EXPECT_FALSE(window->isVisible());
    ui->closeResultsWindow();
    ui.reset();
    window.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(topLevel("frmScanner"), nullptr);
    EXPECT_EQ(topLevel("frmPrintOutput"), nullptr);
}

} // namespace
} // namespace quillrow
