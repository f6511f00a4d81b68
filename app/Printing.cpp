/*
 * Three steps of printing a page, used in this order: start it on the printer in force or after a
 * print dialog, check that a page printed to a file does not land on the open file, and end it,
 * reporting any failure.
 */
#include "app/Printing.h"

#include "files/RegularFile.h"

namespace quillrow {

std::unique_ptr<PrinterPage> startPrintedPage(UserInterface& ui, PrintDialogKind kind)
{
    if (std::unique_ptr<PrinterPage> page = ui.startPage()) {
        return page;
    }
    // A cancelled dialog returns nothing without a message; only a second failed start, after a
    // printer was chosen, is reported.
    if (!ui.choosePrinter(kind)) {
        return nullptr;
    }
    std::unique_ptr<PrinterPage> page = ui.startPage();
    if (!page) {
        ui.messageBox(kNoPrinter, "", MessageIcon::Exclamation);
    }
    return page;
}

Outcome<> pageAllowed(const PrinterPage& page, const std::string& openFile)
{
    const std::string target = page.outputFile();
    if (target.empty() || openFile.empty() || !isSameFile(target, openFile)) {
        return {};
    }
    return cannotSave(target,
                      "it is the file that is open, " + openFile + ". Print to a PDF file of another name.");
}

bool finishPage(PrinterPage& page, UserInterface& ui)
{
    const Outcome<> printed = page.endDocument();
    if (printed) {
        return true;
    }
    ui.messageBox(printed.message().empty() ? kPageNotAccepted : printed.message(), "",
                  MessageIcon::Exclamation);
    return false;
}

} // namespace quillrow
