/*
 * Tests the results window: its object names, menu order, starting geometry, the CR LF text round
 * trip, saving, appending, printing and failure handling. A fixture builds one window over a
 * ProgramState and a ScriptedUi that queues file names and a printer page and records messages and
 * dialogs. RecordingPrinterPage copies what printing asks for into a PrintRecord that outlives the
 * page. Two later groups use a ScriptedUi whose save dialog throws, and the real QtUserInterface,
 * with a timer that answers its real modal dialogs as a person would.
 */
#include "app/qt/QtResultsWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "app/qt/QtUserInterface.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

namespace quillrow {
namespace {

using testkit::ScriptedUi;
using testkit::TempDir;

// What the window asked of the printer, kept after the page itself is gone.
struct PrintRecord {
    std::string family;
    double points = 0;
    double currentX = 0;
    // Starts at -1 so a test can tell that no Y position was ever set.
    double currentY = -1;
    // Appended to on each call, so several printText calls join into one string.
    std::string text;
    int endDocuments = 0;
};

class RecordingPrinterPage : public PrinterPage {
public:
    // With prints false, endDocument fails, like a printer that refuses the job.
    RecordingPrinterPage(PrintRecord& record, bool prints) : record_(record), prints_(prints) {}

    double width() const override { return 12240; }
    double height() const override { return 15840; }
    // Drawing calls are ignored; only the font, the position, the text and the end of the document
    // are recorded.
    void clear() override {}
    void line(double, double, double, double) override {}
    void circle(double, double, double) override {}

    void setFont(const std::string& family, double points) override
    {
        record_.family = family;
        record_.points = points;
    }
    void setCurrentX(double displayUnits) override { record_.currentX = displayUnits; }
    void setCurrentY(double displayUnits) override { record_.currentY = displayUnits; }
    void printText(const std::string& text) override { record_.text += text; }
    Outcome<> endDocument() override
    {
        ++record_.endDocuments;
        if (!prints_) {
            // The failure carries no reason, so the window's message is checked only for its
            // start.
            return Failure{""};
        }
        return {};
    }
    // A printer with hardware margins of a quarter and a sixth of an inch.
    double printableLeft() const override { return 360; }
    double printableTop() const override { return 240; }
    std::string outputFile() const override { return {}; }

private:
    PrintRecord& record_;
    bool prints_;
};

// The box's lines joined by '\n', every character as shown (toPlainText would turn
// non-breaking spaces into spaces).
QString shownText(const QPlainTextEdit& box)
{
    // Walks the document block by block; each block is one shown line, including a last empty one
    // after a final line end.
    QStringList lines;
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
        lines << block.text();
    }
    return lines.join(QLatin1Char('\n'));
}

// Four CR LF pairs, the last at the very end, so the box shows five blocks with the last one
// empty.
const std::string kReport = "Group Statistics\r\nShots: 5\r\n\r\nGroup Size: 0.512\r\n";

class QtResultsWindowTest : public ::testing::Test {
protected:
    // A fresh window for each test; the destructor deletes it through the QPointer, which is null
    // if the window already deleted itself, as it does in ClosingDestroysTheWindow.
    QtResultsWindowTest() : window_(new QtResultsWindow(state_, ui_)) {}
    ~QtResultsWindowTest() override { delete window_.data(); }

    template <typename T> T* child(const char* name) const
    {
        return window_->findChild<T*>(QString::fromLatin1(name));
    }
    void trigger(const char* item) const
    {
        // ASSERT in a void member returns only from trigger, so a missing action fails the test
        // without stopping its later steps.
        QAction* action = child<QAction>(item);
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }

