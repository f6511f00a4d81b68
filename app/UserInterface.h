#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ResultsWindow.h"
#include "core/Outcome.h"
#include "view/PrinterPage.h"

namespace quillrow {

// How reading a scan for the Shot Scanner ended, when it did not fail.
enum class ScanRead { Loaded, Cancelled };

class ScannerCommands;

enum class MessageIcon { Exclamation, Information };

// The answer to a question with Yes, No and Cancel buttons.
enum class Answer { Yes, No, Cancel };

// Which choices the print dialog offers. Printing to a PDF file is offered by both.
enum class PrintDialogKind {
    PrinterSetup,   // no choice to print a selection (Printer Setup, Print Target)
    DefaultOptions, // the dialog's own default choices (the results window's Print)
};

inline constexpr const char* kAppTitle = "Quillrow";

// One choice of a file dialog's filter list, e.g. {"Group Files (*.qrw)", "*.qrw"}.
// A bare pattern has an empty description.
struct FileFilter {
    std::string description;
    std::string pattern;
};

struct FileDialogRequest {
    std::string title;
    std::string startFolder;
    std::vector<FileFilter> filters;
    int filterIndex = 1; // 1-based choice preselected
    std::string proposedName;
    // Whether a save dialog itself asks before it returns the name of a file that exists.
    // A command that writes another name (an extension added) or appends asks for itself.
    bool dialogConfirmsReplace = true;
};

// Everything a command asks of the person at the screen. The windows implement it
// with real dialogs; tests script it; quillrow-report answers without a display.
class UserInterface {
public:
    virtual ~UserInterface() = default;

    // A modal box with an OK button. An empty title shows the program's title.
    virtual void messageBox(const std::string& text, const std::string& title, MessageIcon icon) = 0;

    // The chosen name as the user gave it, or nothing when the dialog was cancelled.
    virtual std::optional<std::string> openFileDialog(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> saveFileDialog(const FileDialogRequest& request) = 0;

    // Shows the print dialog and remembers the printer chosen for every later page, in
    // place of the one chosen before; false when it was cancelled.
    virtual bool choosePrinter(PrintDialogKind kind) = 0;
    // A new page on the printer chosen last, else on the system's default printer; nothing
    // when there is neither.
    virtual std::unique_ptr<PrinterPage> startPage() = 0;

    // The results window, created (hidden, at its start layout) on first reference.
    virtual ResultsWindow& resultsWindow() = 0;
    // The results window if it exists now, without creating it.
    virtual ResultsWindow* existingResultsWindow() = 0;

    // A question with Yes and No buttons; true for Yes.
    virtual bool askYesNo(const std::string& text, const std::string& title) = 0;
    // A question with Yes, No and Cancel buttons; closing it without a choice is Cancel.
    virtual Answer askYesNoCancel(const std::string& text, const std::string& title) = 0;

    // Reads a scanned image for the next Shot Scanner visit and keeps it for that visit.
    // Fails with a message naming the file and the reason; Cancelled when the person
    // cancelled the reading (there is nothing to tell them).
    virtual Outcome<ScanRead> loadScan(const std::string& path) = 0;
    // Shows the Shot Scanner for one visit, blocking every other window, and returns once
    // the visit has ended (Done or the close box). The window reports to commands.
    virtual void visitScanner(ScannerCommands& commands) = 0;
    // The logical DPI of the Shot Scanner's picture surface, which shows a scan one pixel to
    // one logical pixel; 96 where no screen says otherwise.
    virtual double scanSurfaceDpi() { return 96; }
};

// Whether a save may write over target: for a file or a link (dangling or not) under that
// name, the answer to "TARGET already exists. Do you want to replace it?" under title;
// else true (nothing there, or a folder or FIFO, which the write refuses with its
// reason). For the commands whose dialog does not ask about the file they write.
bool confirmReplace(UserInterface& ui, const std::string& target, const std::string& title);

} // namespace quillrow
