// The look at a scanned target's bytes before Qt decodes them: what is accepted and what
// each refusal says, on bitmaps small enough to read byte by byte.

#include <climits>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "scanner/BitmapCheck.h"
#include "scanner/TestBitmap.h"
#include "tests/support/Succeeded.h"

namespace quillrow {
namespace {

using testkit::put16;
using testkit::put32;
using testkit::TestBitmap;

// Returns the refusal's text, or nullopt when checkBitmap accepts the bytes. The BitmapInfo it
// fills is thrown away, so callers of check judge only the verdict.
std::optional<std::string> check(const std::string& bytes)
{
    BitmapInfo info;
    return testkit::failureOf(checkBitmap(bytes, info));
}

// Takes the bytes by value, so the shared constant bitmaps stay as they are and each case changes
// one field of its own copy. The offsets the tests pass are the bitmap header's fields, for
// example 18 for the width and 22 for the height.
std::string withField32(std::string bytes, std::size_t at, std::uint32_t value)
{
    put32(bytes, at, value);
    return bytes;
}

// Same as withField32 for the two-byte fields, such as the colour planes at 26 and the bits per
// pixel at 28.
std::string withField16(std::string bytes, std::size_t at, std::uint32_t value)
{
    put16(bytes, at, value);
    return bytes;
}

// The bytes without their end, and a file size in the header that says so.
std::string cutTo(std::string bytes, std::size_t length)
{
    // Keeps only the first `length` bytes, so it drops the end rather than the start.
    bytes.resize(length);
    // The file size field sits in bytes 2 to 5, so only a cut of six bytes or more has room to
    // rewrite it. For example, cutTo(rgb, 77) stores 77 there, the header agrees with the file,
    // and the check must still find the last row a byte short.
    if (length >= 6) {
        put32(bytes, 2, static_cast<std::uint32_t>(length));
    }
    return bytes;
}

// An OS/2 1.x bitmap: 12-byte header, three bytes a palette entry, 9 x 2 pixels of 1 bit.
std::string os2Bitmap()
{
    // A 14-byte file header, a 12-byte header and two palette entries of three bytes each give 32
    // bytes. The accept test expects 32 as the pixel offset.
    std::string bytes(14 + 12 + 2 * 3, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The pixel offset is the current length, 32, written before the pixel rows are appended.
    put32(bytes, 10, static_cast<std::uint32_t>(bytes.size()));
    // A header size of 12 is what marks the bitmap as OS/2 1.x. Its width and height are then
    // two-byte fields, hence put16 below.
    put32(bytes, 14, 12);
    put16(bytes, 18, 9);
    put16(bytes, 20, 2);
    put16(bytes, 22, 1);
    put16(bytes, 24, 1);
    // Nine 1-bit pixels need 2 bytes, and each row is padded to 4. Two rows therefore take these 8
    // bytes.
    bytes += std::string("\xFF\x80\x00\x00\x01\x00\x00\x00", 8);
    // The file size can only be written once the pixels are in: 32 + 8 = 40.
    put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

// Each row of 3 pixels of 3 bytes is 9 bytes, padded to 12. Two rows after the 54-byte headers
// make the 78 bytes the refusal test relies on.
const TestBitmap kRgb24{.width = 3, .height = 2, .bits = 24};
// The three masks take 12 bytes after the 40-byte header, so the pixel data starts at 54 + 12 =
// 66.
const TestBitmap kBitFields16{
    .width = 2, .height = 1, .bits = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F}};
const TestBitmap kBitFields32{
    .width = 2, .height = 1, .bits = 32, .compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF}};
// Three 4-bit pixels, 0 1 2, with a palette of 3 and junk in the padding nibble and bytes.
const TestBitmap kPal4Short{.width = 3,
                            .height = 1,
                            .bits = 4,
                            .palette = {0x000000, 0x808080, 0xFFFFFF},
                            .pixels = std::string("\x01\x2F\xEE\xEE", 4)};
// 4 x 2 pixels: the bottom row one run of colour 1, the top row the literal 0 1 0, then 1.
const TestBitmap kRle8{.width = 4,
                       .height = 2,
                       .bits = 8,
                       .compression = 1,
                       .palette = {0x000000, 0xFFFFFF},
                       .pixels = std::string("\x04\x01\x00\x00\x00\x03\x00\x01\x00\x00\x01\x01\x00\x01", 14)};
// 5 pixels: the literal 0 1 1, then a run of 1 0.
const TestBitmap kRle4{.width = 5,
                       .height = 1,
                       .bits = 4,
                       .compression = 2,
                       .palette = {0x000000, 0xFFFFFF},
                       .pixels = std::string("\x00\x03\x01\x10\x02\x10\x00\x01", 8)};

// 3 x 2 pixels of 8 bits with a palette of 300 colours, which the fuzz target's check of
// what is accepted caught (fuzz/regressions/bitmap_check/palette_300).
std::string palette300()
{
    // At 8 bits per pixel an index reaches at most 255, so 300 entries are more than the pixels
    // can use.
    TestBitmap bitmap{.width = 3, .height = 2, .bits = 8};
    bitmap.palette.assign(300, 0x808080);
    return bitmap.bytes();
}

// Copies kRle8 and swaps in new RLE data while keeping its 4 x 2 size and two-colour palette, so
// each case differs from a good RLE8 bitmap only in its pixels.
TestBitmap rle8(const std::string& data)
{
    TestBitmap bitmap = kRle8;
    bitmap.pixels = data;
    return bitmap;
}

TEST(BitmapCheck, AcceptsEveryKindOfBitmapAndSaysWhatItHolds)
{
    // The negative height stores the top row first. The check must report a height of 2 with
    // topDown set. Each 3-byte row ends with one 0xFF padding byte, which is not a palette index
    // and must be ignored.
    TestBitmap topDown8{.width = 3, .height = -2, .bits = 8, .palette = {0x000000, 0xFFFFFF}};
    topDown8.pixels = std::string("\x00\x01\x00\xFF\x01\x01\x01\xFF", 8);
    const struct {
        const char* name;
        std::string bytes;
        int width, height;
        bool topDown;
        int bits;
        BitmapCompression compression;
        int colours;
        std::size_t offset;
    } cases[] = {
        {"24 bits", kRgb24.bytes(), 3, 2, false, 24, BitmapCompression::Rgb, 0, 54},
        {"8 bits top row first, junk in the padding", topDown8.bytes(), 3, 2, true, 8, BitmapCompression::Rgb,
         2, 62},
        {"4 bits, a short palette", kPal4Short.bytes(), 3, 1, false, 4, BitmapCompression::Rgb, 3, 66},
        {"RLE8", kRle8.bytes(), 4, 2, false, 8, BitmapCompression::Rle8, 2, 62},
        {"RLE4", kRle4.bytes(), 5, 1, false, 4, BitmapCompression::Rle4, 2, 62},
        {"16-bit bit fields", kBitFields16.bytes(), 2, 1, false, 16, BitmapCompression::BitFields, 0, 66},
        {"32-bit bit fields", kBitFields32.bytes(), 2, 1, false, 32, BitmapCompression::BitFields, 0, 66},
        {"OS/2 1.x", os2Bitmap(), 9, 2, false, 1, BitmapCompression::Rgb, 2, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapInfo info;
        // ASSERT, not EXPECT, so a refused case ends the test before its fields are compared with
        // whatever the failed check left in info.
        ASSERT_EQ(testkit::failureOf(checkBitmap(c.bytes, info)), std::nullopt);
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        EXPECT_EQ(info.topDown, c.topDown);
        EXPECT_EQ(info.bitsPerPixel, c.bits);
        EXPECT_EQ(info.compression, c.compression);
        EXPECT_EQ(info.paletteColours, c.colours);
        EXPECT_EQ(info.pixelOffset, c.offset);
    }
    // The table has no room for the resolution or the header size, so they are checked here on one
    // bitmap.
    BitmapInfo info;
    ASSERT_EQ(testkit::failureOf(checkBitmap(kRgb24.bytes(), info)), std::nullopt);
    EXPECT_EQ(info.xPixelsPerMetre, 11811);
    EXPECT_EQ(info.headerSize, 40);
}

TEST(BitmapCheck, RefusesBrokenHeadersWithTheReason)
{
    const std::string rgb = kRgb24.bytes(); // 78 bytes
    const std::string fields16 = kBitFields16.bytes();
    // The expected texts show the arithmetic the check must do. 14 header bytes plus the 4-byte
    // header size give 18. A pixel data size of 1000 after offset 54 needs 1054. At 20000 x 20000
    // pixels of 3 bytes the picture is about 1.2e9 bytes, more than 1024 MB. A height of
    // 0x80000000 is the most negative 32-bit value, and its size is reported as 2147483648.
    const struct {
        const char* name;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"nothing", "", "the file is empty"},
        {"another format", "\x89PNG\r\n\x1a\n", "not a Windows bitmap (it does not start with \"BM\")"},
        {"a lone B", "B", "not a Windows bitmap (it does not start with \"BM\")"},
        {"cut in the file header", rgb.substr(0, 10), "the file is cut short: it needs 18 bytes and has 10"},
        {"cut in the info header", rgb.substr(0, 30), "the file is cut short: it needs 54 bytes and has 30"},
        {"unknown header", withField32(rgb, 14, 66), "unknown bitmap header size 66"},
        {"a header Qt cannot read", withField32(rgb, 14, 52),
         "bitmaps with a 52-byte header are not supported"},
        {"larger than the file says", withField32(rgb, 2, 79),
         "the file is cut short: it needs 79 bytes and has 78"},
        {"no width", withField32(rgb, 18, 0), "the width 0 is not a positive number of pixels"},
        {"negative width", withField32(rgb, 18, static_cast<std::uint32_t>(-3)),
         "the width -3 is not a positive number of pixels"},
        {"no height", withField32(rgb, 22, 0), "the height is 0 pixels"},
        {"too wide", withField32(rgb, 18, 30001),
         "the picture of 30001 x 2 pixels is larger than 30000 pixels a side"},
        {"too tall, top row first", withField32(rgb, 22, static_cast<std::uint32_t>(-30001)),
         "the picture of 3 x 30001 pixels is larger than 30000 pixels a side"},
        {"the most negative height", withField32(rgb, 22, 0x80000000u),
         "the picture of 3 x 2147483648 pixels is larger than 30000 pixels a side"},
        {"too many pixels", withField32(withField32(rgb, 18, 20000), 22, 20000),
         "the picture of 20000 x 20000 pixels needs more than 1024 MB"},
        {"two planes", withField16(rgb, 26, 2), "the bitmap has 2 colour planes instead of 1"},
        {"2 bits per pixel", withField16(rgb, 28, 2), "unsupported colour depth of 2 bits per pixel"},
        {"JPEG inside", withField32(rgb, 30, 4), "unsupported compression: a JPEG picture inside the bitmap"},
        {"unknown compression", withField32(rgb, 30, 7), "unsupported compression: type 7"},
        {"OS/2 Huffman", withField32(withField32(rgb, 14, 64), 30, 3),
         "unsupported compression: OS/2 Huffman"},
        {"RLE8 of 24 bits", withField32(rgb, 30, 1), "RLE8 compression does not go with 24 bits per pixel"},
        {"bit fields of 24 bits", withField32(rgb, 30, 3),
         "bit fields compression does not go with 24 bits per pixel"},
        {"RLE top row first", withField32(kRle8.bytes(), 22, static_cast<std::uint32_t>(-2)),
         "an RLE-compressed bitmap cannot be stored top row first"},
        {"negative resolution", withField32(rgb, 38, static_cast<std::uint32_t>(-1)),
         "the resolution of -1 pixels per metre is not believable"},
        {"absurd resolution", withField32(rgb, 42, 30000000),
         "the resolution of 30000000 pixels per metre is not believable"},
        {"masks cut short", cutTo(fields16, 60), "the file is cut short: it needs 66 bytes and has 60"},
        {"an empty mask", withField32(fields16, 62, 0), "the blue colour mask is empty"},
        {"a mask in pieces", withField32(fields16, 54, 0xA800),
         "the red colour mask 0xA800 is not one run of bits"},
        {"a 10-bit mask", withField32(kBitFields32.bytes(), 54, 0x3FF00000),
         "the red colour mask 0x3FF00000 is wider than 8 bits"},
        {"a mask outside the pixel", withField32(fields16, 54, 0xF80000),
         "the red colour mask 0xF80000 lies outside a pixel of 16 bits"},
        {"overlapping masks", withField32(fields16, 58, 0x0FE0),
         "the green colour mask 0xFE0 overlaps another"},
        {"a palette implied but missing", withField32(kRle8.bytes(), 46, 0),
         "the palette of 256 colours does not fit before the pixel data"},
        {"a palette larger than the file", withField32(kRle8.bytes(), 46, 0xFFFFFFFF),
         "the palette of 4294967295 colours does not fit before the pixel data"},
        {"a palette longer than 8 bits can index", palette300(),
         "the palette of 300 colours is longer than the 256 that 8 bits per pixel can use"},
        {"pixels past the end", withField32(rgb, 10, 78),
         "the pixel data would start at byte 78, past the end of the file"},
        {"a pixel data size past the end", withField32(rgb, 34, 1000),
         "the file is cut short: it needs 1054 bytes and has 78"},
        {"the last row a byte short", cutTo(rgb, 77), "the file is cut short: it needs 78 bytes and has 77"},
    };
    // SCOPED_TRACE names the case in any failure, since the loop is the only place an expectation
    // runs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check(c.bytes), c.reason);
    }
}

TEST(BitmapCheck, RefusesPixelsOutsideThePaletteOrThePicture)
{
    TestBitmap index8{.width = 3, .height = 2, .bits = 8, .palette = {0x000000, 0xFFFFFF}};
    // Rows are stored bottom first, so the colour 2 in the third byte of the second stored row is
    // reported as pixel (2, 0). The y coordinate counts from the top row.
    index8.pixels = std::string("\x00\x01\x00\x00\x00\x00\x02\x00", 8); // bottom row, then top row
    TestBitmap index4 = kPal4Short;
    // The first byte holds the pixels 0 and 1 and the next holds 3. Colour 3 of a palette of three
    // is one past the end.
    index4.pixels = std::string("\x01\x30\x00\x00", 4);
    TestBitmap rle4 = kRle4;
    // A run of two pixels alternates the two nibbles 1 and 2. The second pixel, at x = 1, takes
    // colour 2. The run is followed by the end-of-bitmap mark 0 1.
    rle4.pixels = std::string("\x02\x12\x00\x01", 4);
    const struct {
        const char* name;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"8 bits", index8.bytes(), "pixel (2, 0) uses colour 2 of a palette of 2"},
        {"4 bits", index4.bytes(), "pixel (2, 0) uses colour 3 of a palette of 3"},
        {"an RLE8 run", rle8(std::string("\x04\x02\x00\x01", 4)).bytes(),
         "pixel (0, 1) uses colour 2 of a palette of 2"},
        {"an RLE8 literal", rle8(std::string("\x00\x03\x00\x01\x05\x00\x00\x01", 8)).bytes(),
         "pixel (2, 1) uses colour 5 of a palette of 2"},
        {"an RLE4 run's second colour", rle4.bytes(), "pixel (1, 0) uses colour 2 of a palette of 2"},
        {"past the right edge", rle8(std::string("\x05\x01\x00\x01", 4)).bytes(),
         "the RLE data draws past the right edge of row 1"},
        {"a literal past the right edge",
         rle8(std::string("\x02\x01\x00\x03\x00\x01\x00\x00\x00\x01", 10)).bytes(),
         "the RLE data draws past the right edge of row 1"},
        {"above the top", rle8(std::string("\x00\x00\x00\x00\x01\x01\x00\x01", 8)).bytes(),
         "the RLE data draws above the top of the picture"},
        {"a move to the right of the picture", rle8(std::string("\x00\x02\x05\x00\x00\x01", 6)).bytes(),
         "the RLE data moves outside the picture"},
        {"a move above the picture", rle8(std::string("\x00\x02\x00\x03\x00\x01", 6)).bytes(),
         "the RLE data moves outside the picture"},
        {"no end-of-bitmap mark", rle8(std::string("\x04\x01\x00\x00", 4)).bytes(),
         "the RLE data ends without its end-of-bitmap mark"},
        {"a literal cut short", rle8(std::string("\x00\x03\x00\x01", 4)).bytes(),
         "the RLE data ends without its end-of-bitmap mark"},
        {"a move cut short", rle8(std::string("\x00\x02\x01", 3)).bytes(),
         "the RLE data ends without its end-of-bitmap mark"},
    };
    // Each case is a bitmap whose header is sound, so the refusal must come from reading the
    // pixels.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check(c.bytes), c.reason);
    }
    // What stays inside: the unused second colour of a run of one pixel, a move to the
    // very edge, and an end of line after the top row.
    TestBitmap oneOfTwo = kRle4;
    // A run of one pixel draws only the first nibble, 1. The 0xF in the second nibble is never
    // drawn and must not be refused.
    oneOfTwo.pixels = std::string("\x01\x1F\x00\x01", 4);
    EXPECT_EQ(check(oneOfTwo.bytes()), std::nullopt);
    // A run of four fills the bottom row and 0 0 ends the line. The move 0 2 4 0 goes right by 4
    // to x = 4, the width, without drawing. Then another end of line and the end mark 0 1 follow,
    // and the bitmap is accepted.
    EXPECT_EQ(check(rle8(std::string("\x04\x01\x00\x00\x00\x02\x04\x00\x00\x00\x00\x01", 12)).bytes()),
              std::nullopt);
}

