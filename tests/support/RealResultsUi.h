/*
 * Answers dialogs from the ScriptedUi script, but builds a real QtResultsWindow over the shared
 * program state the first time resultsWindow() is called, and returns that same window afterwards.
 */
#pragma once

#include <QPointer>

#include "app/qt/QtResultsWindow.h"
#include "support/ScriptedUi.h"

namespace quillrow::testkit {

// Scripted dialogs, but the real results window.
class RealResultsUi : public ScriptedUi {
public:
    explicit RealResultsUi(ProgramState& state) : state_(state) {}
    ~RealResultsUi() override { delete window_; }
    ResultsWindow& resultsWindow() override
    {
        if (window_ == nullptr) {
            window_ = new QtResultsWindow(state_, *this);
        }
        return *window_;
    }

private:
    ProgramState& state_;
    // A QPointer turns null if Qt deletes the window elsewhere. resultsWindow() then builds a new
    // one, and the destructor deletes null.
    QPointer<QtResultsWindow> window_;
};

} // namespace quillrow::testkit
