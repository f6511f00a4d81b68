#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

namespace quillrow {

// For measuring start-up: when the environment variable QUILLROW_QUIT_AFTER_FIRST_PAINT
// is 1, the program ends as soon as its window has been painted for the first time. It
// ends without closing the window, so nothing that closing saves (the settings) is
// written.
class QuitAfterFirstPaint : public QObject {
public:
    explicit QuitAfterFirstPaint(QWidget& window) : window_(window) {}

    static bool wanted() { return qEnvironmentVariableIntValue("QUILLROW_QUIT_AFTER_FIRST_PAINT") == 1; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!quitting_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &window_) {
            // Queued: the rest of this paint pass and its flush to the screen come first.
            quitting_ = true;
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
                                      Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget& window_;
    bool quitting_ = false;
};

} // namespace quillrow
