// Dropping a file on the main window opens it as Open would. This file decides which
// drags are taken (one file of this computer, while no modal window is up) and delays
// the opening until the drop has ended; the window's drag and drop events call it.
#include "app/qt/FileDrops.h"

#include <utility>
#include <vector>

#include <QApplication>
#include <QByteArray>
#include <QDropEvent>
#include <QMimeData>
#include <QObject>
#include <QString>
#include <QTimer>

#include "app/ProgramArguments.h"

namespace quillrow {

std::optional<std::string> droppableFile(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls()) {
        return std::nullopt;
    }
    // Qt's mime data keeps the list as URLs, so a name that is no UTF-8 arrives with its
    // odd bytes replaced, and opening it fails with a message naming it.
    std::vector<std::string> urls;
    for (QByteArray line : data->data(QStringLiteral("text/uri-list")).split('\n')) {
        line = line.trimmed();
        if (!line.isEmpty() && !line.startsWith('#')) {
            urls.push_back(line.toStdString());
        }
    }
    if (urls.size() != 1) {
        return std::nullopt;
    }
    return localPathOfFileUrl(urls.front());
}

// Several files, a web address or text are refused as they are dragged in: the pointer
// shows they cannot be dropped, and nothing else happens.
void acceptDroppableFile(QDropEvent* event)
{
    if (QApplication::activeModalWidget() == nullptr && droppableFile(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void takeDroppedFile(QDropEvent* event, QObject* context, std::function<void(const std::string&)> open)
{
    const std::optional<std::string> file = droppableFile(event->mimeData());
    if (!file || QApplication::activeModalWidget() != nullptr) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Once the drop has ended: the program it came from waits until it has, while
    // opening may show the Shot Scanner or a message.
    QTimer::singleShot(0, context, [open = std::move(open), path = *file] {
        if (QApplication::activeModalWidget() == nullptr) {
            open(path);
        }
    });
}

} // namespace quillrow
