#pragma once

#include <optional>

#include "app/MouseButton.h"

class QMouseEvent;

namespace quillrow {

// Counts the presses of a mouse button as the person makes them. Qt reports the second
// press of a double click either as a double-click event alone or as a press followed by
// one; either way it is one press.
class MousePresses {
public:
    // The button that a press or double-click event newly presses: left, middle or
    // right, or nothing (another button, or the double-click event of a press already
    // counted).
    std::optional<MouseButton> pressed(const QMouseEvent& event);
    void released() { unreleased_ = false; }

private:
    bool unreleased_ = false; // a press was counted and its release has not come
};

} // namespace quillrow
