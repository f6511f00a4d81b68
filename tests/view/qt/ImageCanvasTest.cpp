/*
 * Tests a raster canvas that draws lines and circles given in display units onto an image, mapping
 * its scale width and height onto its pixel size, optionally times a device pixel ratio. Each test
 * draws through the setters and shape calls, then reads pixels back, with the alpha bits forced on
 * so only red, green and blue are compared. Further cases cover huge or undefined shapes,
 * resizing, the change listener, and saving as a 24-bit bitmap with its resolution.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <vector>

#include <QColor>
#include <QImage>

#include "support/TempDir.h"
#include "tests/support/Succeeded.h"
#include "view/qt/ImageCanvas.h"

namespace quillrow {
namespace {

// 150 x 150 pixels at 15 display units per pixel, as on a 96 dpi screen.
constexpr double kScale = 2250;
// 2250 units over 150 pixels is 15 units a pixel, so 750 units is row 50 and 1125 is the centre
// pixel 75.
constexpr int kPixels = 150;

ImageCanvas makeCanvas()
{
    return ImageCanvas(kScale, kScale, QSize(kPixels, kPixels));
}

QRgb rgb(Rgb c)
{
    return qRgb(c.red, c.green, c.blue);
}

QRgb pixel(const ImageCanvas& canvas, int x, int y)
{
    // Sets the alpha byte so the pixel compares equal to a qRgb of the same colour, whatever alpha
    // the image holds.
    return canvas.image().pixel(x, y) | 0xff000000u;
}

// Every distinct colour of the picture.
std::set<QRgb> colours(const QImage& image)
{
    std::set<QRgb> found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            found.insert(image.pixel(x, y) | 0xff000000u);
        }
    }
    return found;
}

bool allWhite(const ImageCanvas& canvas)
{
    // True only when white is the sole colour, so a stray pixel of any colour fails.
    return colours(canvas.image()) == std::set<QRgb>{rgb(kWhite)};
}

TEST(ImageCanvas, StartsWhiteWithABlackOnePixelPen)
{
    const ImageCanvas canvas = makeCanvas();
    EXPECT_EQ(canvas.image().size(), QSize(kPixels, kPixels));
    EXPECT_DOUBLE_EQ(canvas.width(), kScale);
    EXPECT_DOUBLE_EQ(canvas.height(), kScale);
    EXPECT_EQ(canvas.drawColor(), kBlack);
    EXPECT_EQ(canvas.lineWidth(), 1);
    EXPECT_TRUE(allWhite(canvas));
}

TEST(ImageCanvas, DrawsLinesInTheirColourAndWidthAtMappedPixels)
{
    struct Case {
        const char* name;
        Rgb color;
        int width;
        bool horizontal;
        double at;     // display units across the line
        int pixelAt;   // where that falls, pixels
        int thickness; // pixels across the line that take the colour
    };
    const Case cases[] = {
        {"red horizontal", kRed, 1, true, 750, 50, 1},
        {"blue vertical", kBlue, 1, false, 1500, 100, 1},
        {"green horizontal, width 4", kGreen, 4, true, 750, 50, 4},
        {"black vertical, width 4", kBlack, 4, false, 300, 20, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageCanvas canvas = makeCanvas();
        canvas.setDrawColor(c.color);
        canvas.setLineWidth(c.width);
        if (c.horizontal) {
            canvas.line(0, c.at, kScale, c.at);
        } else {
            canvas.line(c.at, 0, c.at, kScale);
        }
        // Only white and the line's colour may appear, so no blended edge pixels are allowed.
        EXPECT_EQ(colours(canvas.image()), (std::set<QRgb>{rgb(kWhite), rgb(c.color)}));

        int covered = 0;
        int first = kPixels;
        for (int i = 0; i < kPixels; ++i) {
            const QRgb p = c.horizontal ? pixel(canvas, 75, i) : pixel(canvas, i, 75);
            if (p == rgb(c.color)) {
                ++covered;
                first = std::min(first, i);
            }
        }
        EXPECT_EQ(covered, c.thickness);
        // An even-width band cannot centre exactly, so its middle need only be within a pixel of
        // the mapped row. A one-pixel line must hit the row exactly.
        EXPECT_LE(std::abs(first + c.thickness / 2 - c.pixelAt), 1);
        if (c.thickness == 1) {
            EXPECT_EQ(first, c.pixelAt);
        }
    }
}

TEST(ImageCanvas, FillsSolidCirclesAndLeavesOutlinedOnesHollow)
{
    ImageCanvas filled = makeCanvas();
    filled.setDrawColor(kRed);
    filled.setFillColor(kRed);
    filled.setFillStyle(FillStyle::Solid);
    filled.circle(1125, 1125, 300); // centre pixel 75, radius 20 pixels
    EXPECT_EQ(pixel(filled, 75, 75), rgb(kRed));
    EXPECT_EQ(pixel(filled, 75 + 15, 75), rgb(kRed));
    EXPECT_EQ(pixel(filled, 75, 75 - 15), rgb(kRed));
    // 25 pixels out lies past the radius of 20, so it stays white.
    EXPECT_EQ(pixel(filled, 75 + 25, 75), rgb(kWhite));
    EXPECT_EQ(colours(filled.image()), (std::set<QRgb>{rgb(kWhite), rgb(kRed)}));

    ImageCanvas hollow = makeCanvas();
    hollow.setFillStyle(FillStyle::None);
    hollow.setDrawColor(kBlue);
    hollow.circle(1125, 1125, 300);
    EXPECT_EQ(pixel(hollow, 75, 75), rgb(kWhite));
    EXPECT_EQ(pixel(hollow, 75 + 15, 75), rgb(kWhite));
    // The first coloured pixel right of the centre is the outline, 20 pixels out.
    int x = 75;
    while (x < kPixels && pixel(hollow, x, 75) == rgb(kWhite)) {
        ++x;
    }
    // The outline lies within a pixel of 75 + 20 = 95. The inside stays white because fill style
    // None leaves it unfilled.
    EXPECT_LE(std::abs(x - 95), 1);
    EXPECT_EQ(pixel(hollow, x, 75), rgb(kBlue));
}

TEST(ImageCanvas, FillColourAndPenColourAreSeparate)
{
    ImageCanvas canvas = makeCanvas();
    canvas.setDrawColor(kBlack);
    canvas.setFillColor(kGreen);
    canvas.setLineWidth(4);
    canvas.circle(1125, 1125, 450); // radius 30 pixels
    // The fill takes the fill colour, while the four-pixel rim at radius 30 (pixels 105 and 45)
    // takes the pen colour.
    EXPECT_EQ(pixel(canvas, 75, 75), rgb(kGreen));
    EXPECT_EQ(pixel(canvas, 105, 75), rgb(kBlack));
    EXPECT_EQ(pixel(canvas, 75, 45), rgb(kBlack));
}

TEST(ImageCanvas, SkipsShapesFarOutsideOrUndefined)
{
    const double far = 1e12;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    ImageCanvas canvas = makeCanvas();
    canvas.setLineWidth(4);
    canvas.circle(far, far, 720);
    canvas.circle(-far, 1125, 720);
    canvas.circle(1125, 1125, nan);
    canvas.circle(nan, 1125, 300);
    canvas.circle(1125, inf, 300);
    canvas.line(far, 0, far, kScale);
    canvas.line(0, -far, kScale, -far);
    canvas.line(nan, 0, 100, 100);
    canvas.line(0, 0, inf, 100);
    // Shapes 1e12 units off the image, or with a NaN or infinite coordinate or radius, leave every
    // pixel white.
    EXPECT_TRUE(allWhite(canvas));
}

TEST(ImageCanvas, DrawsTheVisiblePartOfHugeShapes)
{
    const double far = 1e12;
    ImageCanvas canvas = makeCanvas();
    canvas.setDrawColor(kRed);
    // A line from -1e12 to 1e12 still colours row 50 across the whole width, and nothing above it.
    canvas.line(-far, 750, far, 750);
    for (const int x : {0, 75, kPixels - 1}) {
        EXPECT_EQ(pixel(canvas, x, 50), rgb(kRed)) << x;
    }
    EXPECT_EQ(pixel(canvas, 75, 49), rgb(kWhite));

    // A filled circle so large that its top edge is almost straight, at pixel row 100.
    const double radius = 1e10;
    canvas.setDrawColor(kBlue);
    canvas.setFillColor(kGreen);
    // A centre at 1500 + radius puts the circle's top at 1500 units, row 100. The blue rim is
    // there, the green fill runs below it to the bottom, and it is white two rows above.
    canvas.circle(1125, 1500 + radius, radius);
    for (const int x : {0, 75, kPixels - 1}) {
        EXPECT_EQ(pixel(canvas, x, 98), rgb(kWhite)) << x;
        EXPECT_EQ(pixel(canvas, x, 100), rgb(kBlue)) << x;
        EXPECT_EQ(pixel(canvas, x, 110), rgb(kGreen)) << x;
        EXPECT_EQ(pixel(canvas, x, kPixels - 1), rgb(kGreen)) << x;
    }
}

TEST(ImageCanvas, ClearBlanksThePicture)
{
    ImageCanvas canvas = makeCanvas();
    canvas.circle(1125, 1125, 300);
    ASSERT_FALSE(allWhite(canvas));
    canvas.clear();
    EXPECT_TRUE(allWhite(canvas));
}

TEST(ImageCanvas, EveryShapeDrawnArrivesHoweverManyWaitUnseen)
{
    // Far more shapes than wait at once, each leaving one pixel of its own: shape i runs
    // down column i % 150 from row i / 150 to the bottom, and the next in its column covers
    // all of it but its first pixel.
    const Rgb palette[] = {kRed, kGreen, kBlue};
    ImageCanvas canvas = makeCanvas();
    canvas.line(0, 750, kScale, 750);
    canvas.clear();
    for (int i = 0; i < kPixels * kPixels; ++i) {
        canvas.setDrawColor(palette[i % 3]);
        const double x = (i % kPixels + 0.5) * 15;
        // Shape i + 150 starts one row below shape i in the same column. So pixel (x, y) ends with
        // the colour of shape y * 150 + x, and any dropped or reordered shape leaves a wrong
        // pixel.
        canvas.line(x, (i / kPixels) * 15.0, x, kScale);
    }
    int wrong = 0;
    for (int y = 0; y < kPixels; ++y) {
        for (int x = 0; x < kPixels; ++x) {
            wrong += pixel(canvas, x, y) == rgb(palette[(y * kPixels + x) % 3]) ? 0 : 1;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(ImageCanvas, ResizeKeepsThePictureAtItsPixels)
{
    ImageCanvas canvas = makeCanvas();
    canvas.line(0, 750, kScale, 750); // row 50
    // 200 x 100 pixels for 3000 x 1500 units keeps 15 units a pixel. Old pixels keep their place,
    // and the gained area is white.
    canvas.resize(3000, 1500, QSize(200, 100));
    EXPECT_EQ(canvas.image().size(), QSize(200, 100));
    EXPECT_DOUBLE_EQ(canvas.width(), 3000);
    EXPECT_DOUBLE_EQ(canvas.height(), 1500);
    EXPECT_EQ(pixel(canvas, 10, 50), rgb(kBlack));
    EXPECT_EQ(pixel(canvas, 149, 50), rgb(kBlack));
    EXPECT_EQ(pixel(canvas, 175, 50), rgb(kWhite)); // gained area

    // Drawing follows the new scale: 15 units across, 15 down per pixel.
    canvas.setDrawColor(kBlue);
    canvas.line(2700, 0, 2700, 1500); // column 180
    EXPECT_EQ(pixel(canvas, 180, 10), rgb(kBlue));
    EXPECT_EQ(pixel(canvas, 179, 10), rgb(kWhite));
}

TEST(ImageCanvas, AnEmptyCanvasDrawsNothingAndGrowsLater)
{
    ImageCanvas canvas(0, 0, QSize());
    canvas.line(0, 0, 100, 100);
    canvas.circle(10, 10, 10);
    canvas.clear();
    // A zero size gives a null image, which drawing and clearing leave null.
    EXPECT_TRUE(canvas.image().isNull());
    canvas.resize(kScale, kScale, QSize(kPixels, kPixels));
    EXPECT_TRUE(allWhite(canvas));
}

TEST(ImageCanvas, TellsItsListenerOnceAfterEachChange)
{
    struct Case {
        const char* name;
        std::function<void(ImageCanvas&)> change;
    };
    const Case cases[] = {
        {"line", [](ImageCanvas& c) { c.line(0, 300, kScale, 300); }},
        {"circle", [](ImageCanvas& c) { c.circle(1500, 1500, 300); }},
        // Far bigger than the picture.
        {"huge circle", [](ImageCanvas& c) { c.circle(1e9 + 750, 750, 1e9); }},
        {"clear", [](ImageCanvas& c) { c.clear(); }},
        {"resize", [](ImageCanvas& c) { c.resize(kScale * 2, kScale, QSize(kPixels * 2, kPixels)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageCanvas canvas = makeCanvas();
        // Drawn before the listener is set, so it raises no call and clearing has something to
        // remove.
        canvas.line(0, 1500, kScale, 1500); // so that clearing changes something
        const QImage before = canvas.image();

        std::vector<QImage> seen;
        // The listener copies the image, so later drawing cannot change what it recorded.
        canvas.setChangeListener([&] { seen.push_back(canvas.image().copy()); });
        c.change(canvas);

        // Exactly one call per change, made once the change is complete: the copy differs from the
        // picture before and matches the final one.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_NE(seen[0], before);
        EXPECT_EQ(seen[0], canvas.image()) << "the listener saw the finished change";
    }
}

TEST(ImageCanvas, SavesA24BitBitmapThatReadsBackTheSame)
{
    testkit::TempDir dir;
    ImageCanvas canvas = makeCanvas();
    canvas.setDrawColor(kRed);
    canvas.setFillColor(kRed);
    canvas.circle(1125, 1125, 300);
    canvas.setDrawColor(kBlue);
    canvas.line(0, 300, kScale, 300);

    const std::string path = dir.file("target_virtual.bmp");
    // The existing file of that name is replaced, and the listing shows no other file left beside
    // it.
    dir.write("target_virtual.bmp", "old contents");
    ASSERT_TRUE(testkit::succeeded(canvas.saveBmp(path)));
    EXPECT_EQ(dir.listing(), "target_virtual.bmp");

    const std::string bytes = testkit::TempDir::read(path);
    ASSERT_GT(bytes.size(), 30u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    // A bitmap file starts with "BM", and byte 28 is the bits-per-pixel field of its info header.
    EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 24); // bits per pixel

    QImage back;
    ASSERT_TRUE(back.load(QString::fromStdString(path), "BMP"));
    // Read back and brought to 32-bit RGB, the file must match the drawn pixels exactly.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), canvas.image());
}

TEST(ImageCanvas, TheBitmapStatesTheResolutionItIsDrawnAt)
{
    // Reads a little-endian 32-bit value starting at a byte offset of the file.
    const auto stated = [](const std::string& bytes, size_t at) {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i) {
            value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(at + i))) << (8 * i);
        }
        return value;
    };
    const struct {
        const char* name;
        double scaleWidth, scaleHeight;
        QSize pixels;
        double ratio;
        uint32_t perMetreX, perMetreY; // pixels over (display units / 1440) inches, per 0.0254 m
    } cases[] = {
        {"96 dots per inch", 2250, 2250, QSize(150, 150), 1, 3780, 3780},
        {"the main window's target: 357 pixels for 5364 units", 5364, 5364, QSize(357, 357), 1, 3773, 3773},
        {"two device pixels per pixel", 5364, 5364, QSize(357, 357), 2, 7546, 7546},
        {"X and Y apart", 2250, 1500, QSize(150, 150), 1, 3780, 5669},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TempDir dir;
        const ImageCanvas canvas(c.scaleWidth, c.scaleHeight, c.pixels, c.ratio);
        const std::string path = dir.file("t.bmp");
        ASSERT_TRUE(testkit::succeeded(canvas.saveBmp(path)));
        const std::string bytes = testkit::TempDir::read(path);
        // Offsets 38 and 42 hold the horizontal and vertical pixels per metre. 150 pixels over
        // 2250 / 1440 = 1.5625 inches is 96 dpi, and 96 / 0.0254 = 3779.5 is stated as 3780. A
        // ratio of 2 doubles the count, and 150 pixels for 1500 units is 144 dpi, or 5669.
        EXPECT_EQ(stated(bytes, 38), c.perMetreX);
        EXPECT_EQ(stated(bytes, 42), c.perMetreY);
    }
}

TEST(ImageCanvas, SaveIntoAMissingFolderFailsWithAMessage)
{
    testkit::TempDir dir;
    const std::string path = dir.file("missing/target.bmp");
    // The failure message starts "Cannot save <path>: " and a reason follows. The missing folder
    // is not created.
    const Outcome<> saved = makeCanvas().saveBmp(path);
    const std::string prefix = "Cannot save " + path + ": ";
    EXPECT_EQ(saved.message().substr(0, prefix.size()), prefix);
    EXPECT_GT(saved.message().size(), prefix.size());
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

} // namespace
} // namespace quillrow

namespace quillrow {
namespace {

// Device pixels taking the colour across a line drawn at row 50 (logical), with the first.
struct Band {
    int first = -1;
    int count = 0;
};
// Scans one column from top to bottom, keeping the first pure-red row and the number of red rows.
// Callers check for white on both sides of the band, so a split band fails.
Band redBandInColumn(const QImage& image, int column)
{
    Band band;
    for (int y = 0; y < image.height(); ++y) {
        if ((image.pixel(column, y) | 0xff000000u) == qRgb(255, 0, 0)) {
            band.first = band.first < 0 ? y : band.first;
            ++band.count;
        }
    }
    return band;
}

// On a screen with several device pixels to a logical one the picture has that many more
// pixels, at the same scale, and a line of n pixels is n logical pixels wide in whole
// device pixels: solid, with white on either side and nothing blurred.
TEST(ImageCanvas, DrawsAtDevicePixelsWithPensInWholeDevicePixels)
{
    const struct {
        double ratio;
        int devicePixels; // across the picture of 150 logical pixels
        int thin;         // device pixels across a one-pixel line
        int bold;         // and a four-pixel one
    } cases[] = {
        {1, 150, 1, 4}, {2, 300, 2, 8}, {1.25, 188, 1, 5}, {1.5, 225, 2, 6}, {3, 450, 3, 12},
    };
    for (const auto& c : cases) {
        for (const int width : {1, 4}) {
            SCOPED_TRACE(::testing::Message() << "ratio " << c.ratio << ", line width " << width);
            ImageCanvas canvas(kScale, kScale, QSize(kPixels, kPixels), c.ratio);
            // The image holds ratio times as many pixels: 150 * 1.25 = 187.5 comes to 188. The
            // logical pixel size stays 150.
            EXPECT_EQ(canvas.image().size(), QSize(c.devicePixels, c.devicePixels));
            EXPECT_DOUBLE_EQ(canvas.image().devicePixelRatio(), c.ratio);
            EXPECT_EQ(canvas.pixelSize(), QSize(kPixels, kPixels));
            EXPECT_EQ(canvas.lineWidth(), 1) << "the commands' width is untouched";
            canvas.setLineWidth(width);
            canvas.setDrawColor(kRed);
            canvas.line(0, 750, kScale, 750); // logical row 50

            const QImage& image = canvas.image();
            EXPECT_EQ(colours(image), (std::set<QRgb>{rgb(kWhite), rgb(kRed)}));
            // Pens are widened to whole device pixels. At 1.25, one pixel becomes 1 device pixel
            // and four become 5. At 1.5, 1.5 becomes 2 and 6 stays 6.
            const int expected = width == 1 ? c.thin : c.bold;
            for (const int column : {0, c.devicePixels / 2, c.devicePixels - 1}) {
                const Band band = redBandInColumn(image, column);
                EXPECT_EQ(band.count, expected) << column;
                // Centred on logical row 50: no further off than half a device pixel.
                EXPECT_LE(std::abs(band.first + expected / 2.0 - 50 * c.ratio), 0.5 + 1e-9) << column;
                EXPECT_EQ(image.pixel(column, band.first - 1) | 0xff000000u, rgb(kWhite));
                EXPECT_EQ(image.pixel(column, band.first + band.count) | 0xff000000u, rgb(kWhite));
            }
            // A logical pixel reads back the display units it shows, whatever the ratio.
            EXPECT_EQ(canvas.toDisplayUnits(QPointF(50, 100.5)), QPointF(750, 1507.5));
        }
    }
}

TEST(ImageCanvas, AChangeOfRatioKeepsThePictureWhereItWas)
{
    ImageCanvas canvas = makeCanvas();
    canvas.setDrawColor(kRed);
    canvas.line(0, 750, kScale, 750); // row 50
    // Raising the ratio to 2 scales the picture already drawn, so row 50 becomes device rows 100
    // and 101.
    canvas.resize(kScale, kScale, QSize(kPixels, kPixels), 2);
    EXPECT_EQ(canvas.image().size(), QSize(300, 300));
    const Band band = redBandInColumn(canvas.image(), 150);
    EXPECT_EQ(band.first, 100);
    EXPECT_EQ(band.count, 2);

    // New drawing takes the new ratio; back at 1 the picture is where it was.
    canvas.setDrawColor(kBlue);
    canvas.line(1500, 0, 1500, kScale); // logical column 100: device columns 199 and 200
    EXPECT_EQ(pixel(canvas, 198, 10), rgb(kWhite));
    EXPECT_EQ(pixel(canvas, 199, 10), rgb(kBlue));
    EXPECT_EQ(pixel(canvas, 200, 10), rgb(kBlue));
    EXPECT_EQ(pixel(canvas, 201, 10), rgb(kWhite));
    // Back at ratio 1, the red line is the single row 50 again, and the two-device-pixel blue line
    // shrinks to column 99 or 100.
    canvas.resize(kScale, kScale, QSize(kPixels, kPixels), 1);
    EXPECT_EQ(canvas.image().size(), QSize(kPixels, kPixels));
    EXPECT_EQ(pixel(canvas, 75, 50), rgb(kRed));
    EXPECT_EQ(pixel(canvas, 75, 49), rgb(kWhite));
    EXPECT_EQ(pixel(canvas, 75, 51), rgb(kWhite));
    EXPECT_TRUE(pixel(canvas, 99, 10) == rgb(kBlue) || pixel(canvas, 100, 10) == rgb(kBlue));
    EXPECT_EQ(pixel(canvas, 98, 10), rgb(kWhite));
    EXPECT_EQ(pixel(canvas, 101, 10), rgb(kWhite));

    for (const double wrong :
         {0.0, -2.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        // A zero, negative, NaN or infinite ratio falls back to 1, so the image keeps its logical
        // size.
        canvas.resize(kScale, kScale, QSize(kPixels, kPixels), wrong);
        EXPECT_DOUBLE_EQ(canvas.pixelRatio(), 1) << wrong;
        EXPECT_EQ(canvas.image().size(), QSize(kPixels, kPixels)) << wrong;
    }
}

} // namespace
} // namespace quillrow
