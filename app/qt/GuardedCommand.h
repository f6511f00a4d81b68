#pragma once

#include <functional>

#include "app/UserInterface.h"

namespace quillrow {

// Runs a command started from a menu item or a button. An exception must not leave
// through Qt's event loop, which would end the program and lose the group: the person is
// told in a message ("Quillrow could not finish the command: ..."), and the window goes on
// with what the command did before it failed.
void runGuarded(UserInterface& ui, const std::function<void()>& command);

} // namespace quillrow
