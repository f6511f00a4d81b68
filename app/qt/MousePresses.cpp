/*
 * Turns Qt's press and double-click events into button presses counted once each, remembering
 * between calls whether the last counted press is still unreleased.
 */
#include "app/qt/MousePresses.h"

#include <QMouseEvent>

namespace quillrow {

std::optional<MouseButton> MousePresses::pressed(const QMouseEvent& event)
{
    // After a counted press that is still held, this double-click is that same press again.
    if (event.type() == QEvent::MouseButtonDblClick && unreleased_) {
        return std::nullopt;
    }
    std::optional<MouseButton> button;
    switch (event.button()) {
    case Qt::LeftButton:
        button = MouseButton::Left;
        break;
    case Qt::MiddleButton:
        button = MouseButton::Middle;
        break;
    case Qt::RightButton:
        button = MouseButton::Right;
        break;
    default:
        break;
    }
    if (button) {
        unreleased_ = true;
    }
    return button;
}

} // namespace quillrow
