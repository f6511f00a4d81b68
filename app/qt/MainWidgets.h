#pragma once

// The main window's own widgets and where they sit: see MainWidgets below.

#include "view/WindowLayout.h"

class QLabel;
class QMainWindow;
class QPushButton;

namespace quillrow {

class TargetSurface;

// The widgets of the main window's client area: the target surface picTarget, the Go
// button cmdGo and the file label lblFile. They are made at their design places and
// placed again for the window's size each time the client area is resized; the target
// keeps its height when the window is too short for it.
struct MainWidgets {
    // Makes the client area of the window and the widgets in it; the window filters the
    // client area's events, so that it calls applyLayout on each resize.
    static MainWidgets create(QMainWindow& window);
    // Places the widgets for the window's outer width and the client area's height.
    void applyLayout(const QMainWindow& window);

    TargetSurface* picTarget = nullptr;
    QPushButton* cmdGo = nullptr;
    QLabel* lblFile = nullptr;
    double targetHeight = kTargetDesignSize; // display units, kept when the window is too short
};

} // namespace quillrow
