#include "view/PixelRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace quillrow {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct Range {
    int first = 0;
    int last = -1;
};

Range clampedRange(double first, double last, int count)
{
    const double lo = std::max(first, 0.0);
    const double hi = std::min(last, count - 1.0);
    if (!(lo <= hi)) { // also when either is NaN
        return {};
    }
    return {static_cast<int>(lo), static_cast<int>(hi)};
}

// Indices i of [0, count) whose centre i + 0.5 lies in (a, b].
Range centresWithin(double a, double b, int count)
{
    return clampedRange(std::floor(a + 0.5), std::floor(b - 0.5), count);
}

// The index of the cell holding v, when it is one of [0, count).
bool cellOf(double v, int count, int& index)
{
    const double cell = std::floor(v);
    if (!(cell >= 0 && cell < count)) {
        return false;
    }
    index = static_cast<int>(cell);
    return true;
}

// Eight pixels at a time, which the compiler turns into vector stores.
void fillPixels(uint32_t* pixels, int count, uint32_t colour)
{
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        for (int k = 0; k < 8; ++k) {
            pixels[i + k] = colour;
        }
    }
    for (; i < count; ++i) {
        pixels[i] = colour;
    }
}

void put(PixelSpans& out, int x, int y, uint32_t colour)
{
    out.add(y, y, x, x, colour);
}

// Joins pixels given one by one into runs: along a row, left to right, or down a column
// when the joiner is upright.
class RunJoiner {
public:
    RunJoiner(PixelSpans& out, uint32_t colour, bool upright = false)
        : out_(out), colour_(colour), upright_(upright)
    {}
    RunJoiner(const RunJoiner&) = delete;
    RunJoiner& operator=(const RunJoiner&) = delete;
    ~RunJoiner() { finish(); }

    void pixel(int x, int y)
    {
        const int along = upright_ ? y : x;
        const int across = upright_ ? x : y;
        if (across == across_ && along == last_ + 1) {
            last_ = along;
            return;
        }
        finish();
        across_ = across;
        first_ = along;
        last_ = along;
    }

private:
    void finish()
    {
        if (across_ < 0) {
            return;
        }
        if (upright_) {
            out_.add(first_, last_, across_, across_, colour_);
        } else {
            out_.add(across_, across_, first_, last_, colour_);
        }
    }

    PixelSpans& out_;
    uint32_t colour_;
    bool upright_;
    int across_ = -1;
    int first_ = 0;
    int last_ = 0;
};

// The pixels of the row whose centres lie in (from, to].
void paintSpan(PixelSpans& out, int row, double from, double to, uint32_t colour)
{
    const Range columns = centresWithin(from, to, out.width());
    if (columns.first <= columns.last) {
        out.add(row, row, columns.first, columns.last, colour);
    }
}

// Half the extent along one axis of an ellipse with radius a on that axis and b on the
// other, at the distance d from its centre along the other: negative when d misses it.
// (1 - t)(1 + t) keeps precision near the ends of very large ellipses.
double halfExtent(double a, double b, double d)
{
    if (b <= 0) {
        return d == 0 ? a : -1;
    }
    const double t = std::abs(d) / b;
    if (!(t <= 1)) {
        return -1;
    }
    return a * std::sqrt((1 - t) * (1 + t));
}

double halfChord(double radius, double d)
{
    return halfExtent(radius, radius, d);
}

// Clips the segment to the rectangle [left, right] x [top, bottom] (Liang-Barsky).
// False when nothing of it lies inside.
bool clipSegment(double& x1, double& y1, double& x2, double& y2, double left, double top, double right,
                 double bottom)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    if (!std::isfinite(dx) || !std::isfinite(dy)) {
        return false;
    }
    double t0 = 0;
    double t1 = 1;
    const auto edge = [&](double p, double q) {
        if (p == 0) {
            return q >= 0;
        }
        const double r = q / p;
        if (p < 0) {
            if (r > t1) {
                return false;
            }
            t0 = std::max(t0, r);
        } else {
            if (r < t0) {
                return false;
            }
            t1 = std::min(t1, r);
        }
        return true;
    };
    if (!edge(-dx, x1 - left) || !edge(dx, right - x1) || !edge(-dy, y1 - top) || !edge(dy, bottom - y1)) {
        return false;
    }
    const double startX = x1;
    const double startY = y1;
    x1 = startX + t0 * dx;
    y1 = startY + t0 * dy;
    x2 = startX + t1 * dx;
    y2 = startY + t1 * dy;
    return true;
}

bool usable(const PixelSpans& out)
{
    return out.width() > 0 && out.height() > 0;
}