    ProgramState state_;
    ScriptedUi ui_;
    QPointer<QtResultsWindow> window_;
};

TEST_F(QtResultsWindowTest, NamedControlsAndMenuInOrder)
{
    EXPECT_EQ(window_->objectName(), "frmPrintOutput");
    EXPECT_EQ(window_->caption(), "Trajectory Results");
    EXPECT_EQ(window_->windowTitle(), "Trajectory Results");

    auto* text = child<QPlainTextEdit>("txtText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(window_->centralWidget(), text);
    EXPECT_TRUE(text->toPlainText().isEmpty());
    EXPECT_EQ(text->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_NE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_NE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    auto* file = child<QMenu>("mnuFile");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->title(), "&File");
    // Separators are actions too: an empty caption marks the entries that must be separators.
    const std::vector<std::pair<QString, QString>> expected = {
        {"mnuPrint", "&Print"},          {"mnuseparate1", ""}, {"mnuSave", "&Save"},
        {"mnuSaveAs", "Save As..."},     {"mnuseparate2", ""}, {"mnuAppend", "Append"},
        {"mnuAppendTo", "Append To..."},
    };
    const QList<QAction*> items = file->actions();
    ASSERT_EQ(items.size(), static_cast<qsizetype>(expected.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const auto& [name, caption] = expected[static_cast<size_t>(i)];
        EXPECT_EQ(items[i]->objectName(), name);
        EXPECT_EQ(items[i]->isSeparator(), caption.isEmpty()) << name.toStdString();
        EXPECT_EQ(items[i]->text(), caption) << name.toStdString();
    }
}

TEST_F(QtResultsWindowTest, StartsAtItsPlaceAndSize)
{
    const QScreen* screen = window_->screen();
    ASSERT_NE(screen, nullptr);
    // Logical DPI turns twips into pixels: 4230 twips at 96 dpi is 4230 × 96 / 1440 = 282 pixels.
    const double dpiX = screen->logicalDotsPerInchX();
    const double dpiY = screen->logicalDotsPerInchY();
    window_->show();
    // Lets the shown window be laid out before its sizes are read.
    QApplication::processEvents();

    auto* text = child<QPlainTextEdit>("txtText");
    EXPECT_NEAR(text->width(), 4230 * dpiX / 1440, 1.0);
    EXPECT_NEAR(text->height(), 5280 * dpiY / 1440, 1.0);
    // pos() is the frame's corner; the frame's own thickness is the window system's.
    const QRect area = screen->geometry();
    // 10 twips from the screen's left edge is about 0.67 pixels at 96 dpi, so the window sits
    // within a pixel of the edge.
    EXPECT_NEAR(window_->x() - area.left(), 10 * dpiX / 1440, 1.0);
    // Centred vertically: the gap above the window equals the gap below it.
    EXPECT_NEAR(window_->y() - area.top(), (area.height() - window_->height()) / 2.0, 1.0);
    EXPECT_EQ(window_->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(window_->font().pointSizeF(), 9.75);

    // setOuterWidth sets the frame's width, not the client's, while the text box still fills the
    // client area.
    window_->setOuterWidth(7000);
    QApplication::processEvents();
    EXPECT_NEAR(window_->frameGeometry().width(), 7000 * dpiX / 1440, 1.0);
    EXPECT_EQ(text->width(), window_->width());
}

TEST_F(QtResultsWindowTest, TextKeepsCrLfLineEnds)
{
    // Each case gives the bytes passed in, the text shown with '\n' between blocks, and the bytes
    // that text() gives back.
    const struct {
        const char* name;
        std::string given;
        QString shown;
        std::string back;
    } cases[] = {
        {"report", kReport, "Group Statistics\nShots: 5\n\nGroup Size: 0.512\n", kReport},
        {"UTF-8", "From C:\\t\\caf\xc3\xa9 \xc2\xa0.qrw\r\n",
         QString::fromUtf8("From C:\\t\\caf\u00e9 \u00a0.qrw\n"), "From C:\\t\\caf\xc3\xa9 \xc2\xa0.qrw\r\n"},
        {"Latin-1", "From caf\xe9.qrw\r\nX", QString::fromUtf8("From caf\u00e9.qrw\nX"),
         "From caf\xc3\xa9.qrw\r\nX"},
        {"empty", "", "", ""},
    };
    auto* box = child<QPlainTextEdit>("txtText");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window_->setText(c.given);
        EXPECT_EQ(shownText(*box), c.shown);
        // The block count is one more than the number of line ends: the report's four give five
        // blocks, and the empty text gives one.
        EXPECT_EQ(box->document()->blockCount(), c.shown.count(QLatin1Char('\n')) + 1);
        EXPECT_EQ(window_->text(), c.back);
    }
}

TEST_F(QtResultsWindowTest, SaveWritesEditedTextWhilePrintPrintsTheReport)
{
    TempDir dir;
    state_.gMessage = kReport;
    window_->setText(kReport);
    window_->show();
    auto* box = child<QPlainTextEdit>("txtText");
    // Typing goes after the report's last CR LF, and Return ends the new line, which text() gives
    // back as CR LF.
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, "Edited");
    QTest::keyClick(box, Qt::Key_Return);

    // The name is given without an extension: Save writes report.txt, holding the box's text in
    // quotes followed by CR LF.
    ui_.answer(dir.file("report"));
    trigger("mnuSave");
    EXPECT_EQ(TempDir::read(dir.file("report.txt")), "\"" + kReport + "Edited\r\n\"\r\n");

    PrintRecord record;
    ui_.printerPage = std::make_unique<RecordingPrinterPage>(record, true);
    // Print takes the report from state_.gMessage, not the edited text in the box.
    trigger("mnuPrint");
    EXPECT_EQ(ui_.printDialogs, 1);
    // Printing uses Courier at 10 points, whatever font the window shows.
    EXPECT_EQ(record.family, "Courier");
    EXPECT_EQ(record.points, 10);
    const QFontMetrics metrics(window_->font());
    // Below the printer's margin by the text's height: four CR LF, so five lines.
    EXPECT_EQ(record.currentY, 240 + 5 * metrics.lineSpacing());
    // textHeight of the report gives the same offset, tying the window's own measure to the
    // printed position.
    EXPECT_EQ(record.currentY, 240 + window_->textHeight(kReport));
    // X starts at the printer's left margin of 360 twips.
    EXPECT_EQ(record.currentX, 360);
    EXPECT_EQ(record.text, kReport);
    EXPECT_EQ(record.endDocuments, 1);
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(QtResultsWindowTest, FileItemsAppendAndAskAsTheirCommandsDo)
{
    TempDir dir;
    window_->setText("one\r\n");
    ui_.answer(dir.file("log"));
    trigger("mnuAppend");
    trigger("mnuAppend");
    ui_.answer(dir.file("other.txt"));
    trigger("mnuAppendTo");
    ui_.answer(dir.file("other.txt"));
    trigger("mnuSaveAs");

    // Three answers were queued for four commands: the second Append reuses log without asking, so
    // log.txt holds the quoted text twice.
    EXPECT_EQ(ui_.saveRequests.size(), 3u);
    EXPECT_EQ(TempDir::read(dir.file("log.txt")), "\"one\r\n\"\r\n\"one\r\n\"\r\n");
    // Save As then writes other.txt anew, so it holds one copy rather than the two that Append To
    // and Save As wrote.
    EXPECT_EQ(TempDir::read(dir.file("other.txt")), "\"one\r\n\"\r\n");
}

TEST_F(QtResultsWindowTest, PrintCancelledOrFailed)
{
    state_.gMessage = kReport;
    trigger("mnuPrint"); // no page: the dialog was cancelled
    EXPECT_EQ(ui_.printDialogs, 1);
    EXPECT_TRUE(ui_.messages.empty());

    PrintRecord record;
    ui_.printerPage = std::make_unique<RecordingPrinterPage>(record, false);
    trigger("mnuPrint");
    // The failing page is still ended once before the message is shown.
    EXPECT_EQ(record.endDocuments, 1);
    ASSERT_EQ(ui_.messages.size(), 1u);
    // The failure is reported with the Exclamation icon and a text that starts with "Cannot print:
    // ".
    EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(ui_.messages[0].text.rfind("Cannot print: ", 0), 0u) << ui_.messages[0].text;
}

TEST_F(QtResultsWindowTest, ClosingDestroysTheWindow)
{
    window_->show();
    // Closing queues a deferred delete; dispatching DeferredDelete events runs it, after which the
    // QPointer reads null.
    window_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window_.isNull());
}

} // namespace
} // namespace quillrow

