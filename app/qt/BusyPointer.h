#pragma once

#include <QGuiApplication>

namespace quillrow {

// The busy pointer over every window of the program for as long as it lives; whichever
// way the work ends, a return or an exception, the pointer shown before comes back.
class BusyPointer {
public:
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }

    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace quillrow
