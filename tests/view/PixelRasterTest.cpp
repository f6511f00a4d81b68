// Which pixels a shape takes, checked against the shape itself pixel by pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "view/PixelRaster.h"

namespace quillrow {
namespace {

// Pictures start as kPaper. Only pixels exactly equal to kInk count as drawn in inked and
// expectCentresInside, so any other colour reads as blank.
constexpr uint32_t kPaper = packPixel(kWhite);
constexpr uint32_t kInk = packPixel(kBlack);

// Pixels are kept row after row at x + y * width, with a PixelSpans sized to the picture. The
// tests draw into spans and then call write so the pixels show the shapes.
struct Picture {
    Picture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w * h), kPaper)
    {
        spans.reset(w, h);
    }

    PixelBlock block() { return {pixels.data(), width, height, width}; }
    void write(const uint32_t* background = nullptr) { spans.writeTo(block(), background); }
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }

    std::set<std::pair<int, int>> inked() const
    {
        std::set<std::pair<int, int>> found;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (at(x, y) == kInk) {
                    found.insert({x, y});
                }
            }
        }
        return found;
    }

    int width;
    int height;
    std::vector<uint32_t> pixels;
    PixelSpans spans;
};

// t projects p onto the line and is clamped to [0, 1], so past an end the distance is to that end,
// and a segment of no length measures to its one point. For p (3, 1) and the segment (0, 0) to (2,
// 0), t is 1.5, clamped to 1, and the distance is √2 to (2, 0).
double distanceToSegment(double px, double py, double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double lengthSquared = dx * dx + dy * dy;
    const double t =
        lengthSquared == 0 ? 0 : std::clamp(((px - x1) * dx + (py - y1) * dy) / lengthSquared, 0.0, 1.0);
    return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

bool insideEllipse(double px, double py, double cx, double cy, double rx, double ry)
{
    // A radius of zero or less holds nothing, which empties the inner bound of a pen wider than
    // the ellipse. Radius 1.3 with pen 4 gives an inner radius of -0.7, so the band becomes the
    // whole disc of radius 3.3.
    if (rx <= 0 || ry <= 0) {
        return false;
    }
    const double u = (px - cx) / rx;
    const double v = (py - cy) / ry;
    return u * u + v * v <= 1;
}

// Every pixel of the picture, but those skipped, against the predicate on its centre. The
// coordinates of the cases are chosen off the pixel grid, so no centre falls on an edge.
void expectCentresInside(const Picture& picture, const std::function<bool(double, double)>& inside,
                         const std::set<std::pair<int, int>>& skipped = {})
{
    // Every wrong pixel is counted, but only the first five are reported; those five already fail
    // the test.
    int wrong = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (skipped.count({x, y}) != 0) {
                continue;
            }
            const bool expected = inside(x + 0.5, y + 0.5);
            if ((picture.at(x, y) == kInk) != expected && ++wrong <= 5) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") should be "
                              << (expected ? "inked" : "blank");
            }
        }
    }
}