namespace quillrow {
namespace {

// Answers the save dialog by throwing, as a command that runs out of memory would.
class ThrowingSaveUi : public testkit::ScriptedUi {
public:
    std::optional<std::string> saveFileDialog(const FileDialogRequest&) override
    {
        throw std::runtime_error("no room for the dialog");
    }
};

TEST(QtResultsWindowFailure, AFileItemThatThrowsIsReportedAndTheWindowStays)
{
    ProgramState state;
    ThrowingSaveUi ui;
    QPointer<QtResultsWindow> window = new QtResultsWindow(state, ui);
    window->setText("kept\r\n");
    // Both items ask the save dialog first, so each throws before any file is touched.
    for (const char* item : {"mnuSaveAs", "mnuAppendTo"}) {
        window->findChild<QAction*>(QString::fromLatin1(item))->trigger();
    }
    // Each throw is caught and becomes one message built from its what() text, and the window
    // survives with its text unchanged.
    EXPECT_EQ(ui.messageTexts(),
              std::vector<std::string>(2, "Quillrow could not finish the command: no room for the dialog"));
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->text(), "kept\r\n");
    delete window.data();
}

} // namespace
} // namespace quillrow

namespace quillrow {
namespace {

// Answers the real dialogs: a file dialog with the name queued (none: Cancel), typed and
// accepted as a person would, so that the dialog's own checks run; a question with No.
class RealDialogAnswerer {
public:
    RealDialogAnswerer()
    {
        // Polls every 10 ms from the event loop that runs while a modal dialog waits, so it can
        // answer the dialog that is open.
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start(10);
    }