// One pixel per column (or per row, for a steep line) whose centre lies within the line's
// extent: the pixel the line passes through at that centre. A line of no length is the
// pixel holding its point.
void thinLine(PixelSpans& out, double x1, double y1, double x2, double y2, uint32_t colour)
{
    if (!clipSegment(x1, y1, x2, y2, -1, -1, out.width() + 1.0, out.height() + 1.0)) {
        return;
    }
    int column = 0;
    int row = 0;
    if (x1 == x2 && y1 == y2) {
        if (cellOf(x1, out.width(), column) && cellOf(y1, out.height(), row)) {
            put(out, column, row, colour);
        }
        return;
    }
    const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
    if (steep) {
        std::swap(x1, y1);
        std::swap(x2, y2);
    }
    const int majorCount = steep ? out.height() : out.width();
    const int minorCount = steep ? out.width() : out.height();
    const double slope = (y2 - y1) / (x2 - x1);
    const Range majors = centresWithin(std::min(x1, x2), std::max(x1, x2), majorCount);
    if (slope == 0) { // along a row or a column: one run
        int minor = 0;
        if (majors.first <= majors.last && cellOf(y1, minorCount, minor)) {
            if (steep) {
                out.add(majors.first, majors.last, minor, minor, colour);
            } else {
                out.add(minor, minor, majors.first, majors.last, colour);
            }
        }
        return;
    }
    RunJoiner runs(out, colour, steep);
    for (int i = majors.first; i <= majors.last; ++i) {
        int minor = 0;
        if (cellOf(y1 + (i + 0.5 - x1) * slope, minorCount, minor)) {
            if (steep) {
                runs.pixel(minor, i);
            } else {
                runs.pixel(i, minor);
            }
        }
    }
}

// The pixels whose centres lie within half the width of the segment, row by row.
void wideLine(PixelSpans& out, double x1, double y1, double x2, double y2, int penWidth, uint32_t colour)
{
    const double h = penWidth / 2.0;
    if (!clipSegment(x1, y1, x2, y2, -h - 1, -h - 1, out.width() + h + 1, out.height() + h + 1)) {
        return;
    }
    const double length = std::hypot(x2 - x1, y2 - y1);
    const double ux = length > 0 ? (x2 - x1) / length : 1;
    const double uy = length > 0 ? (y2 - y1) / length : 0;
    // Where u * x + v lies in [a, b], as an interval of x (all or nothing when u is 0).
    const auto solve = [](double u, double v, double a, double b, double& lo, double& hi) {
        if (u == 0) {
            if (!(v >= a && v <= b)) {
                lo = kInfinity;
            }
            return;
        }
        const double p = (a - v) / u;
        const double q = (b - v) / u;
        lo = std::max(lo, std::min(p, q));
        hi = std::min(hi, std::max(p, q));
    };

    const Range rows = centresWithin(std::min(y1, y2) - h, std::max(y1, y2) + h, out.height());
    for (int row = rows.first; row <= rows.last; ++row) {
        const double yc = row + 0.5;
        double left = kInfinity;
        double right = -kInfinity;
        for (const auto& [ex, ey] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
            const double s = halfChord(h, yc - ey);
            if (s >= 0) {
                left = std::min(left, ex - s);
                right = std::max(right, ex + s);
            }
        }
        if (length > 0) {
            // Across the segment within h of its axis, along it between its ends.
            double lo = -kInfinity;
            double hi = kInfinity;
            solve(-uy, ux * (yc - y1), -h, h, lo, hi);
            solve(ux, uy * (yc - y1), 0, length, lo, hi);
            if (lo <= hi) {
                left = std::min(left, x1 + lo);
                right = std::max(right, x1 + hi);
            }
        }
        if (left <= right) {
            paintSpan(out, row, left, right, colour);
        }
    }
}

// The outline traced with a one-pixel pen: where it runs closer to horizontal, the pixel
// it crosses at each column's centre; where closer to vertical, at each row's centre. The
// two parts overlap by a pixel so that the outline has no gap where they meet.
void thinEllipse(PixelSpans& out, double cx, double cy, double rx, double ry, uint32_t colour)
{
    int column = 0;
    int row = 0;
    if (rx == 0 && ry == 0) {
        if (cellOf(cx, out.width(), column) && cellOf(cy, out.height(), row)) {
            put(out, column, row, colour);
        }
        return;
    }
    const double diagonal = std::hypot(rx, ry);
    const double flat = std::min(rx, rx * (rx / diagonal) + 1);
    const double steep = std::min(ry, ry * (ry / diagonal) + 1);

    const Range columns = centresWithin(cx - flat, cx + flat, out.width());
    RunJoiner top(out, colour);
    RunJoiner bottom(out, colour);
    for (int i = columns.first; i <= columns.last; ++i) {
        const double d = halfExtent(ry, rx, i + 0.5 - cx);
        if (d < 0) {
            continue;
        }
        if (cellOf(cy - d, out.height(), row)) {
            top.pixel(i, row);
        }
        if (cellOf(cy + d, out.height(), row)) {
            bottom.pixel(i, row);
        }
    }
    const Range rows = centresWithin(cy - steep, cy + steep, out.height());
    RunJoiner left(out, colour, true);
    RunJoiner right(out, colour, true);
    for (int j = rows.first; j <= rows.last; ++j) {
        const double d = halfExtent(rx, ry, j + 0.5 - cy);
        if (d < 0) {
            continue;
        }
        if (cellOf(cx - d, out.width(), column)) {
            left.pixel(column, j);
        }
        if (cellOf(cx + d, out.width(), column)) {
            right.pixel(column, j);
        }
    }
}

