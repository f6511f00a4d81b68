#include "app/Printing.h"

#include "files/RegularFile.h"

namespace quillrow {

std::unique_ptr<PrinterPage> startPrintedPage(UserInterface& ui, PrintDialogKind kind)
{
    if (std::unique_ptr<PrinterPage> page = ui.startPage()) {
        return page;
    }
    if (!ui.choosePrinter(kind)) {
        return nullptr;
    }
    std::unique_ptr<PrinterPage> page = ui.startPage();
    if (!page) {
        ui.messageBox(kNoPrinter, "", MessageIcon::Exclamation);
    }
    return page;
}

std::optional<std::string> refusedPage(const PrinterPage& page, const std::string& openFile)
{
    const std::string target = page.outputFile();
    if (target.empty() || openFile.empty() || !isSameFile(target, openFile)) {
        return std::nullopt;
    }
    std::string message = "Cannot save ";
    message.append(target)
        .append(": it is the file that is open, ")
        .append(openFile)
        .append(". Print to a PDF file of another name.");
    return message;
}

bool finishPage(PrinterPage& page, UserInterface& ui)
{
    if (page.endDocument()) {
        return true;
    }
    std::string message = page.failure();
    if (message.empty()) {
        message = "Cannot print: the printer did not accept the page. Check the printer and try again.";
    }
    ui.messageBox(message, "", MessageIcon::Exclamation);
    return false;
}

} // namespace quillrow
