#pragma once

#include <QList>
#include <QRect>

class QWidget;

namespace quillrow {

// A control's place in its parent, given in display units, in the widget's whole pixels.
QRect pixelRect(const QWidget& widget, double left, double top, double width, double height);

// Sizes a top-level window so that its outer size, frame included as far as the window
// system has told it, is width x height display units.
void resizeToOuterSize(QWidget& window, double width, double height);

// Gives the controls one font, the largest from pointSize down by quarter points to 6
// points at which every caption fits its control: one line across for buttons and
// options, the control's height for a label that wraps. The design's sizes were made for
// a narrow font that few systems have; a wider one must not cut captions off.
void fitFontToControls(const QList<QWidget*>& controls, double pointSize);

// Centres a top-level window on its screen by its outer size, in display units as the
// design places windows.
void centreOnScreen(QWidget& window);

} // namespace quillrow