    std::vector<QString> names;
    std::vector<std::string> questions;
    std::vector<bool> dialogsAskToReplace;

private:
    void answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* question = qobject_cast<QMessageBox*>(modal)) {
            questions.push_back(question->text().toStdString());
            // Answering No to the replace question leaves the file as it was.
            question->button(QMessageBox::No)->click();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            // Records whether Qt's own overwrite confirmation is on; the test expects it off,
            // since the command asks the question itself.
            dialogsAskToReplace.push_back(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
            if (names.empty()) {
                // With no name queued, rejecting the dialog acts as Cancel.
                dialog->reject();
                return;
            }
            // fileNameEdit is the name box of Qt's widget-based file dialog; typing into it lets
            // the dialog's own checks run on accept.
            auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(nameBox, nullptr);
            nameBox->setText(names.front());
            names.erase(names.begin());
            QDialog* asDialog = dialog; // reaches QFileDialog's own accept(), with its checks
            asDialog->accept();
        }
    }

    QTimer timer_;
};

// The question about replacing comes from the command, about the file it writes after
// ".txt" is added, and Append To asks nothing about the file it appends to.
TEST(QtResultsWindowDialogs, OnlyTheFileWrittenIsAskedAboutAndAppendingAsksNothing)
{
    TempDir dir;
    const std::string target = dir.write("results.txt", "OLD");
    ProgramState state;
    // The real interface; its results window is cast to the Qt class so that its actions can be
    // reached.
    QtUserInterface ui(state, nullptr);
    auto& window = dynamic_cast<QtResultsWindow&>(ui.resultsWindow());
    window.setText("new\r\n");
    RealDialogAnswerer dialogs;

    // Given as "results" with no extension, yet the question names results.txt, so the check runs
    // after ".txt" is added; No leaves OLD in place.
    dialogs.names = {QString::fromStdString(dir.file("results"))};
    window.findChild<QAction*>(QStringLiteral("mnuSaveAs"))->trigger();
    const std::vector<std::string> asked = {target + " already exists. Do you want to replace it?"};
    EXPECT_EQ(dialogs.questions, asked);
    EXPECT_EQ(TempDir::read(target), "OLD");

    dialogs.names = {QString::fromStdString(target)};
    // Append To an existing file asks no question and adds the quoted text after OLD.
    window.findChild<QAction*>(QStringLiteral("mnuAppendTo"))->trigger();
    EXPECT_EQ(dialogs.questions, asked);
    EXPECT_EQ(TempDir::read(target), "OLD\"new\r\n\"\r\n");
    EXPECT_EQ(dialogs.dialogsAskToReplace, std::vector<bool>(2, false));
    // Only the one file remains in the folder, with nothing else left beside it.
    EXPECT_EQ(dir.listing(), "results.txt");
}

} // namespace
} // namespace quillrow
