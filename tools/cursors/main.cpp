// Draws the Shot Scanner's cursor files and writes them into a folder, normally the one
// that holds the quillrow program: quillrow-cursors <folder>
//
// Every image is square with its aiming point at the centre pixel (size / 2, size / 2),
// which is also its hot spot; everything the drawing does not cover is transparent.
// Shapes are drawn with 4 x 4 samples a pixel, placed symmetrically about each pixel's
// centre, so each image is exactly symmetric about its aiming point.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/AtomicFile.h"
#include "scanner/CursorFile.h"
#include "scanner/CursorTable.h"

namespace {

using quillrow::CursorItem;

enum class Family { StandInRing, Circle, Duplex, Simplex, RedDot };

struct Drawing {
    std::string_view fileName;
    Family family;
    int size; // pixels across
};

// Large, medium, small and micro.
constexpr int kLarge = 64;
constexpr int kMedium = 48;
constexpr int kSmall = 32;
constexpr int kMicro = 16;

constexpr Drawing kDrawings[] = {
    {"no_l.cur", Family::StandInRing, kLarge}, {"no_m.cur", Family::StandInRing, kMedium},
    {"circle1.cur", Family::Circle, kLarge},   {"circle2.cur", Family::Circle, kMedium},
    {"circle3.cur", Family::Circle, kSmall},   {"circle4.cur", Family::Circle, kMicro},
    {"duplex1.cur", Family::Duplex, kLarge},   {"duplex2.cur", Family::Duplex, kMedium},
    {"duplex3.cur", Family::Duplex, kSmall},   {"duplex4.cur", Family::Duplex, kMicro},
    {"simplex1.cur", Family::Simplex, kLarge}, {"simplex2.cur", Family::Simplex, kMedium},
    {"simplex3.cur", Family::Simplex, kSmall}, {"simplex4.cur", Family::Simplex, kMicro},
    {"reddot1.cur", Family::RedDot, kLarge},   {"reddot2.cur", Family::RedDot, kMedium},
    {"reddot3.cur", Family::RedDot, kSmall},   {"reddot4.cur", Family::RedDot, kMicro},
};

struct Colour {
    double red;
    double green;
    double blue;
};

constexpr Colour kRingBlue{0, 110, 255};
constexpr Colour kStandInOrange{255, 130, 0};
constexpr Colour kReticleBlack{0, 0, 0};
constexpr Colour kSimplexRed{230, 0, 0};
constexpr Colour kDotRed{255, 0, 0};
constexpr Colour kDotOutline{70, 0, 0};

// Whether a point, given relative to the aiming point in pixels, lies inside a shape.
using Shape = std::function<bool(double dx, double dy)>;

// A square image of straight-alpha colours, painted shape over shape.
class Picture {
public:
    explicit Picture(int size) : size_(size), red_(area()), green_(area()), blue_(area()), alpha_(area()) {}

    int size() const { return size_; }
    int aim() const { return size_ / 2; }

    void paint(const Shape& shape, Colour colour)
    {
        constexpr int kSamples = 4;
        // The centre of the aiming pixel is the origin of the shapes.
        const double centre = aim() + 0.5;
        for (int y = 0; y < size_; ++y) {
            for (int x = 0; x < size_; ++x) {
                int inside = 0;
                for (int sy = 0; sy < kSamples; ++sy) {
                    for (int sx = 0; sx < kSamples; ++sx) {
                        const double px = x + (sx + 0.5) / kSamples - centre;
                        const double py = y + (sy + 0.5) / kSamples - centre;
                        inside += shape(px, py) ? 1 : 0;
                    }
                }
                over(at(x, y), colour, static_cast<double>(inside) / (kSamples * kSamples));
            }
        }
    }

