#include "app/qt/WindowPlaceKeeper.h"

#include <algorithm>

#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QWindow>

namespace quillrow {

WindowPlaceKeeper::WindowPlaceKeeper(QMainWindow& window) : QObject(&window), window_(window)
{
    window_.installEventFilter(this);
}

// The frame as the window system reports it now. QWidget::frameGeometry() is not asked: it
// keeps an old frame, or none, for a while after the window manager has framed the window,
// and gives a 1 x 1 frame for a window moved before it was created.
FrameMargins WindowPlaceKeeper::frame() const
{
    const QWindow* handle = window_.windowHandle();
    if (handle == nullptr) {
        return {};
    }
    const QMargins margins = handle->frameMargins();
    return {margins.left(), margins.top(), margins.right(), margins.bottom()};
}

PixelPlacement WindowPlaceKeeper::placement() const
{
    const FrameMargins margins = frame();
    // The normal geometry is the one to keep: a maximised window comes back at its normal
    // place and size.
    const QRect inner = window_.isMaximized() || window_.isMinimized() || window_.isFullScreen()
                            ? window_.normalGeometry()
                            : window_.geometry();
    return {inner.x() - margins.left, inner.y() - margins.top, inner.width(), inner.height()};
}

// The inner area's place and size in one request, so that no frame Qt may not know yet
// enters the place.
void WindowPlaceKeeper::place(const PixelPlacement& to)
{
    const FrameMargins margins = frame();
    window_.setGeometry(to.frameX + margins.left, to.frameY + margins.top, to.innerWidth, to.innerHeight);
}

bool WindowPlaceKeeper::apply(const WindowRecords& records)
{
    // Never smaller than the menu bar and the layout need.
    const QSize layoutMinimum = window_.minimumSizeHint().expandedTo(window_.minimumSize());
    const QMenuBar* bar = window_.menuBar();
    WindowMinimum minimum;
    minimum.innerWidth = std::max({1, layoutMinimum.width(), bar->minimumSizeHint().width()});
    minimum.innerHeight = std::max({1, layoutMinimum.height(), bar->sizeHint().height() + 1});

    const PixelPlacement now = placement();
    const AppliedPlacement applied = placementFromRecords(records, now, frame(), minimum,
                                                          window_.logicalDpiX(), window_.logicalDpiY());
    if (applied.placement != now) {
        place(applied.placement);
    }
    keeper_.applied(applied.placement, frame(), records.top.has_value() || records.left.has_value());
    if (!applied.refused && records.top && records.left && records.height && records.width &&
        records.scaleHeight && records.scaleWidth) {
        asRead_ =
            WindowValues{static_cast<double>(*records.top),         static_cast<double>(*records.left),
                         static_cast<double>(*records.height),      static_cast<double>(*records.width),
                         static_cast<double>(*records.scaleHeight), static_cast<double>(*records.scaleWidth)};
    }
    return !applied.refused;
}

void WindowPlaceKeeper::keepOuterSize()
{
    keeper_.applied(placement(), frame(), false);
}

WindowValues WindowPlaceKeeper::values() const
{
    if (asRead_) {
        return *asRead_;
    }
    const PixelPlacement now = placement();
    const int menuBarHeight = window_.menuBar()->heightForWidth(now.innerWidth);
    return valuesOfWindow(now, frame(), menuBarHeight > 0 ? menuBarHeight : window_.menuBar()->sizeHint().height(),
                          window_.logicalDpiX(), window_.logicalDpiY());
}

bool WindowPlaceKeeper::placed() const
{
    const FrameMargins margins = frame();
    return window_.isVisible() && margins != FrameMargins{} && !keeper_.waitingFor(margins);
}

bool WindowPlaceKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_) {
        switch (event->type()) {
        case QEvent::Show:
            asRead_.reset();
            correctForFrame();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
        // The window manager tells the frame after the window is mapped, often with no
        // move or resize of the inner area: the window is shown, painted and activated.
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::WindowActivate:
        case QEvent::ActivationChange:
            correctForFrame();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowPlaceKeeper::correctForFrame()
{
    if (!keeper_.keeping() || window_.windowState() != Qt::WindowNoState) {
        return;
    }
    if (const std::optional<PixelPlacement> corrected = keeper_.correction(placement(), frame())) {
        place(*corrected);
    }
}

} // namespace quillrow
