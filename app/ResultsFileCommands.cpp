/*
 * Implements the results window's file and print commands. The four save variants all pass through
 * write and differ only in whether a file dialog is forced and whether the file is replaced or
 * extended. name_ carries the last accepted name between calls. Print goes through the user
 * interface's printer choice and page, and checks the page against the open file before anything
 * is printed.
 */
#include "app/ResultsFileCommands.h"

#include <memory>

#include "app/Printing.h"
#include "files/AtomicFile.h"

namespace quillrow {

namespace {

const std::string kTextExtension = ".txt";

} // namespace

std::string ResultsFileCommands::targetPath(const std::string& name)
{
    // The suffix test is case-sensitive: "shots" and "shots.TXT" become "shots.txt" and
    // "shots.TXT.txt", while "shots.txt" stays as it is.
    const bool hasExtension =
        name.size() >= kTextExtension.size() &&
        name.compare(name.size() - kTextExtension.size(), kTextExtension.size(), kTextExtension) == 0;
    return hasExtension ? name : name + kTextExtension;
}

void ResultsFileCommands::save(const std::string& text)
{
    write(text, Ask::WhenNoName, Mode::Overwrite);
}

void ResultsFileCommands::saveAs(const std::string& text)
{
    write(text, Ask::Always, Mode::Overwrite);
}

void ResultsFileCommands::append(const std::string& text)
{
    write(text, Ask::WhenNoName, Mode::Append);
}

void ResultsFileCommands::appendTo(const std::string& text)
{
    write(text, Ask::Always, Mode::Append);
}

void ResultsFileCommands::write(const std::string& text, Ask ask, Mode mode)
{
    // Works on a copy, so a cancelled dialog leaves the remembered name as it was.
    std::string name = name_;
    bool chosenNow = false;
    if (ask == Ask::Always || name.empty()) {
        FileDialogRequest request;
        request.title = kResultsSaveTitle;
        request.filters = {{"", "*.txt"}};
        request.filterIndex = 1;
        request.proposedName = name_;
        // The dialog would ask about the name as typed, which may lack the ".txt" added
        // below; an append replaces nothing.
        request.dialogConfirmsReplace = false;
        const std::optional<std::string> picked = ui_.saveFileDialog(request);
        // Cancelling, or confirming an empty name, writes nothing.
        if (!picked || picked->empty()) {
            return;
        }
        name = *picked;
        chosenNow = true;
    }

    const std::string path = targetPath(name);
    // A name chosen now is kept only once it may be written: a refused one must not
    // leave the next Save writing over it without a question.
    if (chosenNow && mode == Mode::Overwrite && !confirmReplace(ui_, path, kResultsSaveTitle)) {
        return;
    }
    // The name is stored before writing, so a write that then fails still leaves it for the next
    // Save or Append.
    name_ = name;
    const std::string data = "\"" + text + "\"\r\n";
    const Outcome<> written = mode == Mode::Overwrite ? replaceFile(path, data) : appendToFile(path, data);
    if (!written) {
        ui_.messageBox(written.message(), "", MessageIcon::Exclamation);
    }
}

void ResultsFileCommands::print(const std::string& report, double textHeight, const std::string& openFile)
{
    // Declining the printer dialog prints nothing and shows no message.
    if (!ui_.choosePrinter(PrintDialogKind::DefaultOptions)) {
        return;
    }
    const std::unique_ptr<PrinterPage> page = ui_.startPage();
    if (!page) {
        ui_.messageBox(kNoPrinter, "", MessageIcon::Exclamation);
        return;
    }
    // pageAllowed refuses a page that would replace openFile, and then nothing is printed.
    if (Outcome<> allowed = pageAllowed(*page, openFile); !allowed) {
        ui_.messageBox(allowed.message(), "", MessageIcon::Exclamation);
        return;
    }
    page->setFont("Courier", 10);
    page->setCurrentX(page->printableLeft());
    page->setCurrentY(page->printableTop() + textHeight);
    page->printText(report);
    finishPage(*page, ui_);
}

} // namespace quillrow
