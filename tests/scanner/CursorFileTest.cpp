/*
 * Tests the cursor file reader and writer. readCursorHotSpot gets a hand-built one-entry cursor,
 * and copies of it with one field altered, and must return either the hot spot or an empty
 * optional. makeCursorFile output is checked for its size, its pixel and mask layout, a round trip
 * through the reader, and std::invalid_argument on impossible arguments.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "scanner/CursorFile.h"

namespace quillrow {
namespace {

// Writes the low 16 bits of value little-endian into bytes[at] and bytes[at + 1], so 0x1234
// becomes 0x34 then 0x12. The string must already hold both bytes.
void putWord(std::string& bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = static_cast<char>(value & 0xff);
    bytes[at + 1] = static_cast<char>(value >> 8 & 0xff);
}

void putDoubleWord(std::string& bytes, std::size_t at, std::uint32_t value)
{
    // Low half first, so 40 is stored as 0x28, 0, 0, 0.
    putWord(bytes, at, value & 0xffff);
    putWord(bytes, at + 2, value >> 16);
}

// A cursor directory with one 16 x 16 entry whose image is 40 bytes right after it.
// The reader looks no further than the directory, so the image bytes may be anything.
std::string handMadeCursor()
{
    // Six header bytes, one sixteen-byte directory entry, then forty filler bytes standing for the
    // image.
    std::string bytes(6 + 16 + 40, 'x');
    // Header words: reserved 0, type 2 and one image. The cases below expect type 1 and type 0 to
    // be refused.
    putWord(bytes, 0, 0);
    putWord(bytes, 2, 2);
    putWord(bytes, 4, 1);
    bytes[6] = 16;
    bytes[7] = 16;
    bytes[8] = 0;
    bytes[9] = 0;
    // Hot spot x 3 at offset 10 and y 5 at offset 12, inside the 16 x 16 image.
    putWord(bytes, 10, 3);
    putWord(bytes, 12, 5);
    putDoubleWord(bytes, 14, 40);
    // Image size 40, and image offset 22, which is 6 + 16, the first byte after the directory.
    putDoubleWord(bytes, 18, 22);
    return bytes;
}

TEST(CursorFile, ReadsTheHotSpotOfWellFormedCursorsAndRefusesEverythingElse)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<CursorHotSpot> hotSpot;
    };
    const std::string good = handMadeCursor();
    // Each case edits a fresh copy of the well-formed bytes, so it differs from them only by its
    // own change.
    auto changed = [&good](auto change) {
        std::string bytes = good;
        change(bytes);
        return bytes;
    };
    const Case cases[] = {
        {"well formed", good, CursorHotSpot{3, 5}},
        {"bytes after the image", good + "trailing", CursorHotSpot{3, 5}},
        {"hot spot in the last pixel", changed([](std::string& b) {
             putWord(b, 10, 15);
             putWord(b, 12, 15);
         }),
         CursorHotSpot{15, 15}},
        {"width byte 0 is 256", changed([](std::string& b) {
             // A width byte of 0 means 256, so x 255 is the last column and still inside.
             b[6] = 0;
             putWord(b, 10, 255);
         }),
         CursorHotSpot{255, 5}},
        {"empty", "", std::nullopt},
        {"header cut short", good.substr(0, 5), std::nullopt},
        {"reserved word set", changed([](std::string& b) { putWord(b, 0, 1); }), std::nullopt},
        {"an icon", changed([](std::string& b) { putWord(b, 2, 1); }), std::nullopt},
        {"type 0", changed([](std::string& b) { putWord(b, 2, 0); }), std::nullopt},
        {"no images", changed([](std::string& b) { putWord(b, 4, 0); }), std::nullopt},
        {"entry cut short", good.substr(0, 21), std::nullopt},
        {"two entries, one present", changed([](std::string& b) {
             putWord(b, 4, 2);
             // A count of 2 needs 6 + 2 * 16 = 38 directory bytes. Cutting to 30 leaves the second
             // entry half present.
             b.resize(22 + 8);
         }),
         std::nullopt},
        {"image cut short", good.substr(0, good.size() - 1), std::nullopt},
        {"image offset beyond the end", changed([](std::string& b) { putDoubleWord(b, 18, 1000); }),
         std::nullopt},
        {"image inside the directory", changed([](std::string& b) { putDoubleWord(b, 18, 0); }),
         std::nullopt},
        {"empty image", changed([](std::string& b) { putDoubleWord(b, 14, 0); }), std::nullopt},
        {"offset and size wrap round 4 GB", changed([](std::string& b) {
             putDoubleWord(b, 14, 0x20);
             // 0xfffffff0 + 0x20 wraps to 0x10 in 32 bits, which would seem to lie inside the
             // file, yet the reader is expected to refuse it.
             putDoubleWord(b, 18, 0xfffffff0u);
         }),
         std::nullopt},
        {"hot spot right of the image", changed([](std::string& b) { putWord(b, 10, 16); }), std::nullopt},
        {"hot spot below the image", changed([](std::string& b) { putWord(b, 12, 16); }), std::nullopt},
        {"hot spot far out", changed([](std::string& b) { putWord(b, 10, 0xffff); }), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readCursorHotSpot(c.bytes), c.hotSpot) << c.what;
    }
}

TEST(CursorFile, WrittenCursorsReadBackWithTheirHotSpotAtEverySize)
{
    struct Case {
        int width;
        int height;
        int hotX;
        int hotY;
    };
    // 1 x 1 is the smallest size, a width of 33 needs two mask words a row, and 256 x 256 is the
    // largest, which the one-byte width field can hold only as 0.
    for (const Case& c : {Case{1, 1, 0, 0}, Case{16, 16, 8, 8}, Case{33, 2, 32, 1}, Case{256, 256, 255, 0},
                          Case{64, 48, 10, 40}}) {
        const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(c.width * c.height), 0xffff0000u);
        const std::string bytes = makeCursorFile(c.width, c.height, c.hotX, c.hotY, pixels);
        // Header, one entry, the bitmap header, 4 bytes a pixel, and mask rows of whole words.
        const std::size_t maskRow = static_cast<std::size_t>((c.width + 31) / 32 * 4);
        // A mask row is (width + 31) / 32 * 4 bytes: 4 for width 16 and 8 for width 33. So 16 x 16
        // gives 22 + 40 + 1024 + 64 = 1150 bytes.
        EXPECT_EQ(bytes.size(), 22u + 40u + pixels.size() * 4 + maskRow * static_cast<std::size_t>(c.height))
            << c.width << "x" << c.height;
        EXPECT_EQ(readCursorHotSpot(bytes), (CursorHotSpot{c.hotX, c.hotY})) << c.width << "x" << c.height;
    }
}

TEST(CursorFile, WritesRowsBottomUpAndMasksOutTransparentPixels)
{
    // 2 x 2: a transparent top left, then blue, green and red.
    const std::vector<std::uint32_t> pixels{0x00000000u, 0xff0000ffu, 0xff00ff00u, 0x80ff0000u};
    // Pixels are 0xAARRGGBB; the last one is red with alpha 0x80. The expected size is 22
    // directory bytes, 40 header bytes, 4 pixels of 4 bytes and two one-word mask rows.
    const std::string bytes = makeCursorFile(2, 2, 1, 1, pixels);
    ASSERT_EQ(bytes.size(), 22u + 40u + 16u + 8u);
    auto at = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // The bitmap header: doubled height, 32 bits a pixel.
    EXPECT_EQ(at(22 + 8), 4);
    EXPECT_EQ(at(22 + 14), 32);
    // Bottom row first, each pixel as blue, green, red, alpha.
    const std::vector<unsigned char> colours{0x00, 0xff, 0x00, 0xff, 0x00, 0x00, 0xff, 0x80,
                                             0x00, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0xff};
    // Colour data starts at 62, after the 40-byte header. The bottom row is green then
    // half-transparent red, and the top row is all zero then blue.
    for (std::size_t i = 0; i < colours.size(); ++i) {
        EXPECT_EQ(at(62 + i), colours[i]) << i;
    }
    // The mask: the bottom row shows everything, the top row hides its first pixel only.
    EXPECT_EQ(at(78), 0x00);
    // Mask rows sit at 78 and 82, one word each. The high bit hides the top row's first pixel; the
    // red pixel with alpha 0x80 is not masked.
    EXPECT_EQ(at(82), 0x80);
}

TEST(CursorFile, RefusesToWriteImpossibleCursors)
{
    struct Case {
        int width;
        int height;
        int hotX;
        int hotY;
        std::size_t pixels;
    };
    // The cases cover zero and over-256 sizes, negative sizes, hot spots at or past the edge or
    // negative, and a pixel count one short or one over. -4 x -4 with 16 pixels has a matching
    // product, so negative sizes must be refused on their own.
    const Case cases[] = {
        {0, 16, 0, 0, 0},    {16, 0, 0, 0, 0},     {257, 1, 0, 0, 257},  {1, 257, 0, 0, 257},
        {-4, -4, 0, 0, 16},  {16, 16, 16, 0, 256}, {16, 16, 0, 16, 256}, {16, 16, -1, 0, 256},
        {16, 16, 0, 0, 255}, {16, 16, 0, 0, 257},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint32_t> pixels(c.pixels, 0xff000000u);
        EXPECT_THROW(makeCursorFile(c.width, c.height, c.hotX, c.hotY, pixels), std::invalid_argument)
            << c.width << "x" << c.height << " hot " << c.hotX << "," << c.hotY << " pixels " << c.pixels;
    }
}

} // namespace
} // namespace quillrow
