#pragma once

// Files dragged onto a window: which drags it takes and what happens on the drop.

#include <functional>
#include <optional>
#include <string>

class QDropEvent;
class QMimeData;
class QObject;

namespace quillrow {

// The one file a drag carries, if it may be dropped here: a single file of this
// computer; nothing for several files, other URLs or no URL.
std::optional<std::string> droppableFile(const QMimeData* data);

// A drag is taken while no modal window is up and it carries one local file (for the
// drag entering and moving over the window).
void acceptDroppableFile(QDropEvent* event);

// Takes a drop that acceptDroppableFile would take and, once the drop has ended and if
// still no modal window is up, opens its file with open; context ends the wait with it.
void takeDroppedFile(QDropEvent* event, QObject* context, std::function<void(const std::string&)> open);

} // namespace quillrow
