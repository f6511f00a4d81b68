#pragma once

#include <QIcon>

namespace quillrow {

// The target that the desktop shows for the program, drawn from the SVG icon built into
// the program when Qt can read SVG (its SVG plugins, Debian's libqt6svg6); otherwise a
// target painted in 16 to 64 pixels.
QIcon programIcon();
QIcon programIcon(bool svgReadable);

// Whether Qt's SVG image plugin is there.
bool svgReadable();

} // namespace quillrow