// Read from the file a block of rows at a time, the palette indexes are judged as whole.
TEST(BitmapCheck, IndexesReadInBlocksAreJudgedAsWhole)
{
    // Each 8-bit row of 4000 pixels is 4000 bytes, so 200 rows make a file far longer than the
    // head.
    TestBitmap tall{.width = 4000, .height = 200, .bits = 8, .palette = {0x000000, 0xFFFFFF}};
    // The value -1 places no bad pixel. The others put one in the bottom row, in the top row, in
    // two neighbouring rows, and in between.
    for (const int badRow : {-1, 0, 64, 65, 150, 199}) {
        SCOPED_TRACE(badRow);
        // Every pixel is colour 1 of a two-colour palette, which is valid. Byte 7 of the chosen
        // row is then set to 2, one past the palette.
        tall.pixels = std::string(tall.rowBytes() * 200, '\x01');
        if (badRow >= 0) {
            tall.pixels[static_cast<std::size_t>(badRow) * tall.rowBytes() + 7] = '\x02';
        }
        const std::string bytes = tall.bytes();
        BitmapInfo info;
        // The head check sees only the first kBitmapHeadBytes but is told the whole size. It must
        // accept, since a bad index lies in the pixels, not in the header.
        ASSERT_EQ(testkit::failureOf(checkBitmapHead(bytes.substr(0, kBitmapHeadBytes), bytes.size(), info)),
                  std::nullopt);
        ScanBytesInMemory file(bytes);
        // Reading the indexes from the file object must give the same verdict, reason included, as
        // the check of the whole bytes at once.
        EXPECT_EQ(testkit::failureOf(checkBitmapIndexes(file, info)), check(bytes));
        // This line makes the comparison above meaningful: the whole check must refuse exactly
        // when a bad pixel was placed.
        EXPECT_EQ(check(bytes).has_value(), badRow >= 0);
    }
}

