#pragma once

#include "view/Canvas.h"

namespace quillrow {

// A canvas that knows only its size in display units and keeps no picture: for running
// the commands where their geometry matters (the group centre's place on the surface)
// and nobody looks at the drawing. Clearing and drawing do nothing.
class SizeOnlyCanvas : public Canvas {
public:
    SizeOnlyCanvas(double width, double height) : width_(width), height_(height) {}

    double width() const override { return width_; }
    double height() const override { return height_; }
    void clear() override {}
    void line(double, double, double, double) override {}
    void circle(double, double, double) override {}

private:
    double width_;
    double height_;
};

} // namespace quillrow
