#pragma once

#include <QImage>
#include <QPointer>

#include <memory>

#include "app/UserInterface.h"
#include "core/ShotGroupState.h"

class QPrinter;
class QWidget;

namespace quillrow {

class QtResultsWindow;
class ShotScannerWindow;

// A scan that takes longer than this to read shows a progress dialog, dlgOpenScan, whose
// Cancel stops the reading.
inline constexpr int kScanProgressDelayMs = 1000;

// The user interface of the real program: message dialogs, file and print dialogs, and
// the results window, which lives from its first reference until the user closes it.
class QtUserInterface : public UserInterface {
public:
    // Dialogs and message boxes are shown over dialogParent.
    QtUserInterface(ProgramState& state, QWidget* dialogParent);
    ~QtUserInterface() override;

    QtUserInterface(const QtUserInterface&) = delete;
    QtUserInterface& operator=(const QtUserInterface&) = delete;

    void messageBox(const std::string& text, const std::string& title, MessageIcon icon) override;
    std::optional<std::string> openFileDialog(const FileDialogRequest& request) override;
    std::optional<std::string> saveFileDialog(const FileDialogRequest& request) override;
    bool choosePrinter(PrintDialogKind kind) override;
    std::unique_ptr<PrinterPage> startPage() override;
    ResultsWindow& resultsWindow() override;
    ResultsWindow* existingResultsWindow() override;
    bool askYesNo(const std::string& text, const std::string& title) override;
    Answer askYesNoCancel(const std::string& text, const std::string& title) override;
    Outcome<ScanRead> loadScan(const std::string& path) override;
    void visitScanner(ScannerCommands& commands) override;
    double scanSurfaceDpi() override;

    // The Shot Scanner, created hidden (centred at its design size) if it does not exist yet.
    ShotScannerWindow& scannerWindow(ScannerCommands& commands);

    // Closes the results window if it exists; it destroys itself.
    void closeResultsWindow();

private:
    // The window a dialog or a question belongs to: the one that blocks the others, if any.
    QWidget* questionParent() const;

    ProgramState& state_;
    QWidget* dialogParent_;
    QPointer<QtResultsWindow> results_;
    QPointer<ShotScannerWindow> scanner_; // made at the first visit, hidden between visits
    QImage scan_;                         // the image of the coming visit
    std::unique_ptr<QPrinter> printer_;   // the printer chosen last in a print dialog
};

} // namespace quillrow
