#pragma once

#include <QPointer>

#include "app/qt/PrintOutputWindow.h"
#include "support/ScriptedUi.h"

namespace quillrow::testing {

// Scripted dialogs, but the real results window.
class RealResultsUi : public ScriptedUi {
public:
    explicit RealResultsUi(ProgramState& state) : state_(state) {}
    ~RealResultsUi() override { delete window_; }
    ResultsWindow& resultsWindow() override
    {
        if (window_ == nullptr) {
            window_ = new PrintOutputWindow(state_, *this);
        }
        return *window_;
    }

private:
    ProgramState& state_;
    QPointer<PrintOutputWindow> window_;
};

} // namespace quillrow::testing