// The ring of pixels whose centres lie within half the pen's width of the outline.
void wideEllipse(PixelSpans& out, double cx, double cy, double rx, double ry, int penWidth, uint32_t colour)
{
    const double h = penWidth / 2.0;
    const double innerX = rx - h;
    const double innerY = ry - h;
    const bool hollow = innerX > 0 && innerY > 0;
    const Range rows = centresWithin(cy - ry - h, cy + ry + h, out.height());
    for (int row = rows.first; row <= rows.last; ++row) {
        const double d = row + 0.5 - cy;
        const double outer = halfExtent(rx + h, ry + h, d);
        if (outer < 0) {
            continue;
        }
        const double inner = hollow ? halfExtent(innerX, innerY, d) : -1;
        if (inner < 0) {
            paintSpan(out, row, cx - outer, cx + outer, colour);
        } else {
            paintSpan(out, row, cx - outer, cx - inner, colour);
            paintSpan(out, row, cx + inner, cx + outer, colour);
        }
    }
}

} // namespace

void PixelSpans::reset(int width, int height)
{
    clear();
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    bands_.resize(static_cast<std::size_t>((height_ + kBandRows - 1) / kBandRows));
}

void PixelSpans::add(int top, int bottom, int first, int last, uint32_t colour)
{
    for (int band = top / kBandRows; band <= bottom / kBandRows; ++band) {
        const int bandTop = band * kBandRows;
        bands_[static_cast<std::size_t>(band)].push_back(
            {std::max(top, bandTop), std::min(bottom, bandTop + kBandRows - 1), first, last, colour});
        ++count_;
    }
}

void PixelSpans::clear()
{
    if (count_ == 0) {
        return;
    }
    for (std::vector<Run>& band : bands_) {
        band.clear();
    }
    count_ = 0;
}

void PixelSpans::writeTo(const PixelBlock& block, const uint32_t* background)
{
    if (block.width != width_ || block.height != height_) {
        return;
    }
    const auto width = static_cast<std::size_t>(width_);
    std::vector<uint32_t> blank;
    if (background != nullptr) {
        blank.assign(width, *background);
    }
    for (std::size_t band = 0; band < bands_.size(); ++band) {
        const auto top = static_cast<int>(band) * kBandRows;
        if (background != nullptr) {
            for (int y = top; y < std::min(top + kBandRows, height_); ++y) {
                std::memcpy(block.pixels + y * block.stride, blank.data(), width * sizeof(uint32_t));
            }
        }
        for (const Run& run : bands_[band]) {
            for (int y = run.top; y <= run.bottom; ++y) {
                uint32_t* line = block.pixels + y * block.stride;
                if (run.first == run.last) {
                    line[run.first] = run.colour;
                } else {
                    fillPixels(line + run.first, run.last - run.first + 1, run.colour);
                }
            }
        }
    }
    clear();
}

void rasterLine(PixelSpans& out, double x1, double y1, double x2, double y2, int penWidth, uint32_t colour)
{
    if (!usable(out)) {
        return;
    }
    if (penWidth <= 1) {
        thinLine(out, x1, y1, x2, y2, colour);
    } else {
        wideLine(out, x1, y1, x2, y2, penWidth, colour);
    }
}

void rasterEllipse(PixelSpans& out, double cx, double cy, double rx, double ry, int penWidth, uint32_t pen,
                   const uint32_t* fill)
{
    if (!usable(out) || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(rx) ||
        !std::isfinite(ry) || rx < 0 || ry < 0) {
        return;
    }
    const double reach = std::max(penWidth, 1) / 2.0 + 1;
    if (cx + rx + reach < 0 || cy + ry + reach < 0 || cx - rx - reach > out.width() ||
        cy - ry - reach > out.height()) {
        return;
    }
    if (fill != nullptr) {
        const Range rows = centresWithin(cy - ry, cy + ry, out.height());
        for (int row = rows.first; row <= rows.last; ++row) {
            const double half = halfExtent(rx, ry, row + 0.5 - cy);
            if (half >= 0) {
                paintSpan(out, row, cx - half, cx + half, *fill);
            }
        }
    }
    if (penWidth <= 1) {
        thinEllipse(out, cx, cy, rx, ry, pen);
    } else {
        wideEllipse(out, cx, cy, rx, ry, penWidth, pen);
    }
}

} // namespace quillrow
