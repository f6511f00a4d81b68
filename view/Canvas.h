#pragma once

#include <cstdint>

namespace quillrow {

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kGreen{0, 255, 0};
inline constexpr Rgb kBlue{0, 0, 255};

enum class FillStyle { Solid, None };

// A drawing surface measured in display units (1/1440 inch), origin at the top left of
// its drawing area, x to the right and y downward. It keeps a drawing colour, fill
// colour, fill style and line width like a pen, so commands set only what they change;
// each drawing operation uses the pen as it is when it runs.
// Start state: drawing colour black, fill colour black, solid fill, line width 1 pixel.
class Canvas {
public:
    virtual ~Canvas() = default;

    void setDrawColor(Rgb color) { drawColor_ = color; }
    void setFillColor(Rgb color) { fillColor_ = color; }
    void setFillStyle(FillStyle style) { fillStyle_ = style; }
    // Pixels of the device drawn on.
    void setLineWidth(int pixels) { lineWidth_ = pixels; }
    Rgb drawColor() const { return drawColor_; }
    Rgb fillColor() const { return fillColor_; }
    FillStyle fillStyle() const { return fillStyle_; }
    int lineWidth() const { return lineWidth_; }

    // Size of the drawing area in display units (the surface's coordinate scale).
    virtual double width() const = 0;
    virtual double height() const = 0;

    // Blanks the whole surface to its background colour.
    virtual void clear() = 0;

    virtual void line(double x1, double y1, double x2, double y2) = 0;
    // Outlined in the drawing colour, filled with the fill colour when the fill style is solid.
    virtual void circle(double cx, double cy, double radius) = 0;

private:
    Rgb drawColor_ = kBlack;
    Rgb fillColor_ = kBlack;
    FillStyle fillStyle_ = FillStyle::Solid;
    int lineWidth_ = 1;
};

} // namespace quillrow
