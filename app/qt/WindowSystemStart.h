#pragma once

#include <memory>

#include <QApplication>

#include "app/ProgramArguments.h"

namespace quillrow {

// Builds the application object, which starts the window system. When none can start, Qt
// ends the program with a fatal message that advises reinstalling it (status 134); instead
// the program says what is missing and what to do (windowSystemFailure) and ends with status
// 1. Qt's notes written meanwhile are held back, and passed on as usual once a window system
// is up. argc and argv are Qt's to keep, as for QApplication.
std::unique_ptr<QApplication> startWindowSystem(int& argc, char* argv[], const WindowSystemChoice& choice);

} // namespace quillrow
