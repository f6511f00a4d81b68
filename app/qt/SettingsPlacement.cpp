/*
 * WindowPlaceKeeper converts between Qt's geometry and the settings records. frame measures the
 * border as the differences between frameGeometry and geometry. placement expresses the normal
 * geometry as the frame's position plus the inner size. apply computes a placement through
 * placementFromRecords, moves or resizes only what changed, and records the resulting outer size
 * in keeper_. While keeper_ is keeping, the event filter asks it for a correction after moves,
 * resizes, showing and state changes, so the outer size holds once the window system reports the
 * frame.
 */
#include "app/qt/SettingsPlacement.h"

#include <algorithm>

#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>

namespace quillrow {

WindowPlaceKeeper::WindowPlaceKeeper(QMainWindow& window) : QObject(&window), window_(window)
{
    // A child of the window it filters, so it is destroyed with the window.
    window_.installEventFilter(this);
}

FrameMargins WindowPlaceKeeper::frame() const
{
    const QRect outer = window_.frameGeometry();
    const QRect inner = window_.geometry();
    // E.g. outer left 100, top 50, right 909, bottom 659 and inner left 108, top 80, right 901,
    // bottom 651 give margins {8, 30, 8, 8}.
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

PixelPlacement WindowPlaceKeeper::placement() const
{
    const FrameMargins margins = frame();
    // The normal geometry is the one to keep: a maximised window comes back at its normal
    // place and size.
    const QRect normal = window_.isMaximized() || window_.isMinimized() || window_.isFullScreen()
                             ? window_.normalGeometry()
                             : window_.geometry();
    // The frame position is the inner position less the current margins: an inner x of 108 with a
    // left margin of 8 gives 100.
    return {normal.x() - margins.left, normal.y() - margins.top, normal.width(), normal.height()};
}

bool WindowPlaceKeeper::apply(const WindowRecords& records)
{
    // Never smaller than the menu bar and the layout need.
    const QSize layoutMinimum = window_.minimumSizeHint().expandedTo(window_.minimumSize());
    const QMenuBar* bar = window_.menuBar();
    WindowMinimum minimum;
    // std::max with 1 keeps the minimum positive when the size hints are zero or invalid.
    minimum.innerWidth = std::max({1, layoutMinimum.width(), bar->minimumSizeHint().width()});
    // The inner height of a main window includes its menu bar, so this keeps at least one pixel of
    // height beyond the bar's.
    minimum.innerHeight = std::max({1, layoutMinimum.height(), bar->sizeHint().height() + 1});

    const PixelPlacement now = placement();
    const AppliedPlacement applied = placementFromRecords(records, now, frame(), minimum,
                                                          window_.logicalDpiX(), window_.logicalDpiY());
    const PixelPlacement& to = applied.placement;
    // Moves and resizes happen only for what changed, so an unchanged record triggers no move or
    // resize events.
    if (to.frameX != now.frameX || to.frameY != now.frameY) {
        window_.move(to.frameX, to.frameY);
    }
    if (to.innerWidth != now.innerWidth || to.innerHeight != now.innerHeight) {
        window_.resize(to.innerWidth, to.innerHeight);
        // After a resize, keeper_ is told the new size and frame so later corrections hold this
        // outer size.
        keepOuterSize();
    }
    return !applied.refused;
}

void WindowPlaceKeeper::keepOuterSize()
{
    keeper_.applied(window_.width(), window_.height(), frame());
}

WindowValues WindowPlaceKeeper::values() const
{
    const PixelPlacement now = placement();
    // heightForWidth gives the bar's height when wrapped at the inner width; a result of zero or
    // less falls back to the bar's size hint.
    const int menuBarHeight = window_.menuBar()->heightForWidth(now.innerWidth);
    return valuesOfWindow(now, frame(), menuBarHeight > 0 ? menuBarHeight : window_.menuBar()->sizeHint().height(),
                          window_.logicalDpiX(), window_.logicalDpiY());
}

bool WindowPlaceKeeper::eventFilter(QObject* watched, QEvent* event)
{
    // Only while keeper_ is keeping; the event is always passed on, never consumed.
    if (watched == &window_ && keeper_.keeping()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::WindowStateChange:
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
    // Maximised, minimised and full-screen sizes are left to the window system: only a normal
    // window is corrected.
    if (window_.windowState() != Qt::WindowNoState) {
        return;
    }
    // A correction changes only the inner size, never the position.
    if (const std::optional<PixelPlacement> corrected = keeper_.correction(placement(), frame())) {
        window_.resize(corrected->innerWidth, corrected->innerHeight);
    }
}

} // namespace quillrow
