/*
 * Checks printing from the main window and the results window through a scripted interface. The
 * page put in its printerPage is what the next print dialog yields, and a RecordingPage writes
 * into a shared PageRecord what is drawn and how many documents are ended. The trigger helper
 * finds a menu action by object name and fires it. On the main window, Printer Setup runs before
 * Print, and Print then prints without another dialog. A real QPrinter set to PDF output shows
 * that a file is written and that the group file held open is refused as a target.
 */
#include <QAction>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/qt/MainWindow.h"
#include "app/qt/PrintDialog.h"
#include "app/qt/QtResultsWindow.h"
#include "support/RecordingPage.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

namespace quillrow {
namespace {

using testkit::PageRecord;
using testkit::RecordingPage;
using testkit::ScriptedUi;
using testkit::TempDir;

// ASSERT_NE in a void helper returns only from the helper, so a missing action is reported as a
// failure and the test itself carries on.
void trigger(QObject& window, const char* name)
{
    auto* item = window.findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(item, nullptr) << name;
    item->trigger();
}

TEST(PrintTargetWindow, PrinterSetupChoosesThePrinterThatPrintTargetAndPrintUse)
{
    ProgramState state;
    ScriptedUi ui;
    MainWindow window(state, &ui);
    PageRecord record;

    // 12240 by 15840 twips is a page of 8.5 by 11 inches at 1440 twips to the inch; a new page is
    // set before each later print.
    ui.printerPage = std::make_unique<RecordingPage>(record, 12240, 15840);
    trigger(window, "mnuPrintSetup");
    // Printer Setup asks once, with the PrinterSetup kind of dialog.
    EXPECT_EQ(ui.printDialogKinds, std::vector<PrintDialogKind>{PrintDialogKind::PrinterSetup});

    // No group: the message, and the page printed all the same, without another dialog.
    trigger(window, "mnuPrint");
    // Still one dialog: Print goes to the printer chosen in Printer Setup instead of asking again.
    EXPECT_EQ(ui.printDialogs, 1);
    EXPECT_EQ(record.endDocuments, 1);
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{"No shot file opened!"});
    // Lines were recorded, so the empty target is printed even though the message was shown.
    EXPECT_FALSE(record.of(testkit::RecordingCanvas::Kind::Line).empty());

    // The results window's Print shows its dialog with the default options each time.
    QPointer<QtResultsWindow> results = new QtResultsWindow(state, ui);
    ui.printerPage = std::make_unique<RecordingPage>(record, 12240, 15840);
    trigger(*results, "mnuPrint");
    // The results window asks with the other kind, the default options, which the next test shows
    // differs only by PrintToFile.
    EXPECT_EQ(ui.printDialogKinds.back(), PrintDialogKind::DefaultOptions);
    EXPECT_EQ(record.endDocuments, 2);
    delete results.data();
}

TEST(PrintTargetWindow, DialogsOfferAPdfFileAndPrinterSetupNoSelection)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog setup(&printer);
    // The options are first set the opposite way, so the call must change each of them for the
    // checks to pass.
    setup.setOption(QAbstractPrintDialog::PrintSelection, true);
    setup.setOption(QAbstractPrintDialog::PrintToFile, false);
    setPrintDialogOptions(setup, PrintDialogKind::PrinterSetup);
    EXPECT_FALSE(setup.testOption(QAbstractPrintDialog::PrintSelection));
    EXPECT_TRUE(setup.testOption(QAbstractPrintDialog::PrintToFile));

    QPrintDialog standard(&printer);
    const auto defaults = standard.options();
    standard.setOption(QAbstractPrintDialog::PrintToFile, false);
    setPrintDialogOptions(standard, PrintDialogKind::DefaultOptions);
    // For the default kind, PrintToFile is the only option added to the dialog's own defaults.
    EXPECT_EQ(standard.options(), defaults | QAbstractPrintDialog::PrintToFile);
}

TEST(PrintTargetWindow, PrintingToAPdfFileGoesThroughTheAtomicWriterAndSparesTheOpenFile)
{
    TempDir dir;
    ProgramState state;
    ScriptedUi ui;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));

    // A PDF file of the chosen name, on the chosen paper.
    const std::string pdf = dir.file("target.pdf");
    printer.setOutputFileName(QString::fromStdString(pdf));
    // The page's width is in twips: A4's 210 mm is 210 / 25.4 = 8.27 inches, times 1440 is about
    // 11906, allowed within 10.
    std::unique_ptr<PrinterPage> page = startPageOn(printer);
    EXPECT_EQ(page->outputFile(), pdf);
    EXPECT_NEAR(page->width(), 210 / 25.4 * 1440, 10);
    MainWindow window(state, &ui);
    ui.printerPage = std::move(page);
    trigger(window, "mnuPrintSetup");
    trigger(window, "mnuPrint");
    // The output begins with %PDF, and the folder holds that one file with no other left beside
    // it.
    EXPECT_EQ(TempDir::read(pdf).rfind("%PDF", 0), 0u);
    EXPECT_EQ(dir.listing(), "target.pdf");

    // The open group file is not printed over, whichever window prints.
    const std::string group = dir.write("group.qrw", "G\r\n0, 0\r\n");
    state.gFileName = group;
    state.gMessage = "report\r\n";
    // The printer's output now names the open group file; each window's Print must refuse it with
    // one message and leave the file's bytes as they were.
    printer.setOutputFileName(QString::fromStdString(group));
    QPointer<QtResultsWindow> results = new QtResultsWindow(state, ui);
    // Both windows are driven through the same loop as plain QObjects, since trigger only needs
    // findChild.
    for (QObject* printing : {static_cast<QObject*>(&window), static_cast<QObject*>(results.data())}) {
        ui.messages.clear();
        // A new page on each pass, built from the printer that now names the group file.
        ui.printerPage = startPageOn(printer);
        trigger(*printing, "mnuPrint");
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text.rfind("Cannot save " + group + ": it is the file that is open", 0), 0u)
            << ui.messages[0].text;
        EXPECT_EQ(TempDir::read(group), "G\r\n0, 0\r\n");
    }
    delete results.data();
}

} // namespace
} // namespace quillrow