    std::vector<std::uint32_t> argb() const
    {
        std::vector<std::uint32_t> out(area());
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = channel(alpha_[i] * 255) << 24 | channel(red_[i]) << 16 | channel(green_[i]) << 8 |
                     channel(blue_[i]);
        }
        return out;
    }

private:
    std::size_t area() const { return static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_); }
    std::size_t at(int x, int y) const { return static_cast<std::size_t>(y * size_ + x); }

    // Source over destination with straight alpha.
    void over(std::size_t i, Colour colour, double coverage)
    {
        if (coverage <= 0) {
            return;
        }
        const double alpha = coverage + alpha_[i] * (1 - coverage);
        auto mix = [&](double source, double destination) {
            return (source * coverage + destination * alpha_[i] * (1 - coverage)) / alpha;
        };
        red_[i] = mix(colour.red, red_[i]);
        green_[i] = mix(colour.green, green_[i]);
        blue_[i] = mix(colour.blue, blue_[i]);
        alpha_[i] = alpha;
    }

    // A colour of 0 to 255, or an alpha of 0 to 1 times 255, as a byte.
    static std::uint32_t channel(double value)
    {
        return static_cast<std::uint32_t>(std::clamp(std::lround(value), 0L, 255L));
    }

    int size_;
    std::vector<double> red_;
    std::vector<double> green_;
    std::vector<double> blue_;
    std::vector<double> alpha_;
};

Shape ring(double radius, double thickness)
{
    return [=](double dx, double dy) { return std::abs(std::hypot(dx, dy) - radius) <= thickness / 2; };
}

Shape disc(double radius)
{
    return [=](double dx, double dy) { return dx * dx + dy * dy <= radius * radius; };
}

// Horizontal and vertical bars of a width, covering distances from the centre between
// inner and outer along each arm.
Shape cross(double width, double inner, double outer)
{
    auto arm = [=](double along, double across) {
        const double distance = std::abs(along);
        return std::abs(across) <= width / 2 && distance >= inner && distance <= outer;
    };
    return [=](double dx, double dy) { return arm(dx, dy) || arm(dy, dx); };
}

// The odd width nearest to a fraction of the size, at least minimum: an odd width keeps a
// bar centred on the aiming pixel with whole pixels either side.
double oddWidth(int size, double fraction, int minimum)
{
    const int width = std::max(minimum, static_cast<int>(std::lround(size * fraction)));
    return width % 2 == 1 ? width : width + 1;
}

Picture draw(const Drawing& drawing)
{
    Picture picture(drawing.size);
    // The shapes reach to one pixel inside the image's edges.
    const double reach = drawing.size / 2.0 - 1;
    switch (drawing.family) {
    case Family::StandInRing: {
        const double thickness = std::max(2.0, drawing.size / 16.0);
        picture.paint(ring(reach - thickness / 2, thickness), kStandInOrange);
        break;
    }
    case Family::Circle: {
        const double thickness = std::max(1.0, drawing.size / 32.0);
        picture.paint(ring(reach - thickness / 2, thickness), kRingBlue);
        break;
    }
    case Family::Duplex: {
        // Thick posts from the edge to half way in, thin wires across the middle.
        const double postEnd = reach / 2;
        picture.paint(cross(oddWidth(drawing.size, 1.0 / 16, 3), postEnd, reach), kReticleBlack);
        picture.paint(cross(1, 0, postEnd), kReticleBlack);
        break;
    }
    case Family::Simplex:
        picture.paint(cross(1, 0, reach), kSimplexRed);
        break;
    case Family::RedDot: {
        const double radius = std::max(3.0, drawing.size / 4.0);
        picture.paint(disc(radius), kDotOutline);
        picture.paint(disc(radius - 1), kDotRed);
        break;
    }
    }
    return picture;
}

const Drawing* drawingFor(std::string_view fileName)
{
    for (const Drawing& drawing : kDrawings) {
        if (drawing.fileName == fileName) {
            return &drawing;
        }
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillrow-cursors <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (const CursorItem& item : quillrow::cursorItems()) {
        if (item.fileName.empty()) {
            continue;
        }
        // Every file of the Cursor menu must have its drawing here.
        const Drawing* drawing = drawingFor(item.fileName);
        if (drawing == nullptr) {
            std::fprintf(stderr, "quillrow-cursors: no drawing for %.*s\n",
                         static_cast<int>(item.fileName.size()), item.fileName.data());
            return 1;
        }
        const Picture picture = draw(*drawing);
        const std::string bytes = quillrow::makeCursorFile(picture.size(), picture.size(), picture.aim(),
                                                           picture.aim(), picture.argb());
        const quillrow::Outcome<> written =
            quillrow::replaceFile(quillrow::cursorFilePath(folder, item.index), bytes);
        if (!written) {
            std::fprintf(stderr, "quillrow-cursors: %s\n", written.message().c_str());
            return 1;
        }
    }
    return 0;
}