TEST(PixelRaster, ShapesWithAreaTakeThePixelsWhoseCentresLieInside)
{
    struct Ellipse {
        double cx, cy, rx, ry;
        int pen;
        bool filled;
    };
    const Ellipse ellipses[] = {
        {40.3, 40.7, 20.15, 20.15, 2, false}, {40.3, 40.7, 20.15, 20.15, 3, false},
        {41.1, 39.2, 30.45, 12.3, 4, false},  {40.6, 40.9, 25.3, 25.3, 1, true},
        {10.2, 70.6, 33.7, 9.1, 1, true},     {40.4, 40.4, 1.3, 1.3, 4, false}, // the pen fills it
    };
    for (const Ellipse& e : ellipses) {
        SCOPED_TRACE(testing::Message() << "ellipse r " << e.rx << " x " << e.ry << " pen " << e.pen);
        Picture picture(81, 81);
        rasterEllipse(picture.spans, e.cx, e.cy, e.rx, e.ry, e.pen, kInk, e.filled ? &kInk : nullptr);
        picture.write();
        // A one-pixel outline is tested on its own below; here only the fill around it.
        Picture outline(81, 81);
        // A one-pixel outline follows the digital-curve rule tested below rather than the centre
        // rule, so it is drawn on its own and its pixels are skipped. For wider pens, outline
        // stays blank and nothing is skipped.
        if (e.pen == 1) {
            rasterEllipse(outline.spans, e.cx, e.cy, e.rx, e.ry, 1, kInk, nullptr);
            outline.write();
        }
        // Half the pen lies on each side of the curve. Pen 3 around radius 20.15 asks for the
        // centres between radii 18.65 and 21.65.
        const double h = e.pen / 2.0;
        expectCentresInside(
            picture,
            [&](double x, double y) {
                if (e.filled && insideEllipse(x, y, e.cx, e.cy, e.rx, e.ry)) {
                    return true;
                }
                // The band lies between two ellipses whose radii are moved by half the pen each
                // way. A filled shape with a one-pixel pen is checked for its fill only.
                return e.pen > 1 && insideEllipse(x, y, e.cx, e.cy, e.rx + h, e.ry + h) &&
                       !insideEllipse(x, y, e.cx, e.cy, e.rx - h, e.ry - h);
            },
            outline.inked());
    }

    struct Segment {
        double x1, y1, x2, y2;
        int pen;
    };
    // The last segment reaches 500 pixels past both sides of the picture, yet the part drawn must
    // still match the band of the full line.
    const Segment segments[] = {
        {5.3, 40.2, 75.6, 40.2, 4},     {40.2, 74.1, 40.2, 6.7, 3},  {8.4, 9.3, 70.2, 61.9, 2},
        {70.7, 12.2, 11.6, 66.3, 5},    {30.3, 30.4, 30.3, 30.4, 6}, // no length: a disc
        {-500.2, 10.3, 500.9, 60.1, 3},
    };
    for (const Segment& s : segments) {
        SCOPED_TRACE(testing::Message() << "line " << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2);
        Picture picture(81, 81);
        rasterLine(picture.spans, s.x1, s.y1, s.x2, s.y2, s.pen, kInk);
        picture.write();
        // The pen sweeps a capsule with round ends; the segment of no length becomes a disc of
        // radius 3.
        expectCentresInside(picture, [&](double x, double y) {
            return distanceToSegment(x, y, s.x1, s.y1, s.x2, s.y2) <= s.pen / 2.0;
        });
    }
}

TEST(PixelRaster, OnePixelLinesTakeThePixelTheyCrossAtEachColumnOrRow)
{
    const double ends[][4] = {
        {3.2, 10.7, 75.9, 30.1},  {75.9, 30.1, 3.2, 10.7}, // flat, both ways
        {20.6, 2.3, 35.4, 77.8},  {35.4, 77.8, 20.6, 2.3}, // steep, both ways
        {5.5, 70.25, 70.5, 5.25}, {-1e9, 44.4, 1e9, 44.4}, {12.0, 3.0, 12.0, 50.0},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(testing::Message() << e[0] << "," << e[1] << " " << e[2] << "," << e[3]);
        Picture picture(81, 81);
        rasterLine(picture.spans, e[0], e[1], e[2], e[3], 1, kInk);
        picture.write();

        // A line moving further in y than in x is steep and must take one pixel in each row it
        // crosses; otherwise it takes one in each column.
        const bool steep = std::abs(e[3] - e[1]) > std::abs(e[2] - e[0]);
        std::set<std::pair<int, int>> expected;
        const double lo = std::min(steep ? e[1] : e[0], steep ? e[3] : e[2]);
        const double hi = std::max(steep ? e[1] : e[0], steep ? e[3] : e[2]);
        for (int i = 0; i < 81; ++i) {
            const double centre = i + 0.5;
            // A column or row counts when its centre lies after the lower end and up to the upper
            // one, whichever way the line runs. For x from 5.5 to 70.5, column 5 (centre 5.5) is
            // out and column 70 (centre 70.5) is in.
            if (centre <= lo || centre > hi) {
                continue;
            }
            // t is the fraction of the way along at that centre, and across is the other
            // coordinate there; its floor names the pixel. At column 70 of that line, t is 1 and y
            // is 5.25, so pixel (70, 5) is expected.
            const double t = steep ? (centre - e[1]) / (e[3] - e[1]) : (centre - e[0]) / (e[2] - e[0]);
            const double across = steep ? e[0] + t * (e[2] - e[0]) : e[1] + t * (e[3] - e[1]);
            const auto cell = static_cast<int>(std::floor(across));
            // Pixels off the picture are not expected, so the line from -1e9 to 1e9 at y 44.4
            // expects row 44 in all 81 columns.
            if (cell >= 0 && cell < 81) {
                expected.insert(steep ? std::pair{cell, i} : std::pair{i, cell});
            }
        }
        EXPECT_EQ(picture.inked(), expected);
    }
}