TEST(BitmapCheck, RefusesEveryBitmapCutShortEvenWhenItsHeaderAgrees)
{
    const std::pair<const char*, std::string> bitmaps[] = {
        {"24 bits", kRgb24.bytes()}, {"4 bits", kPal4Short.bytes()},       {"RLE8", kRle8.bytes()},
        {"RLE4", kRle4.bytes()},     {"bit fields", kBitFields16.bytes()}, {"OS/2 1.x", os2Bitmap()},
    };
    for (const auto& [name, bytes] : bitmaps) {
        // The whole file must pass first, so that every refusal in the loop comes from the cut
        // alone.
        ASSERT_EQ(check(bytes), std::nullopt) << name;
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            SCOPED_TRACE(std::string(name) + " cut to " + std::to_string(length) + " bytes");
            // The plain cut leaves the header still claiming the full length. The cutTo version
            // makes the header agree, so the shortage must be found from the other fields.
            EXPECT_NE(check(bytes.substr(0, length)), std::nullopt);
            EXPECT_NE(check(cutTo(bytes, length)), std::nullopt);
        }
    }
}

// The fields that the loader relies on, side by side.
std::string describe(const BitmapInfo& i)
{
    // All the fields go into one string, so a single EXPECT_EQ shows every field where the head
    // and the whole check disagree.
    return std::to_string(i.width) + "x" + std::to_string(i.height) + (i.topDown ? " top-down " : " ") +
           std::to_string(i.bitsPerPixel) + " bits, compression " +
           std::to_string(static_cast<int>(i.compression)) + ", header " + std::to_string(i.headerSize) +
           ", palette " + std::to_string(i.paletteColours) + ", density " +
           std::to_string(i.xPixelsPerMetre) + "/" + std::to_string(i.yPixelsPerMetre) + ", pixels at " +
           std::to_string(i.pixelOffset);
}

