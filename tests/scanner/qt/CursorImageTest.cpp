#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QRect>

#include "scanner/CursorFile.h"
#include "scanner/CursorTable.h"
#include "support/TempDir.h"

namespace quillrow {
namespace {

QImage decode(const std::string& bytes)
{
    return QImage::fromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), "CUR");
}

TEST(CursorImage, QtDecodesWrittenCursorsPixelForPixel)
{
    for (const QSize size : {QSize(3, 2), QSize(33, 5), QSize(256, 256)}) {
        const int w = size.width();
        const int h = size.height();
        // Opaque red top left, half-transparent green top right, transparent bottom right,
        // opaque blue elsewhere.
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w * h), 0xff0000ffu);
        pixels.front() = 0xffff0000u;
        pixels[static_cast<std::size_t>(w - 1)] = 0x8000ff00u;
        pixels.back() = 0x00000000u;
        const QImage image = decode(makeCursorFile(w, h, w - 1, 0, pixels));
        ASSERT_EQ(image.size(), size);
        EXPECT_EQ(image.pixel(0, 0), 0xffff0000u);
        const QColor half = image.pixelColor(w - 1, 0);
        EXPECT_NEAR(half.alpha(), 0x80, 1);
        EXPECT_NEAR(half.green(), 0xff, 2);
        EXPECT_EQ(half.red(), 0);
        EXPECT_EQ(qAlpha(image.pixel(w - 1, h - 1)), 0);
        EXPECT_EQ(image.pixel(0, h - 1), 0xff0000ffu);
    }
}

// The files that building quillrow draws into its folder.
std::string programFile(std::string_view name)
{
    return std::string(QUILLROW_PROGRAM_FOLDER) + "/" + std::string(name);
}

// The smallest rectangle holding every pixel of at least half opacity.
QRect drawnArea(const QImage& image)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) >= 128) {
                area |= QRect(x, y, 1, 1);
            }
        }
    }
    return area;
}

TEST(CursorImage, EveryCursorFileOfTheMenuIsDrawnAroundItsHotSpot)
{
    std::map<char, std::vector<int>> sizesByFamily;
    for (const CursorItem& item : cursorItems()) {
        if (item.fileName.empty()) {
            continue;
        }
        SCOPED_TRACE(std::string(item.fileName));
        const std::string bytes = testkit::TempDir::read(programFile(item.fileName));
        ASSERT_FALSE(bytes.empty());
        const std::optional<CursorHotSpot> hotSpot = readCursorHotSpot(bytes);
        ASSERT_TRUE(hotSpot.has_value());
        const QImage image = decode(bytes);
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.width(), image.height());
        ASSERT_GE(image.width(), 16);
        EXPECT_EQ(*hotSpot, (CursorHotSpot{image.width() / 2, image.height() / 2}));
        sizesByFamily[item.fileName[0]].push_back(image.width());

        // The drawing is centred on the aiming point and leaves the corners clear.
        const QRect drawn = drawnArea(image);
        ASSERT_FALSE(drawn.isEmpty());
        EXPECT_EQ(drawn.left() + drawn.right(), 2 * hotSpot->x) << drawn.left() << ".." << drawn.right();
        EXPECT_EQ(drawn.top() + drawn.bottom(), 2 * hotSpot->y) << drawn.top() << ".." << drawn.bottom();
        EXPECT_GE(drawn.width(), image.width() / 2);
        for (const QPoint corner : {QPoint(0, 0), QPoint(image.width() - 1, image.height() - 1)}) {
            EXPECT_EQ(qAlpha(image.pixel(corner)), 0);
        }
        // Rings leave the hole they surround in sight; cross-hairs and dots cover the aiming point.
        const bool ring = item.fileName.starts_with("circle") || item.fileName.starts_with("no_");
        EXPECT_EQ(qAlpha(image.pixel(hotSpot->x, hotSpot->y)) >= 128, !ring);
    }
    // Large, medium, small, micro: each family gets smaller along its numbers.
    for (const auto& [family, sizes] : sizesByFamily) {
        for (std::size_t i = 1; i < sizes.size(); ++i) {
            EXPECT_LT(sizes[i], sizes[i - 1]) << family;
        }
    }
}

} // namespace
} // namespace quillrow
