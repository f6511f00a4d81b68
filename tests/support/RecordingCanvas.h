#pragma once

#include <string>
#include <vector>

#include "view/Canvas.h"

namespace quillrow::testkit {

// Records every drawing operation with the pen state in force when it ran.
class RecordingCanvas : public Canvas {
public:
    enum class Kind { Clear, Line, Circle };
    struct Op {
        Kind kind = Kind::Clear;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // line ends; circle centre in x1, y1
        double radius = 0;
        Rgb color;
        Rgb fillColor;
        FillStyle fill = FillStyle::Solid;
        int lineWidth = 1;
    };

    RecordingCanvas(double width = 5316, double height = 5316) : width_(width), height_(height) {}

    double width() const override { return width_; }
    double height() const override { return height_; }
    void clear() override { ops.push_back(make(Kind::Clear)); }
    void line(double x1, double y1, double x2, double y2) override
    {
        Op op = make(Kind::Line);
        op.x1 = x1;
        op.y1 = y1;
        op.x2 = x2;
        op.y2 = y2;
        ops.push_back(op);
    }
    void circle(double cx, double cy, double radius) override
    {
        Op op = make(Kind::Circle);
        op.x1 = cx;
        op.y1 = cy;
        op.radius = radius;
        ops.push_back(op);
    }

    std::vector<Op> of(Kind kind) const
    {
        std::vector<Op> found;
        for (const auto& op : ops) {
            if (op.kind == kind) {
                found.push_back(op);
            }
        }
        return found;
    }

    std::vector<Op> ops;

    // An operation of the given kind with the pen of a canvas as it is now.
    static Op withPenOf(const Canvas& canvas, Kind kind)
    {
        Op op;
        op.kind = kind;
        op.color = canvas.drawColor();
        op.fillColor = canvas.fillColor();
        op.fill = canvas.fillStyle();
        op.lineWidth = canvas.lineWidth();
        return op;
    }

private:
    Op make(Kind kind) const { return withPenOf(*this, kind); }

    double width_;
    double height_;
};

} // namespace quillrow::testkit
