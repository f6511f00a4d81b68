#pragma once

#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "app/UserInterface.h"

namespace quillrow {

// A results window that only keeps what the commands give it.
class MemoryResultsWindow : public ResultsWindow {
public:
    void setCaption(const std::string& caption) override { caption_ = caption; }
    std::string caption() const override { return caption_; }
    void setOuterWidth(double displayUnits) override { outerWidth = displayUnits; }
    void show() override { ++showCount; }
    std::string text() const override { return text_; }
    void setText(const std::string& text) override { text_ = text; }

    double outerWidth = 0;
    int showCount = 0;

private:
    std::string caption_ = "Trajectory Results";
    std::string text_;
};

// The text with every control character (bytes below 0x20, and 0x7F) written as "\xHH",
// so that a name or a line of a file shown in a message keeps the message on one line
// and cannot pass for another message or move a terminal's cursor.
std::string escapeControlCharacters(const std::string& text);

// The user interface of a program without windows: the open dialog answers with the
// queued names in turn, every other dialog is cancelled, and each message box becomes one
// line "<prefix>: <text>" on a stream, or "<prefix>: <file>: <text>" while a file is the
// subject and the text does not name it yet. A line that repeats the one just written about
// the same subject is left out: the commands that follow Open each say "No shot file
// opened!" for one empty file.
class HeadlessUi : public UserInterface {
public:
    HeadlessUi(std::ostream& messages, std::string prefix) : messages_(messages), prefix_(std::move(prefix))
    {}

    void messageBox(const std::string& text, const std::string& title, MessageIcon icon) override;

    // The file that the next messages are about, as the user named it (shownName) and as
    // the commands were given it (openedName, the absolute name); a message that holds
    // openedName names the file already, any other is prefixed with shownName.
    void setSubject(std::string shownName, std::string openedName)
    {
        subjectShown_ = std::move(shownName);
        subjectOpened_ = std::move(openedName);
        lastLine_.clear();
    }
    void clearSubject() { setSubject({}, {}); }
    std::optional<std::string> openFileDialog(const FileDialogRequest&) override
    {
        if (names_.empty()) {
            return std::nullopt;
        }
        std::string name = names_.front();
        names_.pop_front();
        return name;
    }
    std::optional<std::string> saveFileDialog(const FileDialogRequest&) override { return std::nullopt; }
    // There is no print dialog to show, and no printer unless one is given (setPrinter).
    bool choosePrinter(PrintDialogKind) override { return false; }
    std::unique_ptr<PrinterPage> startPage() override { return printer_ ? printer_() : nullptr; }
    // The printer of startPage(): each call makes a new page.
    void setPrinter(std::function<std::unique_ptr<PrinterPage>()> newPage) { printer_ = std::move(newPage); }
    ResultsWindow& resultsWindow() override { return results_; }
    ResultsWindow* existingResultsWindow() override { return &results_; }
    bool askYesNo(const std::string&, const std::string&) override { return false; }
    Answer askYesNoCancel(const std::string&, const std::string&) override { return Answer::Cancel; }
    Outcome<ScanRead> loadScan(const std::string&) override
    {
        return Failure{"a scanned target: mark its shots in Quillrow's Shot Scanner first"};
    }
    void visitScanner(ScannerCommands&) override {}

    void queueOpenName(const std::string& name) { names_.push_back(name); }
    // The last message shown, as its line says it (without the prefix); empty when none.
    const std::string& lastMessage() const { return lastMessage_; }
    void forgetLastMessage() { lastMessage_.clear(); }
    MemoryResultsWindow& results() { return results_; }

private:
    std::ostream& messages_;
    std::string prefix_;
    std::string subjectShown_;
    std::string subjectOpened_;
    std::deque<std::string> names_;
    MemoryResultsWindow results_;
    std::function<std::unique_ptr<PrinterPage>()> printer_;
    std::string lastMessage_;
    std::string lastLine_; // written last about the subject
};

} // namespace quillrow
