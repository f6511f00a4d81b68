#pragma once

#include <deque>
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

// The user interface of a program without windows: the open dialog answers with the
// queued names in turn, every other dialog is cancelled, and each message box becomes one
// line "<prefix>: <text>" on a stream.
class HeadlessUi : public UserInterface {
public:
    HeadlessUi(std::ostream& messages, std::string prefix) : messages_(messages), prefix_(std::move(prefix))
    {}

    void messageBox(const std::string& text, const std::string&, MessageIcon) override
    {
        messages_ << prefix_ << ": " << text << '\n';
    }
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
    std::unique_ptr<PrinterPage> printDialog() override { return nullptr; }
    ResultsWindow& resultsWindow() override { return results_; }

    void queueOpenName(const std::string& name) { names_.push_back(name); }
    MemoryResultsWindow& results() { return results_; }

private:
    std::ostream& messages_;
    std::string prefix_;
    std::deque<std::string> names_;
    MemoryResultsWindow results_;
};

} // namespace quillrow
