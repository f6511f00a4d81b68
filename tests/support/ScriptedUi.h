#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/HeadlessUi.h"
#include "app/UserInterface.h"

namespace quillrow::testkit {

struct ShownMessage {
    std::string text;
    std::string title;
    MessageIcon icon;
};

// Answers file dialogs from a queue (nothing queued means Cancel) and records every
// message box and dialog request.
class ScriptedUi : public UserInterface {
public:
    void messageBox(const std::string& text, const std::string& title, MessageIcon icon) override
    {
        messages.push_back({text, title, icon});
        if (onMessage) {
            onMessage(messages.back());
        }
    }
    std::optional<std::string> openFileDialog(const FileDialogRequest& request) override
    {
        openRequests.push_back(request);
        return next();
    }
    std::optional<std::string> saveFileDialog(const FileDialogRequest& request) override
    {
        saveRequests.push_back(request);
        return next();
    }
    // The print dialog is accepted when a page is handed over in printerPage, unless
    // printDialogAnswers says otherwise (taken in turn); an accepted dialog chooses a printer.
    bool choosePrinter(PrintDialogKind kind) override
    {
        ++printDialogs;
        printDialogKinds.push_back(kind);
        bool accepted = printerPage != nullptr;
        if (!printDialogAnswers.empty()) {
            accepted = printDialogAnswers.front();
            printDialogAnswers.pop_front();
        }
        printerChosen = printerChosen || accepted;
        return accepted;
    }
    // The page handed over in printerPage, once a printer was chosen or while the system
    // has a default printer (defaultPrinter); else nothing.
    std::unique_ptr<PrinterPage> startPage() override
    {
        ++pagesStarted;
        if (!printerChosen && !defaultPrinter) {
            return nullptr;
        }
        return std::move(printerPage);
    }
    ResultsWindow& resultsWindow() override
    {
        if (!results) {
            results = std::make_unique<MemoryResultsWindow>();
            ++resultsCreated;
        }
        return *results;
    }
    ResultsWindow* existingResultsWindow() override { return results.get(); }
    // Answers from yesNoAnswers in turn; nothing queued means No.
    bool askYesNo(const std::string& text, const std::string& title) override
    {
        questions.push_back({text, title, MessageIcon::Exclamation});
        if (yesNoAnswers.empty()) {
            return false;
        }
        const bool yes = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return yes;
    }
    // Answers from threeWayAnswers in turn; nothing queued means Cancel.
    Answer askYesNoCancel(const std::string& text, const std::string& title) override
    {
        questions.push_back({text, title, MessageIcon::Exclamation});
        if (threeWayAnswers.empty()) {
            return Answer::Cancel;
        }
        const Answer answer = threeWayAnswers.front();
        threeWayAnswers.pop_front();
        return answer;
    }
    Outcome<ScanRead> loadScan(const std::string& path) override
    {
        loadedScans.push_back(path);
        if (!scanError) {
            return ScanRead::Loaded;
        }
        return scanError->empty() ? Outcome<ScanRead>(ScanRead::Cancelled) : Failure{*scanError};
    }
    // Runs onScannerVisit as the person's part of the visit; without it the visit ends at once.
    void visitScanner(ScannerCommands& commands) override
    {
        ++scannerVisits;
        if (onScannerVisit) {
            onScannerVisit(commands);
        }
    }
    double scanSurfaceDpi() override { return surfaceDpi; }

    // Queues the answer of the next file dialog; nullopt is Cancel.
    void answer(std::optional<std::string> name) { answers.push_back(std::move(name)); }

    std::vector<std::string> messageTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& m : messages) {
            texts.push_back(m.text);
        }
        return texts;
    }

    std::vector<ShownMessage> messages;
    // Runs while each message is "open", after it was recorded.
    std::function<void(const ShownMessage&)> onMessage;
    std::vector<FileDialogRequest> openRequests;
    std::vector<FileDialogRequest> saveRequests;
    std::deque<std::optional<std::string>> answers;
    std::unique_ptr<MemoryResultsWindow> results;
    int resultsCreated = 0;
    int printDialogs = 0;
    std::vector<PrintDialogKind> printDialogKinds;
    std::deque<bool> printDialogAnswers;
    bool printerChosen = false;
    bool defaultPrinter = false;
    int pagesStarted = 0;
    std::unique_ptr<PrinterPage> printerPage;
    std::vector<ShownMessage> questions;
    std::deque<bool> yesNoAnswers;
    std::deque<Answer> threeWayAnswers;
    std::vector<std::string> loadedScans;
    // What loadScan answers: nothing when the scan loads, "" when it is cancelled, else the failure.
    std::optional<std::string> scanError;
    int scannerVisits = 0;
    std::function<void(ScannerCommands&)> onScannerVisit;
    double surfaceDpi = 96; // of the Shot Scanner's picture surface

private:
    std::optional<std::string> next()
    {
        if (answers.empty()) {
            return std::nullopt;
        }
        auto name = answers.front();
        answers.pop_front();
        return name;
    }
};

} // namespace quillrow::testkit
