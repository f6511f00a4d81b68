/*
 * Paints a seeded, artificial scan of a shot target page and reports where each hole it placed
 * truly is, so that tests can compare what a detector finds with known answers. makeSyntheticScan
 * checks and lays out the page from ScanOptions, then a Painter builds the picture in a fixed
 * order: paper colour and texture, the printed title, squares and rings, optional pencil and dust,
 * the holes, an optional dark border, and finally blur and sensor noise. Holes are first placed as
 * centres and diameters kept clear of one another, then given ragged outlines with torn flaps, and
 * drawn group by group so that the members of one overlapping cluster share wipe, fibre and
 * backing layers. Every shape goes to OpenCV in fixed point with 8 fractional bits, shifted so
 * that pixel centres sit at half-integers. Every random choice comes from the one SeededRandom,
 * whose uniform, integer and normal draws all derive from next().
 */
#include "support/SyntheticScan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include <opencv2/imgproc.hpp>

namespace quillrow::testkit {

namespace {

constexpr double kPi = std::numbers::pi;
// Fixed-point bits of the coordinates handed to OpenCV's drawing: 1/256 pixel.
constexpr int kShift = 8;
// kOne is 256, the fixed-point scale: a length of 1.5 px becomes 384.
constexpr double kOne = 1 << kShift;

// Our pixel coordinates put the first pixel's centre at (0.5, 0.5); OpenCV's drawing at
// (0, 0).
cv::Point fixedPoint(double x, double y)
{
    // Example: x = 10.5, the centre of pixel 10, becomes (10.5 − 0.5) × 256 = 2560, which OpenCV
    // reads as 10.0 with shift kShift; rounding keeps the error within half of 1/256 pixel.
    return {static_cast<int>(std::lround((x - 0.5) * kOne)), static_cast<int>(std::lround((y - 0.5) * kOne))};
}

int fixedLength(double length)
{
    // Lengths such as radii take only the scale, not the half-pixel offset: 3.25 px becomes 832.
    return static_cast<int>(std::lround(length * kOne));
}

cv::Scalar grey(double level)
{
    // The same level in all three channels gives a neutral grey.
    return {level, level, level};
}

double distance(PixelPoint a, PixelPoint b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// A torn flap: paper still hanging from the rim, folded into the hole over a sector.
struct Flap {
    double angle = 0;     // its middle, radians
    double halfWidth = 0; // radians
    double depth = 0;     // how far its tip reaches in, as a part of the radius
};

// One hole as drawn: its circle, its ragged outline as radii at evenly spaced angles, its
// flaps and the wipe's reach.
struct DrawnHole {
    // truth is what the scan reports; radii, flaps and wipeScale only shape the drawing.
    TrueHole truth;
    // kOutlinePoints radii in pixels, the i-th at angle 2πi/kOutlinePoints, already shortened
    // where flaps cut in.
    std::vector<double> radii;
    std::vector<Flap> flaps;
    // Overwritten by shapeHole with a draw in [1.08, 1.16).
    double wipeScale = 1.12;
    double radius() const { return truth.diameterPx / 2; }
};

constexpr int kOutlinePoints = 120;

double flapCut(const Flap& flap, double angle)
{
    // remainder wraps the difference into [−π, π], so a flap centred at 6.2 rad still reaches
    // angle 0.1, about 0.18 rad away. Inside the sector the cut falls linearly from depth at the
    // middle to 0 at the edges: halfWidth 0.3, depth 0.2 and an offset of 0.15 give 0.1.
    double off = std::remainder(angle - flap.angle, 2 * kPi);
    off = std::abs(off);
    return off < flap.halfWidth ? flap.depth * (1 - off / flap.halfWidth) : 0;
}

DrawnHole shapeHole(SeededRandom& random, PixelPoint centre, double diameterPx, double raggedness)
{
    DrawnHole hole;
    hole.truth.centre = centre;
    hole.truth.diameterPx = diameterPx;
    // Harmonics from the second on bend the outline without moving its centre.
    std::array<double, 5> amplitude{};
    std::array<double, 5> phase{};
    for (std::size_t h = 0; h < amplitude.size(); ++h) {
        // Amplitudes scale with raggedness, so raggedness 0 gives a plain circle, though the phase
        // and amplitude draws are still taken from the generator.
        amplitude[h] = raggedness * random.uniform(0.004, 0.018);
        phase[h] = random.uniform(0, 2 * kPi);
    }
    if (raggedness > 0) {
        // Zero to three flaps, only for ragged holes; min caps each flap's depth at 0.3 of the
        // radius.
        const int flaps = random.uniformInt(0, 3);
        for (int i = 0; i < flaps; ++i) {
            hole.flaps.push_back({random.uniform(0, 2 * kPi), random.uniform(0.15, 0.4),
                                  std::min(0.3, raggedness * random.uniform(0.08, 0.3))});
        }
    }
    hole.wipeScale = random.uniform(1.08, 1.16);
    for (int i = 0; i < kOutlinePoints; ++i) {
        const double angle = 2 * kPi * i / kOutlinePoints;
        double r = 1;
        for (std::size_t h = 0; h < amplitude.size(); ++h) {
            r += amplitude[h] * std::cos(static_cast<double>(h + 2) * angle + phase[h]);
        }
        // Fine jitter per outline point, also scaled by raggedness.
        r += raggedness * random.normal(0, 0.006);
        for (const Flap& flap : hole.flaps) {
            r -= flapCut(flap, angle);
        }
        // r is a part of the radius near 1; multiplying turns it into pixels.
        hole.radii.push_back(r * hole.radius());
    }
    return hole;
}

// OpenCV's antialiased filling reaches about half a pixel beyond the outline it is given.
constexpr double kFillReach = 0.5;

// The hole's outline scaled about its centre and shifted, in OpenCV's fixed point, relative
// to the corner of the picture part origin; drawn filled, it covers the outline's area.
std::vector<cv::Point> outline(const DrawnHole& hole, double scale, cv::Point2d origin,
                               cv::Point2d shift = {})
{
    std::vector<cv::Point> points;
    points.reserve(hole.radii.size());
    for (std::size_t i = 0; i < hole.radii.size(); ++i) {
        const double angle = 2 * kPi * static_cast<double>(i) / static_cast<double>(hole.radii.size());
        // Pulled in by kFillReach so that the antialiased edge ends on the outline rather than
        // half a pixel beyond it.
        const double r = hole.radii[i] * scale - kFillReach;
        points.push_back(fixedPoint(hole.truth.centre.x + r * std::cos(angle) - origin.x + shift.x,
                                    hole.truth.centre.y + r * std::sin(angle) - origin.y + shift.y));
    }
    return points;
}

struct Layout {
    int width = 0;
    int height = 0;
    double dpi = 0;
    PixelPoint aim;
    double outerRadius = 0; // the outermost ring
    double bullRadius = 0;
    double ringStep = 0;
    double margin = 0; // holes keep this far from the page's edges
};

Layout layoutFor(const ScanOptions& options)
{
    // Written as negated comparisons so that a NaN resolution or size also fails and throws; the
    // 40000 cap bounds each side in pixels. Example: 8.5 × 11 in at 300 dpi passes and gives 2550
    // × 3300.
    if (!(options.dpi >= 10 && options.dpi <= 4800) || !(options.pageWidthIn > 0.5) ||
        !(options.pageHeightIn > 0.5) || options.pageWidthIn * options.dpi > 40000 ||
        options.pageHeightIn * options.dpi > 40000) {
        throw std::invalid_argument("synthetic scan: page or resolution out of range");
    }
    Layout layout;
    layout.dpi = options.dpi;
    layout.width = static_cast<int>(std::lround(options.pageWidthIn * options.dpi));
    layout.height = static_cast<int>(std::lround(options.pageHeightIn * options.dpi));
    const double shorter = std::min(layout.width, layout.height);
    // A title moves the aim down by 4% of the height: a page 3300 px high puts the aim at 1650 +
    // 132 = 1782.
    layout.aim = {layout.width / 2.0, layout.height / 2.0 + (options.title ? 0.04 * layout.height : 0.0)};
    // At 2550 × 3300: outerRadius 1071, ringStep 107.1, bull radius 428.4 (ring 7 lies on its
    // edge), margin 153.
    layout.outerRadius = 0.42 * shorter;
    layout.ringStep = layout.outerRadius / 10;
    layout.bullRadius = 4 * layout.ringStep;
    layout.margin = 0.06 * shorter;
    return layout;
}

class Painter {
public:
    // Keeps references to the options and the generator, so both must outlive the Painter.
    // layoutFor runs in the initialiser list and may throw before any random draw; the colours are
    // then drawn in a fixed order before any pixel is painted.
    Painter(const ScanOptions& options, SeededRandom& random)
        : options_(options), random_(random), layout_(layoutFor(options))
    {
        // Buff paper is given in OpenCV's BGR order: blue lowest, red highest.
        paperColour_ =
            options.paper == Paper::White
                ? grey(random.uniform(242, 250))
                : cv::Scalar(random.uniform(160, 175), random.uniform(208, 218), random.uniform(228, 238));
        inkColour_ = grey(random.uniform(18, 32));
        // backingShade_ is what later shows through every hole.
        switch (options.backing) {
        case Backing::Grey:
            backingShade_ = random.uniform(105, 150);
            break;
        case Backing::White:
            backingShade_ = random.uniform(232, 248);
            break;
        case Backing::Black:
            backingShade_ = random.uniform(12, 30);
            break;
        }
    }

    // The order matters: holes come after pencil and dust so their backing covers those marks, the
    // border comes after the holes, and optics come last so blur and noise touch everything.
    SyntheticScan paint()
    {
        page_ = cv::Mat(layout_.height, layout_.width, CV_8UC3, paperColour_);
        paperTexture();
        printTarget();
        if (options_.pencilMarks) {
            pencil();
        }
        if (options_.dust) {
            dust();
        }
        placeHoles();
        // Walks holes_ in runs: members of one cluster are adjacent because placeCluster pushes
        // them together, and a hole with a negative cluster forms a run of one. A pair with
        // cluster 0 at indices 0 and 1 is drawn by one call, drawCluster(0, 2).
        for (std::size_t first = 0; first < holes_.size();) {
            std::size_t end = first + 1;
            while (end < holes_.size() && holes_[first].truth.cluster >= 0 &&
                   holes_[end].truth.cluster == holes_[first].truth.cluster) {
                ++end;
            }
            drawCluster(first, end);
            first = end;
        }
        if (options_.darkBorder) {
            darkBorder();
        }
        scannerOptics();

        SyntheticScan scan;
        // cv::Mat assignment shares the pixel buffer, which stays alive after the Painter is gone.
        scan.colour = page_;
        cv::cvtColor(page_, scan.grey, cv::COLOR_BGR2GRAY);
        scan.dpi = layout_.dpi;
        scan.aim = layout_.aim;
        scan.bullRadiusPx = layout_.bullRadius;
        scan.backingShade = static_cast<int>(std::lround(backingShade_));
        const cv::Scalar& p = paperColour_;
        // The same BGR weights as COLOR_BGR2GRAY, so paperShade is the grey value of the plain
        // paper colour before texture and noise.
        scan.paperShade = static_cast<int>(std::lround(0.114 * p[0] + 0.587 * p[1] + 0.299 * p[2]));
        for (const DrawnHole& hole : holes_) {
            scan.holes.push_back(hole.truth);
        }
        return scan;
    }

private:
    double px(double inches) const { return inches * layout_.dpi; }

    // Paper is never quite even: a gentle unevenness over a few tenths of an inch.
    void paperTexture()
    {
        // Cells are 0.2 in, at least 4 px; each gets an offset in [−3, 3), and bilinear
        // enlargement turns the grid into a smooth field added to every channel with saturation.
        const int cell = std::max(4, static_cast<int>(px(0.2)));
        cv::Mat coarse(layout_.height / cell + 2, layout_.width / cell + 2, CV_32F);
        for (int y = 0; y < coarse.rows; ++y) {
            for (int x = 0; x < coarse.cols; ++x) {
                coarse.at<float>(y, x) = static_cast<float>(random_.uniform(-3, 3));
            }
        }
        cv::Mat fine;
        cv::resize(coarse, fine, cv::Size(layout_.width, layout_.height), 0, 0, cv::INTER_LINEAR);
        for (int y = 0; y < page_.rows; ++y) {
            auto* row = page_.ptr<cv::Vec3b>(y);
            const float* shade = fine.ptr<float>(y);
            for (int x = 0; x < page_.cols; ++x) {
                for (int c = 0; c < 3; ++c) {
                    row[x][c] = cv::saturate_cast<uchar>(row[x][c] + shade[x]);
                }
            }
        }
    }

    void text(const std::string& words, PixelPoint middle, double height, const cv::Scalar& colour, int font)
    {
        int baseline = 0;
        // Measures the words at scale 1, then scales so their height equals height; the stroke
        // thickness grows with the scale.
        const cv::Size unit = cv::getTextSize(words, font, 1.0, 1, &baseline);
        const double scale = height / std::max(1, unit.height);
        const int thickness = std::max(1, static_cast<int>(std::lround(scale * 1.6)));
        const cv::Size size = cv::getTextSize(words, font, scale, thickness, &baseline);
        // putText takes the bottom-left corner, so half the width is subtracted and half the
        // height added to centre the words on middle.
        const cv::Point corner(static_cast<int>(std::lround(middle.x - size.width / 2.0)),
                               static_cast<int>(std::lround(middle.y + size.height / 2.0)));
        cv::putText(page_, words, corner, font, scale, colour, thickness, cv::LINE_AA);
    }

    void printTarget()
    {
        const Layout& l = layout_;
        const double shorter = std::min(l.width, l.height);
        printTitleAndSquares(shorter);
        if (!options_.printedTarget) {
            return;
        }
        // About 0.01 in, at least 1 px: 3 px at 300 dpi.
        const int thickness = std::max(1, static_cast<int>(std::lround(px(0.01))));
        const cv::Point centre = fixedPoint(l.aim.x, l.aim.y);
        // The bull is filled in ink first, so the rings inside it can be drawn over it in paper
        // colour.
        cv::circle(page_, centre, fixedLength(l.bullRadius - kFillReach), inkColour_, cv::FILLED, cv::LINE_AA,
                   kShift);
        const cv::Scalar white = paperColour_;
        for (int ring = 1; ring <= 10; ++ring) {
            // Ring 1 is the outermost at outerRadius and ring 10 lies one ringStep from the aim.
            const double radius = l.outerRadius - (ring - 1) * l.ringStep;
            // Only rings 8 to 10, at 3, 2 and 1 steps, fall below bullRadius − 1 and are drawn in
            // paper colour; ring 7 at exactly 4 steps stays ink.
            const bool inBull = radius < l.bullRadius - 1;
            cv::circle(page_, centre, fixedLength(radius), inBull ? white : inkColour_, thickness,
                       cv::LINE_AA, kShift);
        }
        if (options_.ringNumbers) {
            for (int score = 1; score <= 8; ++score) {
                // Numbers sit midway between rings on four sides: score s at outerRadius − (s −
                // 0.5) steps. Scores 7 and 8, at 3.5 and 2.5 steps against a bull of 4, print in
                // paper colour on the black.
                const double radius = l.outerRadius - (score - 0.5) * l.ringStep;
                const bool inBull = radius < l.bullRadius;
                const std::string number = std::to_string(score);
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    text(number, {l.aim.x + dx * radius, l.aim.y + dy * radius}, 0.4 * l.ringStep,
                         inBull ? white : inkColour_, cv::FONT_HERSHEY_SIMPLEX);
                }
            }
        }
    }

    void printTitleAndSquares(double shorter)
    {
        const Layout& l = layout_;
        if (options_.title) {
            static const std::array<const char*, 4> titles{"SMALLBORE RIFLE 100 YARDS",
                                                           "OFFICIAL 50 FT TARGET",
                                                           "SIGHTING IN TARGET 100 M", "BENCHREST 200 YD"};
            // Picks one of the four titles with a single draw.
            const char* title = titles[static_cast<std::size_t>(random_.uniformInt(0, 3))];
            text(title, {l.width / 2.0, 0.08 * l.height}, 0.035 * shorter, inkColour_,
                 cv::FONT_HERSHEY_DUPLEX);
        }
        if (options_.registrationSquares) {
            // Side and inset follow the shorter side: 76.5 and 102 px at 2550.
            const double side = 0.03 * shorter;
            const double inset = 0.04 * shorter;
            for (const auto& [cx, cy] : {std::pair{inset, inset},
                                         {l.width - inset - side, inset},
                                         {inset, l.height - inset - side},
                                         {l.width - inset - side, l.height - inset - side}}) {
                const std::vector<cv::Point> square{fixedPoint(cx, cy), fixedPoint(cx + side, cy),
                                                    fixedPoint(cx + side, cy + side),
                                                    fixedPoint(cx, cy + side)};
                cv::fillPoly(page_, std::vector<std::vector<cv::Point>>{square}, inkColour_, cv::LINE_AA,
                             kShift);
            }
        }
    }

    PixelPoint anywhere(double inset)
    {
        // A uniform point at least inset from every edge of the page.
        return {random_.uniform(inset, layout_.width - inset),
                random_.uniform(inset, layout_.height - inset)};
    }

    // Pencil strokes, a written note and smudges, as a shooter leaves them.
    void pencil()
    {
        // Area in square inches: 8.5 × 11 gives 93.5, so 3 strokes plus 0 to 2.
        const double area = (layout_.width / layout_.dpi) * (layout_.height / layout_.dpi);
        const int strokes = std::max(1, static_cast<int>(area / 25)) + random_.uniformInt(0, 2);
        for (int i = 0; i < strokes; ++i) {
            PixelPoint at = anywhere(layout_.margin);
            std::vector<cv::Point> points{fixedPoint(at.x, at.y)};
            double heading = random_.uniform(0, 2 * kPi);
            const int bends = random_.uniformInt(2, 6);
            for (int b = 0; b < bends; ++b) {
                // The heading wanders by a normal turn with 0.5 rad deviation at each bend.
                heading += random_.normal(0, 0.5);
                const double step = px(random_.uniform(0.1, 0.5));
                // Clamping keeps each stroke point on the page.
                at.x = std::clamp(at.x + step * std::cos(heading), 0.0, static_cast<double>(layout_.width));
                at.y = std::clamp(at.y + step * std::sin(heading), 0.0, static_cast<double>(layout_.height));
                points.push_back(fixedPoint(at.x, at.y));
            }
            const int thickness =
                std::max(1, static_cast<int>(std::lround(px(random_.uniform(0.005, 0.012)))));
            cv::polylines(page_, std::vector<std::vector<cv::Point>>{points}, false,
                          grey(random_.uniform(105, 165)), thickness, cv::LINE_AA, kShift);
        }
        static const std::array<const char*, 4> notes{"5 shots 10 mph L", "zero +2 R", "168 gr 42.5",
                                                      "cold bore"};
        // The note goes near the bottom, between 88% and 94% of the height.
        const PixelPoint noteAt{layout_.width * random_.uniform(0.3, 0.7),
                                layout_.height * random_.uniform(0.88, 0.94)};
        text(notes[static_cast<std::size_t>(random_.uniformInt(0, 3))], noteAt,
             0.02 * std::min(layout_.width, layout_.height), grey(random_.uniform(110, 150)),
             cv::FONT_HERSHEY_SCRIPT_SIMPLEX);

        // 93.5 square inches give 3 smudges plus 0 or 1.
        const int smudges = std::max(1, static_cast<int>(area / 30)) + random_.uniformInt(0, 1);
        for (int i = 0; i < smudges; ++i) {
            const PixelPoint at = anywhere(layout_.margin);
            const double size = px(random_.uniform(0.15, 0.6));
            // The box reaches 1.5 × size + 2 px from the centre so the blur has room, and & clips
            // it to the page.
            const int half = static_cast<int>(size * 1.5) + 2;
            const cv::Rect box =
                cv::Rect(static_cast<int>(at.x) - half, static_cast<int>(at.y) - half, 2 * half, 2 * half) &
                cv::Rect(0, 0, layout_.width, layout_.height);
            cv::Mat area = cv::Mat::zeros(box.size(), CV_8U);
            // The ellipse is centred relative to the clipped box, not to the page.
            cv::ellipse(area,
                        cv::RotatedRect(
                            cv::Point2f(static_cast<float>(at.x - box.x), static_cast<float>(at.y - box.y)),
                            cv::Size2f(static_cast<float>(size), static_cast<float>(size * 0.6)),
                            static_cast<float>(random_.uniform(0, 180))),
                        cv::Scalar(255), cv::FILLED, cv::LINE_AA);
            cv::Mat mask;
            area.convertTo(mask, CV_32F, 1.0 / 255);
            // Blurring with sigma size/4 makes the smudge fade out at its edges.
            cv::GaussianBlur(mask, mask, cv::Size(), size / 4);
            // Shade 0 moves pixels towards black, at most 10–30/255 of the way.
            darken(box, mask, random_.uniform(10, 30) / 255.0, 0);
        }
    }

    // Moves the picture part box towards shade by strength × mask, only where that darkens.
    void darken(const cv::Rect& box, const cv::Mat& mask, double strength, double shade)
    {
        for (int y = 0; y < box.height; ++y) {
            auto* row = page_.ptr<cv::Vec3b>(box.y + y) + box.x;
            const float* m = mask.ptr<float>(y);
            for (int x = 0; x < box.width; ++x) {
                const double a = strength * m[x];
                for (int c = 0; c < 3; ++c) {
                    const double target = row[x][c] + a * (shade - row[x][c]);
                    // Example: value 200, shade 80 and a = 0.5 give 140; when the shade is lighter
                    // than the value the target is lighter too and min keeps the value, so dark
                    // ink is never lightened. box must lie inside the page and mask must match its
                    // size.
                    row[x][c] = cv::saturate_cast<uchar>(std::min<double>(row[x][c], target));
                }
            }
        }
    }

    void dust()
    {
        const double area = (layout_.width / layout_.dpi) * (layout_.height / layout_.dpi);
        // 93.5 square inches give 48 to 95 specks: the area times [0.5, 1), truncated, plus 2.
        const int specks = static_cast<int>(area * random_.uniform(0.5, 1.0)) + 2;
        for (int i = 0; i < specks; ++i) {
            const PixelPoint at = anywhere(0);
            // A speck's radius never drops below 0.6 px.
            const double radius = std::max(0.6, px(random_.uniform(0.002, 0.012)));
            cv::circle(page_, fixedPoint(at.x, at.y), fixedLength(radius), grey(random_.uniform(30, 140)),
                       cv::FILLED, cv::LINE_AA, kShift);
        }
        // 93.5 square inches give 4 hairs plus 0 to 2.
        const int hairs = static_cast<int>(area / 20) + random_.uniformInt(0, 2);
        for (int i = 0; i < hairs; ++i) {
            PixelPoint at = anywhere(0);
            std::vector<cv::Point> points{fixedPoint(at.x, at.y)};
            double heading = random_.uniform(0, 2 * kPi);
            for (int b = 0; b < 8; ++b) {
                heading += random_.normal(0, 0.35);
                const double step = px(random_.uniform(0.02, 0.06));
                // Hair points are not clamped and may run off the page; OpenCV clips drawing to
                // the picture.
                at = {at.x + step * std::cos(heading), at.y + step * std::sin(heading)};
                points.push_back(fixedPoint(at.x, at.y));
            }
            cv::polylines(page_, std::vector<std::vector<cv::Point>>{points}, false,
                          grey(random_.uniform(40, 110)), 1, cv::LINE_AA, kShift);
        }
    }

    // Within ±3% of the diameter asked for in the options.
    double holeDiameter() { return px(options_.holeDiameterIn) * random_.uniform(0.97, 1.03); }

    bool onPage(PixelPoint centre, double diameter) const
    {
        // A centre keeps the margin plus a whole diameter from each edge: margin 153 and diameter
        // 20 need x in [173, width − 173].
        const double keep = layout_.margin + diameter;
        return centre.x >= keep && centre.x <= layout_.width - keep && centre.y >= keep &&
               centre.y <= layout_.height - keep;
    }

    // Whether a hole there keeps clear of every hole placed so far.
    bool clear(PixelPoint centre, double diameter) const
    {
        return std::all_of(holes_.begin(), holes_.end(), [&](const DrawnHole& other) {
            // Centres at least 1.3 × the larger diameter apart: diameters 20 and 22 need 28.6 px.
            return distance(centre, other.truth.centre) >= 1.3 * std::max(diameter, other.truth.diameterPx);
        });
    }

    PixelPoint aroundAim(double nearest, double farthest)
    {
        const double angle = random_.uniform(0, 2 * kPi);
        // Even over the ring's area, not over its radius.
        const double r = std::sqrt(random_.uniform(nearest * nearest, farthest * farthest));
        return {layout_.aim.x + r * std::cos(angle), layout_.aim.y + r * std::sin(angle)};
    }

    static constexpr int kTries = 400;

    void placeSingle(HoleKind kind)
    {
        const double bull = layout_.bullRadius;
        // After kTries failed spots the method returns with no hole added, so scan.holes can hold
        // fewer holes than the options ask for.
        for (int attempt = 0; attempt < kTries; ++attempt) {
            const double diameter = holeDiameter();
            PixelPoint centre;
            switch (kind) {
            case HoleKind::Paper:
                // A paper hole's centre lies from 0.75 diameters outside the bull's edge out to 5%
                // beyond the outer ring.
                centre = aroundAim(bull + 0.75 * diameter, layout_.outerRadius * 1.05);
                break;
            case HoleKind::Bull:
                // When the bull is too small to hold a hole of this size, no hole is placed.
                if (bull < 0.75 * diameter) {
                    return;
                }
                centre = aroundAim(0, bull - 0.75 * diameter);
                break;
            case HoleKind::BullEdge:
            case HoleKind::Overlapping:
                // The centre lies within 0.3 diameters of the bull's edge, so the hole straddles
                // it.
                centre = aroundAim(std::max(0.0, bull - 0.3 * diameter), bull + 0.3 * diameter);
                break;
            }
            if (onPage(centre, diameter) && clear(centre, diameter)) {
                holes_.push_back(shapeHole(random_, centre, diameter, options_.raggedness));
                holes_.back().truth.kind = kind;
                return;
            }
        }
    }

    void placeCluster(int members, int cluster)
    {
        for (int attempt = 0; attempt < kTries; ++attempt) {
            // A cluster's first centre lies anywhere within the outer ring.
            std::vector<PixelPoint> centres{aroundAim(0, layout_.outerRadius)};
            std::vector<double> diameters{holeDiameter()};
            while (static_cast<int>(centres.size()) < members) {
                const double diameter = holeDiameter();
                // Beside one of the cluster's holes, overlapping it by a good part of a hole...
                const std::size_t next =
                    static_cast<std::size_t>(random_.uniformInt(0, static_cast<int>(centres.size()) - 1));
                // Centres 0.4 to 0.8 of the mean diameter apart: two 20 px holes end up 8 to 16 px
                // apart and overlap.
                const double apart = random_.uniform(0.4, 0.8) * (diameter + diameters[next]) / 2;
                const double angle = random_.uniform(0, 2 * kPi);
                const PixelPoint centre{centres[next].x + apart * std::cos(angle),
                                        centres[next].y + apart * std::sin(angle)};
                // ...and no nearer than that to the others, so each keeps a centre of its own.
                bool distinct = true;
                for (std::size_t i = 0; i < centres.size(); ++i) {
                    // Checked against every centre so far, including the one just chosen as a
                    // neighbour.
                    distinct = distinct && distance(centre, centres[i]) >= 0.4 * diameter;
                }
                if (!distinct) {
                    // A centre that is too close abandons this chain; the size check below then
                    // starts a fresh attempt.
                    break;
                }
                centres.push_back(centre);
                diameters.push_back(diameter);
            }
            if (static_cast<int>(centres.size()) < members) {
                continue;
            }
            bool fits = true;
            for (std::size_t i = 0; i < centres.size(); ++i) {
                // clear only sees holes already in holes_, so members are tested against earlier
                // holes but not against each other.
                fits = fits && onPage(centres[i], diameters[i]) && clear(centres[i], diameters[i]);
            }
            if (!fits) {
                continue;
            }
            for (std::size_t i = 0; i < centres.size(); ++i) {
                // Members are pushed together, which keeps them adjacent in holes_ as paint's run
                // loop needs.
                holes_.push_back(shapeHole(random_, centres[i], diameters[i], options_.raggedness));
                holes_.back().truth.kind = HoleKind::Overlapping;
                holes_.back().truth.cluster = cluster;
            }
            return;
        }
    }

    void placeHoles()
    {
        // Cluster ids count up from 0, triples before pairs, then single holes; each kind placed
        // later must fit around all earlier holes.
        int cluster = 0;
        for (int i = 0; i < options_.overlappingTriples; ++i) {
            placeCluster(3, cluster++);
        }
        for (int i = 0; i < options_.overlappingPairs; ++i) {
            placeCluster(2, cluster++);
        }
        for (int i = 0; i < options_.edgeHoles; ++i) {
            placeSingle(HoleKind::BullEdge);
        }
        for (int i = 0; i < options_.bullHoles; ++i) {
            placeSingle(HoleKind::Bull);
        }
        for (int i = 0; i < options_.paperHoles; ++i) {
            placeSingle(HoleKind::Paper);
        }
    }

    // The holes [first, end) of one cluster (or a single hole), drawn in layers so that the
    // holes of a cluster cut into each other's wipes, flaps and fibres.
    void drawCluster(std::size_t first, std::size_t end)
    {
        double left = layout_.width;
        double top = layout_.height;
        double right = 0;
        double bottom = 0;
        for (std::size_t i = first; i < end; ++i) {
            // The box reaches 1.5 r + 4 px past each centre, which holds the wipe (up to 1.16 r
            // before blur) and the fibres.
            const double reach = holes_[i].radius() * 1.5 + 4;
            left = std::min(left, holes_[i].truth.centre.x - reach);
            top = std::min(top, holes_[i].truth.centre.y - reach);
            right = std::max(right, holes_[i].truth.centre.x + reach);
            bottom = std::max(bottom, holes_[i].truth.centre.y + reach);
        }
        // Clipped to the page; part is a view into page_, so drawing into it changes the page.
        const cv::Rect box = cv::Rect(cv::Point(static_cast<int>(left), static_cast<int>(top)),
                                      cv::Point(static_cast<int>(right) + 1, static_cast<int>(bottom) + 1)) &
                             cv::Rect(0, 0, layout_.width, layout_.height);
        const cv::Point2d origin(box.x, box.y);
        cv::Mat part = page_(box);
        // The first hole's radius sets the blur and shadow widths for the whole cluster.
        const double radius = holes_[first].radius();

        // The bullet's wipe: grey on the paper just around the hole, none on the black.
        // (OpenCV antialiases only 8-bit pictures.)
        cv::Mat wipeArea = cv::Mat::zeros(box.size(), CV_8U);
        for (std::size_t i = first; i < end; ++i) {
            cv::fillPoly(wipeArea,
                         std::vector<std::vector<cv::Point>>{outline(holes_[i], holes_[i].wipeScale, origin)},
                         cv::Scalar(255), cv::LINE_AA, kShift);
        }
        cv::Mat wipe;
        wipeArea.convertTo(wipe, CV_32F, 1.0 / 255);
        // Sigma is 4% of the radius, at least 0.5: a 10 px radius gives 0.5.
        cv::GaussianBlur(wipe, wipe, cv::Size(), std::max(0.5, 0.04 * radius));
        // The shade is grey 70–110; the hole itself is later covered by the backing, leaving only
        // a ring at the rim, and on darker ink darken changes nothing.
        darken(box, wipe, random_.uniform(0.55, 0.85), random_.uniform(70, 110));

        // Flaps: the paper's surface folded down into the hole, a shade darker than it lies.
        for (std::size_t i = first; i < end; ++i) {
            const DrawnHole& hole = holes_[i];
            for (const Flap& flap : hole.flaps) {
                const PixelPoint c = hole.truth.centre;
                const double r = hole.radius();
                // Example: r = 10 and depth 0.2 put the tip at 8.5 px from the centre.
                const double tipR = r * (1 - flap.depth) + 0.5;
                const PixelPoint tip{c.x + tipR * std::cos(flap.angle), c.y + tipR * std::sin(flap.angle)};
                const bool onBull = distance(tip, layout_.aim) < layout_.bullRadius;
                // On the bull the flap is a lighter ink; on paper it is 15% darker paper.
                const cv::Scalar shade = onBull ? inkColour_ * 1.4 : paperColour_ * 0.85;
                std::vector<cv::Point> flapPoints;
                // A triangle: two base corners just outside the rim at r × 1.01 at the sector's
                // ends, and the tip at its middle.
                for (const double side : {-1.0, 0.0, 1.0}) {
                    const double angle = flap.angle + side * flap.halfWidth;
                    const double rr = side == 0.0 ? tipR : r * 1.01;
                    flapPoints.push_back(fixedPoint(c.x + rr * std::cos(angle) - origin.x,
                                                    c.y + rr * std::sin(angle) - origin.y));
                }
                // The outline radii were already pulled in by flapCut, so the backing fill below
                // leaves the flap's sector showing.
                cv::fillPoly(part, std::vector<std::vector<cv::Point>>{flapPoints}, shade, cv::LINE_AA,
                             kShift);
            }
        }

        // Torn fibres: short white strands out of the rim, seen only on the black.
        cv::Mat fibres = cv::Mat::zeros(box.size(), CV_8U);
        // One pixel wide per 300 dpi, rounded, at least 1.
        const int fibreWidth = std::max(1, static_cast<int>(std::lround(layout_.dpi / 300)));
        for (std::size_t i = first; i < end; ++i) {
            const DrawnHole& hole = holes_[i];
            // Raggedness 0 gives no fibres; raggedness 1 gives 20 to 44 per hole.
            const int count = static_cast<int>(options_.raggedness * random_.uniform(20, 45));
            for (int f = 0; f < count; ++f) {
                const std::size_t at = static_cast<std::size_t>(random_.uniformInt(0, kOutlinePoints - 1));
                const double angle = 2 * kPi * static_cast<double>(at) / kOutlinePoints;
                const double from = hole.radii[at] * 0.98;
                // Fibres start just inside the rim and reach out by 4–18% of the radius; bend
                // tilts the far end off the radial line.
                const double to = from + hole.radius() * random_.uniform(0.04, 0.18);
                const double bend = angle + random_.normal(0, 0.12);
                const PixelPoint c = hole.truth.centre;
                cv::line(
                    fibres,
                    fixedPoint(c.x + from * std::cos(angle) - origin.x,
                               c.y + from * std::sin(angle) - origin.y),
                    fixedPoint(c.x + to * std::cos(bend) - origin.x, c.y + to * std::sin(bend) - origin.y),
                    cv::Scalar(random_.uniform(180, 235)), fibreWidth, cv::LINE_AA, kShift);
            }
        }
        for (int y = 0; y < box.height; ++y) {
            auto* row = part.ptr<cv::Vec3b>(y);
            const uchar* f = fibres.ptr<uchar>(y);
            for (int x = 0; x < box.width; ++x) {
                for (int c = 0; c < 3; ++c) {
                    // A per-channel max: fibre values of 180–235 lighten black ink but vanish on
                    // paper lighter than them, such as white paper at 242–250.
                    row[x][c] = std::max(row[x][c], f[x]);
                }
            }
        }

        // The backing through the holes, and the shadow that the rim casts on it under the
        // scanner's lamp.
        cv::Mat open = cv::Mat::zeros(box.size(), CV_8U);
        cv::Mat lit = cv::Mat::zeros(box.size(), CV_8U);
        // The shadow offset points down the page, 5% of the radius and at least 1 px.
        const cv::Point2d shadow(0, std::max(1.0, 0.05 * radius));
        for (std::size_t i = first; i < end; ++i) {
            cv::fillPoly(open, std::vector<std::vector<cv::Point>>{outline(holes_[i], 1, origin)},
                         cv::Scalar(255), cv::LINE_AA, kShift);
            // lit is the same outline moved down by shadow, so the part of open it misses is a
            // band under the top rim.
            cv::fillPoly(lit, std::vector<std::vector<cv::Point>>{outline(holes_[i], 1, origin, shadow)},
                         cv::Scalar(255), cv::LINE_AA, kShift);
        }
        for (int y = 0; y < box.height; ++y) {
            auto* row = part.ptr<cv::Vec3b>(y);
            const uchar* o = open.ptr<uchar>(y);
            const uchar* l = lit.ptr<uchar>(y);
            for (int x = 0; x < box.width; ++x) {
                const double opening = o[x] / 255.0;
                // Example with backing 128: a fully open, lit pixel becomes 128; a fully open,
                // unlit one 128 × 0.55 = 70.4; an edge pixel with opening 0.5 moves halfway from
                // its paint to that shade.
                const double dark = opening * (1 - l[x] / 255.0);
                const double shade = backingShade_ * (1 - 0.45 * dark);
                for (int c = 0; c < 3; ++c) {
                    row[x][c] = cv::saturate_cast<uchar>(row[x][c] + opening * (shade - row[x][c]));
                }
            }
        }
    }

    // A scanner lid's dark edge along the top and the left, with a soft inner edge.
    void darkBorder()
    {
        const double shade = random_.uniform(15, 45);
        // Each band is 0.05–0.15 in, at least 2 px.
        const int top = std::max(2, static_cast<int>(px(random_.uniform(0.05, 0.15))));
        const int left = std::max(2, static_cast<int>(px(random_.uniform(0.05, 0.15))));
        const int soft = std::max(1, static_cast<int>(px(0.02)));
        for (int y = 0; y < page_.rows; ++y) {
            auto* row = page_.ptr<cv::Vec3b>(y);
            // Rows in the top band are scanned in full; other rows only up to left + soft.
            const int end = y < top + soft ? page_.cols : std::min(page_.cols, left + soft);
            for (int x = 0; x < end; ++x) {
                const int inside = std::min(y - top, x - left);
                if (inside >= soft) {
                    continue;
                }
                // inside < 0 is the border itself, fully shaded; from 0 to soft − 1 the shade
                // fades: soft 6 and inside 3 give a = 0.5.
                const double a = inside < 0 ? 1.0 : 1.0 - static_cast<double>(inside) / soft;
                for (int c = 0; c < 3; ++c) {
                    row[x][c] = cv::saturate_cast<uchar>(row[x][c] + a * (shade - row[x][c]));
                }
            }
        }
    }

    // The scanner's optics blur a little; its sensor adds noise. The noise is drawn in bands
    // of rows from one generator, so a page never needs a second page's worth of memory.
    void scannerOptics()
    {
        // Sigma is 0.6 at 600 dpi and 0.3 at 300; below 300 dpi it falls under 0.3 and no blur is
        // applied.
        const double sigma = 0.6 * layout_.dpi / 600;
        if (sigma >= 0.3) {
            cv::GaussianBlur(page_, page_, cv::Size(), sigma);
        }
        if (options_.noise <= 0) {
            return;
        }
        // cv::RNG is seeded from two draws of the same generator.
        cv::RNG rng(static_cast<std::uint64_t>(random_.next()) << 32 | random_.next());
        cv::Mat noise;
        // Bands of 256 rows reuse one noise buffer.
        for (int y = 0; y < page_.rows; y += 256) {
            cv::Mat band = page_.rowRange(y, std::min(page_.rows, y + 256));
            // Signed 16-bit noise can darken as well as lighten; adding with 8-bit output
            // saturates to 0–255.
            noise.create(band.size(), CV_16SC3);
            rng.fill(noise, cv::RNG::NORMAL, 0, options_.noise);
            cv::add(band, noise, band, cv::noArray(), CV_8UC3);
        }
    }

    const ScanOptions& options_;
    SeededRandom& random_;
    Layout layout_;
    cv::Scalar paperColour_;
    cv::Scalar inkColour_;
    double backingShade_ = 128;
    cv::Mat page_;
    std::vector<DrawnHole> holes_;
};

} // namespace

// Any value outside the four kinds is named "?".
std::string kindName(HoleKind kind)
{
    switch (kind) {
    case HoleKind::Paper:
        return "paper";
    case HoleKind::Bull:
        return "bull";
    case HoleKind::BullEdge:
        return "bull edge";
    case HoleKind::Overlapping:
        return "overlapping";
    }
    return "?";
}

// The generator and painter live only for this call; the returned scan shares the page's pixel
// buffer.
SyntheticScan makeSyntheticScan(const ScanOptions& options)
{
    SeededRandom random(options.seed);
    Painter painter(options, random);
    return painter.paint();
}

int countOf(const SyntheticScan& scan, HoleKind kind)
{
    return static_cast<int>(std::count_if(scan.holes.begin(), scan.holes.end(),
                                          [&](const TrueHole& hole) { return hole.kind == kind; }));
}

SeededRandom::SeededRandom(std::uint32_t seed) : engine_(seed) {}

std::uint32_t SeededRandom::next()
{
    return static_cast<std::uint32_t>(engine_());
}

double SeededRandom::uniform(double low, double high)
{
    // next() / 2^32 lies in [0, 1), so the result lies in [low, high).
    return low + (high - low) * (static_cast<double>(next()) / 4294967296.0);
}

int SeededRandom::uniformInt(int low, int high)
{
    const double span = static_cast<double>(high) - low + 1;
    // span counts the integers in [low, high]: uniformInt(0, 3) has span 4, and a fraction f gives
    // floor(4f); min caps the result at high.
    return std::min(high, low + static_cast<int>(span * (static_cast<double>(next()) / 4294967296.0)));
}

double SeededRandom::normal(double mean, double deviation)
{
    // Box and Muller; the first number is kept away from zero.
    const double u1 = (static_cast<double>(next()) + 1.0) / 4294967297.0;
    const double u2 = static_cast<double>(next()) / 4294967296.0;
    // Only the cosine term of the pair is used; each call takes two draws from next().
    return mean + deviation * std::sqrt(-2 * std::log(u1)) * std::cos(2 * kPi * u2);
}

} // namespace quillrow::testkit
