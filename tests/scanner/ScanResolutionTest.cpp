// The resolution that a scan's file states in its own fields, and when it is trusted.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "scanner/ScanResolution.h"
#include "scanner/TestBitmap.h"

namespace quillrow {
namespace {

using namespace std::string_literals;
using testkit::put32;

std::string big16(std::uint32_t v)
{
    // Keeps the low 16 bits, high byte first; the char casts drop the higher bits, so 0x1234 gives
    // the bytes 0x12, 0x34.
    return {static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string big32(std::uint32_t v)
{
    // High half first, then low half: 0x00005C46 becomes 00 00 5C 46.
    return big16(v >> 16) + big16(v & 0xFFFF);
}

std::string little16(std::uint32_t v)
{
    // Low byte first: 0x1234 gives 0x34, 0x12.
    return {static_cast<char>(v), static_cast<char>(v >> 8)};
}

std::string little32(std::uint32_t v)
{
    // Low half first, each half low byte first, so 0x00005C46 becomes 46 5C 00 00.
    return little16(v & 0xFFFF) + little16(v >> 16);
}

std::optional<int> resolutionOf(const std::string& bytes)
{
    // Wraps the bytes as an in-memory file so that every case goes through the same
    // scanResolutionOf entry as a real file.
    ScanBytesInMemory file(bytes);
    return scanResolutionOf(file);
}

std::string bitmap(std::uint32_t xPerMetre, std::uint32_t yPerMetre)
{
    // Offsets 38 and 42 are the horizontal and vertical pixels-per-metre fields of a bitmap's info
    // header, which sits after the 14-byte file header.
    std::string bytes = testkit::TestBitmap{}.bytes();
    put32(bytes, 38, xPerMetre);
    put32(bytes, 42, yPerMetre);
    return bytes;
}

std::string pngChunk(const std::string& type, const std::string& data)
{
    // The length counts the data only, not the type or the trailing four bytes, as PNG lays a
    // chunk out; those four bytes are fixed text where a chunk's checksum goes.
    return big32(static_cast<std::uint32_t>(data.size())) + type + data + "CRC!";
}

std::string pHYs(std::uint32_t x, std::uint32_t y, char unit)
{
    // Nine data bytes: x and y per unit, then the unit byte; the cases use 1 for per metre and 0
    // for an aspect ratio only.
    return pngChunk("pHYs", big32(x) + big32(y) + std::string(1, unit));
}

// A PNG file with the given chunks before its pixel data and after it.
std::string png(const std::string& before, const std::string& after = "")
{
    // The signature, a header for a 3 by 2 image, then `before`, the pixel data, `after` and the
    // end chunk; a pHYs placed in `after` lands past the pixel data, where the cases expect it to
    // be ignored.
    return "\x89PNG\r\n\x1a\n"s + pngChunk("IHDR", big32(3) + big32(2) + "\x08\x02\0\0\0"s) + before +
           pngChunk("IDAT", "pixels") + after + pngChunk("IEND", "");
}

std::string jpegSegment(unsigned marker, const std::string& data)
{
    // The length field counts its own two bytes plus the data, so a 14-byte JFIF body gets a
    // length of 16.
    return "\xff"s + static_cast<char>(marker) + big16(static_cast<std::uint32_t>(data.size() + 2)) + data;
}

// A JPEG file with the given segments before its frame and scan.
std::string jpeg(const std::string& segments)
{
    // The caller's segments come straight after the start marker, so any density they hold
    // precedes the frame; the EXIF-after-the-scan case instead appends a segment after the end
    // marker.
    return "\xff\xd8"s + segments + "\xff\xc0\x00\x0b\x08\x00\x10\x00\x20\x01\x01\x11\x00"s +
           "\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00"s + "\x12\x34"s + "\xff\xd9"s;
}

std::string jfif(char units, std::uint32_t x, std::uint32_t y)
{
    // Body: identifier with its zero byte, two version bytes, the unit (0 aspect only, 1 per inch,
    // 2 per cm), 16-bit x and y densities, and a zero-size thumbnail.
    return jpegSegment(0xE0, "JFIF\0\x01\x02"s + units + big16(x) + big16(y) + "\0\0"s);
}

// One TIFF rational: the resolution is numerator / divisor, so {1200, 2} states 600; a divisor of
// 0 is tested as unreadable.
struct Fraction {
    std::uint32_t numerator;
    std::uint32_t divisor;
};

// A TIFF structure whose first directory holds XResolution, YResolution and, when given,
// ResolutionUnit; the fractions follow the directory.
std::string resolutionTiff(bool bigEndian, Fraction x, Fraction y, std::optional<std::uint32_t> unit,
                           std::uint32_t nextDirectory = 0)
{
    const auto u16 = [&](std::uint32_t v) { return bigEndian ? big16(v) : little16(v); };
    const auto u32 = [&](std::uint32_t v) { return bigEndian ? big32(v) : little32(v); };
    const std::uint32_t entries = unit ? 3 : 2;
    // The fractions start after the 8-byte header, the 2-byte entry count, 12 bytes per entry and
    // the 4-byte next-directory offset: 50 with a unit entry, 38 without.
    const std::uint32_t data = 8 + 2 + 12 * entries + 4;
    // Byte-order mark, the number 42, then offset 8 for the first directory, which follows the
    // header directly.
    std::string bytes = (bigEndian ? "MM"s : "II"s) + u16(42) + u32(8) + u16(entries);
    // Tag 282 with type 5 (rational), count 1, pointing at the X fraction; tag 283 below points 8
    // bytes further, at the Y fraction.
    bytes += u16(282) + u16(5) + u32(1) + u32(data);
    bytes += u16(283) + u16(5) + u32(1) + u32(data + 8);
    if (unit) {
        // Tag 296, a short held inside the entry's 4-byte value field and padded with a zero
        // short; 1, 2 and 3 mean none, inch and centimetre.
        bytes += u16(296) + u16(3) + u32(1) + u16(*unit) + u16(0);
    }
    // 0 ends the directory chain; 8 makes the directory its own successor, which a reader must not
    // loop on.
    bytes += u32(nextDirectory);
    return bytes + u32(x.numerator) + u32(x.divisor) + u32(y.numerator) + u32(y.divisor);
}

std::string exif(const std::string& tiff)
{
    // APP1 body: "Exif" and two zero bytes, then the TIFF, whose offsets count from its own first
    // byte.
    return jpegSegment(0xE1, "Exif\0\0"s + tiff);
}

// The little-endian TIFF at 600 dpi with four bytes at `at` replaced.
std::string damagedTiff(std::size_t at, std::uint32_t value)
{
    std::string bytes = resolutionTiff(false, {600, 1}, {600, 1}, 2);
    // By the layout above, offset 4 is the first directory's offset, 8 is the entry count with the
    // first tag's two bytes, and 18 is the XResolution entry's offset to its fraction (entry at
    // 10: tag, type, count, then offset).
    put32(bytes, at, value);
    return bytes;
}

// Shared by several cases: little-endian, 600/1 on both axes, unit 2 (per inch).
const std::string kTiff600 = resolutionTiff(false, {600, 1}, {600, 1}, 2);

// A labelled input and the resolution expected from it; no value means the file states none that
// is trusted.
struct Case {
    const char* what;
    std::string bytes;
    std::optional<int> dpi;
};

const std::vector<Case>& cases()
{
    // Built once on first use and shared by both table tests. The cases show the rules: per-metre
    // densities times 0.0254 are rounded (23622 gives 599.9988, so 600), per-cm ones times 2.54
    // (100 gives 254); 100 to 4800 dpi is trusted; and the two axes must agree after rounding.
    static const std::vector<Case> table = {
        // Windows bitmaps: pixels per metre.
        {"bitmap 23622 per metre is 599.9988 dpi", bitmap(23622, 23622), 600},
        {"bitmap 300 dpi", bitmap(11811, 11811), 300},
        {"bitmap 100 dpi, the lowest trusted", bitmap(3937, 3937), 100},
        {"bitmap 4800 dpi, the highest trusted", bitmap(188976, 188976), 4800},
        {"bitmap 99 dpi", bitmap(3898, 3898), std::nullopt},
        {"bitmap 5000 dpi", bitmap(196850, 196850), std::nullopt},
        {"bitmap 72 dpi (a camera's)", bitmap(2835, 2835), std::nullopt},
        {"bitmap 96 dpi (a screen's)", bitmap(3780, 3780), std::nullopt},
        {"bitmap 600 across, 300 down", bitmap(23622, 11811), std::nullopt},
        {"bitmap without a density", bitmap(0, 0), std::nullopt},
        {"bitmap with a negative density", bitmap(0xFFFFA3BA, 0xFFFFA3BA), std::nullopt},
        // PNG: pHYs before the pixel data, in metres.
        {"PNG pHYs 600 dpi", png(pHYs(23622, 23622, 1)), 600},
        {"PNG pHYs that round to the same dpi", png(pHYs(23622, 23623, 1)), 600},
        {"PNG pHYs after other chunks", png(pngChunk("tEXt", "Title\0target"s) + pHYs(11811, 11811, 1)), 300},
        {"PNG pHYs of an aspect only", png(pHYs(23622, 23622, 0)), std::nullopt},
        {"PNG pHYs 72 dpi", png(pHYs(2835, 2835, 1)), std::nullopt},
        {"PNG pHYs unequal", png(pHYs(23622, 47244, 1)), std::nullopt},
        {"PNG without pHYs", png(""), std::nullopt},
        {"PNG pHYs after the pixel data", png("", pHYs(23622, 23622, 1)), std::nullopt},
        {"PNG pHYs one byte short", png(pngChunk("pHYs", big32(23622) + big32(23622))), std::nullopt},
        // JPEG: JFIF density.
        {"JFIF 600 per inch", jpeg(jfif(1, 600, 600)), 600},
        {"JFIF 236 per cm stands for 600 dpi", jpeg(jfif(2, 236, 236)), 600},
        {"JFIF 118 per cm stands for 300 dpi", jpeg(jfif(2, 118, 118)), 300},
        {"JFIF 100 per cm is 254 dpi", jpeg(jfif(2, 100, 100)), 254},
        {"JFIF an aspect only", jpeg(jfif(0, 1, 1)), std::nullopt},
        {"JFIF 72 per inch", jpeg(jfif(1, 72, 72)), std::nullopt},
        {"JFIF unequal", jpeg(jfif(1, 600, 1200)), std::nullopt},
        {"JFIF of an unknown unit", jpeg(jfif(3, 600, 600)), std::nullopt},
        {"JPEG without density", jpeg(""), std::nullopt},
        // JPEG: EXIF, a TIFF structure in either byte order.
        {"EXIF little-endian 600 per inch", jpeg(exif(kTiff600)), 600},
        {"EXIF big-endian 600 per inch", jpeg(exif(resolutionTiff(true, {600, 1}, {600, 1}, 2))), 600},
        {"EXIF without a unit is per inch", jpeg(exif(resolutionTiff(true, {1200, 2}, {1200, 2}, {}))), 600},
        {"EXIF per cm", jpeg(exif(resolutionTiff(false, {236, 1}, {236, 1}, 3))), 600},
        {"EXIF of no unit", jpeg(exif(resolutionTiff(false, {600, 1}, {600, 1}, 1))), std::nullopt},
        {"EXIF 72 per inch", jpeg(exif(resolutionTiff(true, {72, 1}, {72, 1}, 2))), std::nullopt},
        {"EXIF with a divisor of 0", jpeg(exif(resolutionTiff(false, {600, 0}, {600, 1}, 2))), std::nullopt},
        {"JFIF of an aspect and EXIF 600", jpeg(jfif(0, 1, 1) + exif(kTiff600)), 600},
        {"JFIF 72 and EXIF 600", jpeg(jfif(1, 72, 72) + exif(kTiff600)), 600},
        {"JFIF 300 and EXIF 600 disagree", jpeg(jfif(1, 300, 300) + exif(kTiff600)), std::nullopt},
        {"EXIF after the scan", jpeg("") + exif(kTiff600), std::nullopt},
        // TIFF.
        {"TIFF little-endian 600 per inch", kTiff600, 600},
        {"TIFF big-endian 300 per inch", resolutionTiff(true, {300, 1}, {300, 1}, 2), 300},
        {"TIFF 600 across, 300 down", resolutionTiff(false, {600, 1}, {300, 1}, 2), std::nullopt},
        {"TIFF whose next directory is itself", resolutionTiff(false, {600, 1}, {600, 1}, 2, 8), 600},
        {"TIFF whose directory lies past the end", damagedTiff(4, 0xFFFFFFF0), std::nullopt},
        {"TIFF whose fraction lies past the end", damagedTiff(18, 0xFFFFFF00), std::nullopt},
        {"TIFF of 65535 entries, cut", damagedTiff(8, 0x0000FFFF), std::nullopt},
        // Neither.
        {"GIF", "GIF89a\x03\0\x02\0"s, std::nullopt},
        {"empty", "", std::nullopt},
    };
    return table;
}

TEST(ScanResolution, IsReadFromTheFilesOwnFields)
{
    for (const Case& c : cases()) {
        // The label is streamed so a failing case names itself.
        EXPECT_EQ(resolutionOf(c.bytes), c.dpi) << c.what;
    }
}

// Whatever the point where a file is cut, the answer is the whole file's or none, and
// the reading stays inside the bytes.
TEST(ScanResolution, ACutFileGivesTheSameResolutionOrNone)
{
    for (const Case& c : cases()) {
        // Every strict prefix, from the empty string up to one byte short of the whole.
        for (std::size_t length = 0; length < c.bytes.size(); ++length) {
            // A copy of its own, so that a read past the end shows under the sanitizers.
            const std::string cut = c.bytes.substr(0, length);
            const std::optional<int> dpi = resolutionOf(cut);
            // A prefix may fail to yield a resolution, but any value it does yield must be the
            // whole file's: the EXIF-after-the-scan case, which expects none, fails if a prefix
            // gives 600.
            if (dpi) {
                EXPECT_EQ(dpi, c.dpi) << c.what << ", cut at " << length;
            }
        }
    }
    // Cut inside the field itself: nothing.
    const std::string file = png(pHYs(23622, 23622, 1));
    // find gives the start of the chunk type; 8 more bytes keep the type and the x density but not
    // y or the unit byte.
    EXPECT_EQ(resolutionOf(file.substr(0, file.find("pHYs") + 8)), std::nullopt);
    // Drops the last 4 bytes, the Y fraction's divisor.
    EXPECT_EQ(resolutionOf(kTiff600.substr(0, kTiff600.size() - 4)), std::nullopt);
}

// A file made up as it is read: a head, then one piece over and over, as large as asked.
// Counts the bytes read.
class EndlessFile : public ScanBytes {
public:
    EndlessFile(std::string head, std::string piece, std::uint64_t size)
        : head_(std::move(head)), piece_(std::move(piece)), size_(size)
    {}
    std::uint64_t size() const override { return size_; }
    long long readAt(char* into, std::size_t count, std::uint64_t offset, std::string&) override
    {
        // Zero at or past the end, otherwise as much of `count` as remains before size_.
        const std::uint64_t n = offset >= size_ ? 0 : std::min<std::uint64_t>(count, size_ - offset);
        for (std::uint64_t i = 0; i < n;) {
            const std::uint64_t at = offset + i;
            // Offsets below the head's length come from the head; later ones wrap through the
            // piece, so with a 33-byte head and a 12-byte piece, offset 40 reads piece byte (40 -
            // 33) % 12 = 7, and the run stops at the piece's end.
            const std::string& from = at < head_.size() ? head_ : piece_;
            const std::uint64_t within = at < head_.size() ? at : (at - head_.size()) % piece_.size();
            const std::uint64_t run = std::min<std::uint64_t>(n - i, from.size() - within);
            std::memcpy(into + i, from.data() + within, run);
            i += run;
        }
        // Counts the bytes handed out, not those asked for, so a read past the end adds nothing.
        bytesRead += n;
        // The error text is never set; a short count is how the end shows.
        return static_cast<long long>(n);
    }
    std::uint64_t bytesRead = 0;

private:
    std::string head_;
    std::string piece_;
    std::uint64_t size_;
};

TEST(ScanResolution, AHeadWithoutEndIsReadOnlySoFar)
{
    // A 1 GiB file, far beyond what a bounded reader should touch.
    constexpr std::uint64_t kGigabyte = std::uint64_t{1} << 30;
    // 8 signature bytes plus the 25-byte header chunk (4 length, 4 type, 13 data, 4 check) make
    // 33.
    const std::string pngHead = png("").substr(0, 33); // the signature and the header chunk
    const struct {
        const char* what;
        std::string head;
        std::string piece;
    } files[] = {
        {"PNG of empty text chunks", pngHead, pngChunk("tEXt", "")},
        {"PNG of text chunks too long to look at", pngHead, pngChunk("tEXt", std::string(kHeadChunkBytes + 1, 'x'))},
        {"JPEG of empty application segments", "\xff\xd8"s, jpegSegment(0xE5, "")},
        {"JPEG of JFIF segments at 72 dpi", "\xff\xd8"s, jfif(1, 72, 72)},
    };
    for (const auto& f : files) {
        EndlessFile file(f.head, f.piece, kGigabyte);
        EXPECT_EQ(scanResolutionOf(file), std::nullopt) << f.what;
        // The upper bound proves the walk stops; the lower one proves it walked a real distance
        // before giving up rather than quitting at once.
        EXPECT_LE(file.bytesRead, kHeadWalkBytes + 4 * kCheckBlockBytes) << f.what;
        EXPECT_GT(file.bytesRead, kHeadWalkBytes / 2) << f.what; // it did look for one
    }
}

TEST(ScanResolution, IsReadFromAFileByName)
{
    // The folder doubles as an input: a path that opens as no readable file must give no
    // resolution.
    const std::string dir = ::testing::TempDir();
    const std::string path = dir + "/scan-resolution-600.png";
    const std::string bytes = png(pHYs(23622, 23622, 1));
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
    std::fclose(out);
    EXPECT_EQ(readScanResolution(path), 600);
    EXPECT_EQ(readScanResolution(dir + "/no-such-scan.png"), std::nullopt);
    EXPECT_EQ(readScanResolution(dir), std::nullopt); // a folder
    // Removes the written file so runs do not leave it behind.
    std::remove(path.c_str());
}

// The snapping case: a whole 236 per cm could be a rounding of anything from 235.5 to 236.5, which
// is 598.17 to 600.71 dpi, and that span holds 600; for 237 it is 600.71 to 603.25, so 602 stays.
// 39.37 per inch rounds to 39, below 100; 600 and 600.6 round to 600 and 601, so the axes
// disagree.
TEST(TrustedDpi, RoundsAndSnapsOnlyWhatAWholeNumberMayHaveRounded)
{
    const struct {
        StatedDensity density;
        std::optional<int> dpi;
    } cases[] = {
        {{599.5, 599.5, DensityUnit::Inch}, 600}, // halves to the even neighbour or up: both 600
        {{599.4, 599.4, DensityUnit::Inch}, 599},
        {{236, 236, DensityUnit::Centimetre}, 600},
        {{236.1, 236.1, DensityUnit::Centimetre}, 600}, // 599.69, rounded
        {{235.5, 235.5, DensityUnit::Centimetre}, 598},  // 598.17: not whole, not snapped
        {{237, 237, DensityUnit::Centimetre}, 602},      // 601.98: 600 lies outside its rounding
        {{23622, 23622, DensityUnit::Metre}, 600},
        {{39.37, 39.37, DensityUnit::Inch}, std::nullopt},
        {{600, 600.6, DensityUnit::Inch}, std::nullopt},
        {{-600, -600, DensityUnit::Inch}, std::nullopt},
        {{1e300, 1e300, DensityUnit::Inch}, std::nullopt},
    };
    for (const auto& c : cases) {
        // Prints both densities, since the cases carry no label.
        EXPECT_EQ(trustedDpi(c.density), c.dpi) << c.density.x << " " << c.density.y;
    }
}

} // namespace
} // namespace quillrow
