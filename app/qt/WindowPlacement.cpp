/*
 * Converts the design's display units to a widget's whole pixels through its logical dots per
 * inch, and uses that to size windows by outer size, centre them and shrink a shared font until
 * captions fit. The functions share no state; each reads the widget's own DPI when called.
 */
#include "app/qt/WindowPlacement.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include "view/Units.h"

namespace quillrow {

QRect pixelRect(const QWidget& widget, double left, double top, double width, double height)
{
    const double dpiX = widget.logicalDpiX();
    const double dpiY = widget.logicalDpiY();
    return QRect(displayUnitsToWholePixels(left, dpiX), displayUnitsToWholePixels(top, dpiY),
                 displayUnitsToWholePixels(width, dpiX), displayUnitsToWholePixels(height, dpiY));
}

void resizeToOuterSize(QWidget& window, double width, double height)
{
    // The frame is the outer size less the inner one, so it is zero until the window system has
    // reported a frame and the outer size then counts as inner.
    const QSize frame = window.frameGeometry().size() - window.size();
    window.resize(displayUnitsToWholePixels(width, window.logicalDpiX()) - frame.width(),
                  displayUnitsToWholePixels(height, window.logicalDpiY()) - frame.height());
}

namespace {

bool captionFits(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        // A wrapping label fits when the height it needs at its width fits its height; any other
        // label must fit on one line.
        return label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                 : label->sizeHint().width() <= label->width();
    }
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        // Its size hint holds the style's minimum width, not the caption's.
        constexpr int kPadding = 8;
        return button->fontMetrics().horizontalAdvance(button->text()) + kPadding <= button->width();
    }
    return control->sizeHint().width() <= control->width();
}

} // namespace

void fitFontToControls(const QList<QWidget*>& controls, double pointSize)
{
    constexpr double kSmallest = 6;
    // Every control gets each size before any check, so all end on the same size; when none fits,
    // the last size tried stays set.
    for (double size = pointSize; size >= kSmallest; size -= 0.25) {
        bool fits = true;
        for (QWidget* control : controls) {
            QFont font = control->font();
            font.setPointSizeF(size);
            control->setFont(font);
            fits = fits && captionFits(control);
        }
        if (fits) {
            return;
        }
    }
}

void centreOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        return;
    }
    const double dpiX = window.logicalDpiX();
    const double dpiY = window.logicalDpiY();
    const QRect area = screen->geometry();
    const double outerWidth = pixelsToDisplayUnits(window.frameGeometry().width(), dpiX);
    const double outerHeight = pixelsToDisplayUnits(window.frameGeometry().height(), dpiY);
    const double left = (pixelsToDisplayUnits(area.width(), dpiX) - outerWidth) / 2;
    const double top = (pixelsToDisplayUnits(area.height(), dpiY) - outerHeight) / 2;
    // The centred offset is rounded in display units, then added to the screen's own origin so the
    // window stays on this screen.
    window.move(area.left() + displayUnitsToWholePixels(left, dpiX),
                area.top() + displayUnitsToWholePixels(top, dpiY));
}

} // namespace quillrow
