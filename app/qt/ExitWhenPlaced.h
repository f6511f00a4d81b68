#pragma once

#include <optional>
#include <utility>

#include <QCoreApplication>
#include <QTimer>

#include "app/qt/MainWindow.h"

namespace quillrow {

// For tests of window placement under a window manager: when the environment variable
// QUILLROW_EXIT_WHEN_PLACED is 1, the program ends as Exit does (the settings written) as
// soon as the main window and the Shot Scanner (shown for a scan named on the command line)
// are framed, at their places, and have stayed there for a quarter of a second. Without a
// scan, or without a window manager, it waits for ever.
class ExitWhenPlaced : public QObject {
public:
    explicit ExitWhenPlaced(MainWindow& window) : window_(window)
    {
        connect(&timer_, &QTimer::timeout, this, &ExitWhenPlaced::check);
    }

    static bool wanted() { return qEnvironmentVariableIntValue("QUILLROW_EXIT_WHEN_PLACED") == 1; }

    void start() { timer_.start(250); }

private:
    void check()
    {
        const auto now = window_.placedWindows();
        if (now && now == last_) {
            timer_.stop();
            window_.exitProgram();
            return;
        }
        last_ = now;
    }

    MainWindow& window_;
    QTimer timer_;
    std::optional<std::pair<WindowValues, WindowValues>> last_;
};

} // namespace quillrow