TEST(BitmapCheck, TheHeadAloneGivesTheWholeVerdictWhereNoPixelNeedsALook)
{
    // Files longer than the head, and the small ones above, whole and cut anywhere.
    const std::pair<const char*, std::string> bitmaps[] = {
        {"24 bits, 61 x 5", TestBitmap{.width = 61, .height = 5, .bits = 24}.bytes()},
        {"32 bits, top row first", TestBitmap{.width = 40, .height = -3, .bits = 32}.bytes()},
        {"24 bits, small", kRgb24.bytes()},
        {"32-bit bit fields", kBitFields32.bytes()},
        {"16-bit bit fields", kBitFields16.bytes()},
        {"4 bits", kPal4Short.bytes()},
        {"RLE8", kRle8.bytes()},
        {"OS/2 1.x", os2Bitmap()},
    };
    // Counts the files whose head alone gave the final verdict. It is checked against a fixed
    // number at the end, so a change in which bitmaps qualify shows up.
    int wholeChecks = 0;
    for (const auto& [name, bytes] : bitmaps) {
        // Here `<=` includes the uncut file, unlike the cut-short test above.
        for (std::size_t length = 0; length <= bytes.size(); ++length) {
            for (const std::string& file : {bytes.substr(0, length), cutTo(bytes, length)}) {
                SCOPED_TRACE(std::string(name) + " cut to " + std::to_string(length) + " bytes");
                BitmapInfo fromHead;
                const auto headVerdict = testkit::failureOf(checkBitmapHead(
                    std::string_view(file).substr(0, kBitmapHeadBytes), file.size(), fromHead));
                BitmapInfo fromWhole;
                const auto wholeVerdict = testkit::failureOf(checkBitmap(file, fromWhole));
                // A refusal from the head must be the same refusal, word for word, as from the
                // whole file.
                if (headVerdict) {
                    EXPECT_EQ(headVerdict, wholeVerdict);
                    continue;
                }
                // Where the head claims its verdict is final, the whole file must indeed pass.
                if (bitmapHeadIsWholeCheck(fromHead)) {
                    ++wholeChecks;
                    EXPECT_EQ(wholeVerdict, std::nullopt);
                }
                // Where the whole file passes, the head must have read every field the same way.
                if (!wholeVerdict) {
                    EXPECT_EQ(describe(fromHead), describe(fromWhole));
                }
            }
        }
    }
    // Five bitmaps need no pixel look: the two larger ones, the small 24-bit one and both
    // bit-field ones. Each counts twice because at full length the plain cut and the cutTo form
    // give the same file, which makes 10.
    EXPECT_EQ(wholeChecks, 10); // the whole files of 24, 32 and 16 bits, twice each
}

} // namespace
} // namespace quillrow
