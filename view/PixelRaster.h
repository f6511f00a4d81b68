#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "view/Canvas.h"

namespace quillrow {

// 32-bit pixels 0xffRRGGBB, rows `stride` pixels apart, top row first.
struct PixelBlock {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
};

// Runs of pixels drawn but not yet written, for a picture of a given size, kept by bands of
// rows in the order they were drawn. Writing them a band at a time touches each part of the
// picture once, while it is in the cache, however many shapes cross it.
class PixelSpans {
public:
    // Drops every run and takes the picture's size, keeping the memory for the next runs.
    void reset(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // The block of rows top..bottom and columns first..last, all within the picture.
    void add(int top, int bottom, int first, int last, uint32_t colour);
    std::size_t count() const { return count_; }
    // Drops every run, keeping the memory for the next ones.
    void clear();
    // Writes the runs in their order into a block of the picture's size and drops them.
    // With a background, each row is first filled with it.
    void writeTo(const PixelBlock& block, const uint32_t* background);

private:
    static constexpr int kBandRows = 16;
    struct Run {
        int top;
        int bottom;
        int first;
        int last;
        uint32_t colour;
    };
    std::vector<std::vector<Run>> bands_;
    int width_ = 0;
    int height_ = 0;
    std::size_t count_ = 0;
};

constexpr uint32_t packPixel(Rgb c)
{
    return 0xff000000u | (uint32_t{c.red} << 16) | (uint32_t{c.green} << 8) | uint32_t{c.blue};
}

// Aliased drawing in pixel coordinates: pixel (i, j) covers [i, i + 1) x [j, j + 1).
//
// A shape takes the pixels whose centres lie inside it; a centre exactly on its left or top
// edge is outside, on its right or bottom edge inside. A one-pixel pen is the exception: along
// the axis it runs closer to, it takes one pixel for each column (or row) whose centre lies
// within the curve's extent, the pixel the curve passes through at that centre. Both rules
// put a line at a whole coordinate y into row y, and a line of even width w at y into rows
// y - w/2 .. y + w/2 - 1, so a shape drawn at exact coordinates lands where clicking on its
// pixels reads it back.
//
// Any coordinates are accepted, however far outside the picture, infinite or NaN: only the
// picture's own pixels are drawn, and the work is bounded by the picture's size.

// A straight line of the given pen width with round ends.
void rasterLine(PixelSpans& out, double x1, double y1, double x2, double y2, int penWidth, uint32_t colour);

// An axis-aligned ellipse: filled first (when fill is given) over the pixels inside its
// radii, then outlined with the pen centred on its radii.
void rasterEllipse(PixelSpans& out, double cx, double cy, double rx, double ry, int penWidth, uint32_t pen,
                   const uint32_t* fill);

} // namespace quillrow