// Whether the pixels form one piece, each touching at least two others (8-neighbours).
bool isClosedCurve(const std::set<std::pair<int, int>>& pixels)
{
    const auto neighbours = [&](std::pair<int, int> p) {
        std::vector<std::pair<int, int>> found;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const std::pair<int, int> q{p.first + dx, p.second + dy};
                if ((dx != 0 || dy != 0) && pixels.count(q) != 0) {
                    found.push_back(q);
                }
            }
        }
        return found;
    };
    // The search starts from the first pixel, so the set must not be empty; the caller asserts
    // that first.
    std::set<std::pair<int, int>> reached{*pixels.begin()};
    std::vector<std::pair<int, int>> todo{*pixels.begin()};
    while (!todo.empty()) {
        const auto p = todo.back();
        todo.pop_back();
        for (const auto& q : neighbours(p)) {
            if (reached.insert(q).second) {
                todo.push_back(q);
            }
        }
    }
    // The pixels must form one piece in which no pixel has fewer than two neighbours, so the curve
    // has no loose end.
    return reached.size() == pixels.size() &&
           std::all_of(pixels.begin(), pixels.end(), [&](auto p) { return neighbours(p).size() >= 2; });
}

TEST(PixelRaster, OnePixelOutlinesAreClosedThinAndOnTheCurve)
{
    const double radii[][2] = {{2.6, 2.6},   {7.3, 7.3},   {26.33, 26.33},
                               {43.1, 43.1}, {30.4, 12.2}, {5.2, 36.7}};
    const double centres[][2] = {{60, 60}, {60.5, 60.5}, {60.37, 59.81}};
    for (const auto& r : radii) {
        for (const auto& c : centres) {
            SCOPED_TRACE(testing::Message()
                         << "radii " << r[0] << " x " << r[1] << " at " << c[0] << "," << c[1]);
            Picture picture(121, 121);
            rasterEllipse(picture.spans, c[0], c[1], r[0], r[1], 1, kInk, nullptr);
            picture.write();
            const auto inked = picture.inked();
            ASSERT_FALSE(inked.empty());
            EXPECT_TRUE(isClosedCurve(inked));

            // Each inked pixel holds a point of the curve: scaled to a unit circle, its square
            // has a point inside the circle and a corner outside.
            for (const auto& p : inked) {
                const double left = (p.first - c[0]) / r[0];
                const double right = (p.first + 1 - c[0]) / r[0];
                const double top = (p.second - c[1]) / r[1];
                const double bottom = (p.second + 1 - c[1]) / r[1];
                // The nearest point of the scaled square clamps 0 into each side's range, and the
                // farthest corner takes the larger size on each axis. With radius 2.6 about (60,
                // 60), pixel (62, 60) spans 0.769 to 1.154 across and 0 to 0.385 down, giving
                // nearest 0.769 and farthest 1.216, so it lies on the curve.
                const double nearest = std::hypot(std::clamp(0.0, left, right), std::clamp(0.0, top, bottom));
                const double farthest = std::hypot(std::max(-left, right), std::max(-top, bottom));
                EXPECT_TRUE(nearest <= 1 && farthest >= 1)
                    << "pixel (" << p.first << ", " << p.second << ") is off the curve";
            }
            // The curve, finely sampled: each point of it lies in an inked pixel or beside one.
            for (int k = 0; k < 20000; ++k) {
                const double angle = 2 * std::numbers::pi * k / 20000;
                const double x = c[0] + r[0] * std::cos(angle);
                const double y = c[1] + r[1] * std::sin(angle);
                const std::pair<int, int> cell{static_cast<int>(std::floor(x)),
                                               static_cast<int>(std::floor(y))};
                // A sample may also fall in a pixel sharing an edge with an inked one, which lets
                // the curve pass between the two pixels of a diagonal step.
                const bool near = inked.count(cell) != 0 || inked.count({cell.first + 1, cell.second}) != 0 ||
                                  inked.count({cell.first - 1, cell.second}) != 0 ||
                                  inked.count({cell.first, cell.second + 1}) != 0 ||
                                  inked.count({cell.first, cell.second - 1}) != 0;
                ASSERT_TRUE(near) << "the curve at " << x << "," << y << " is not drawn";
            }
            // Thin: about one pixel per column or row, as a digital curve has.
            EXPECT_LE(static_cast<double>(inked.size()), 4 * std::hypot(r[0], r[1]) + 16);
        }
    }
}

// A shape of no size marks the single pixel holding its point: (4.7, 5.2) gives (4, 5), and (12.1,
// 13.9) gives (12, 13).
TEST(PixelRaster, DotsForShapesOfNoSize)
{
    Picture picture(20, 20);
    rasterEllipse(picture.spans, 4.7, 5.2, 0, 0, 1, kInk, &kInk);
    rasterLine(picture.spans, 12.1, 13.9, 12.1, 13.9, 1, kInk);
    picture.write();
    EXPECT_EQ(picture.inked(), (std::set<std::pair<int, int>>{{4, 5}, {12, 13}}));
}

TEST(PixelRaster, LaterShapesCoverEarlierOnesHoweverTheRunsAreWritten)
{
    // Shapes crossing many bands of rows in four colours, written all at once or one by one.
    const uint32_t colours[] = {packPixel(kRed), packPixel(kGreen), packPixel(kBlue), kInk};
    // Colour and kind of shape both come from i % 4, so each colour always draws the same kind.
    // The filled ellipses take pen i % 5, which is 0 for i 0 and 20.
    const auto draw = [&](PixelSpans& spans, int i) {
        const uint32_t colour = colours[i % 4];
        const double k = i * 7.31;
        switch (i % 4) {
        case 0:
            rasterEllipse(spans, 50 + std::fmod(k, 30), 60 - std::fmod(k, 20), 20 + i, 35 - i, i % 5, colour,
                          &colour);
            break;
        case 1:
            rasterLine(spans, std::fmod(k, 100), 0.3, 100 - std::fmod(k, 90), 99.7, 1 + i % 4, colour);
            break;
        case 2:
            rasterEllipse(spans, 40 + i, 50, 30.5, 44.2, 1, colour, nullptr);
            break;
        default:
            rasterLine(spans, 2.5, std::fmod(k, 100), 97.5, std::fmod(k * 3, 100), 1, colour);
            break;
        }
    };
    Picture together(100, 100);
    Picture oneByOne(100, 100);
    // together is written once after all 24 shapes, and oneByOne after each shape. Equal pixels
    // show that a later shape covers an earlier one either way.
    for (int i = 0; i < 24; ++i) {
        draw(together.spans, i);
        draw(oneByOne.spans, i);
        oneByOne.write();
    }
    together.write();
    EXPECT_EQ(together.pixels, oneByOne.pixels);
    // Only five values can appear, paper and the four colours, so at least five means each colour
    // survives somewhere.
    EXPECT_GE(std::set<uint32_t>(together.pixels.begin(), together.pixels.end()).size(), 5u);

    // A background blanks what was there before the runs.
    rasterLine(together.spans, 0, 50.5, 100, 50.5, 1, kInk);
    // Writing with kPaper as background leaves only the new line, and earlier colours become
    // paper. The line fills 100 pixels of row 50, one in each column, from centre 0.5 to centre
    // 99.5.
    together.write(&kPaper);
    EXPECT_EQ(together.inked().size(), 100u);
    EXPECT_EQ(std::count(together.pixels.begin(), together.pixels.end(), kPaper), 100 * 100 - 100);
}

} // namespace
} // namespace quillrow
