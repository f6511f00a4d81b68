// Opening a scan that is a PNG, JPEG or TIFF picture: decoded as Qt's reader decodes it,
// upright as a photo's orientation tag says, read as what it holds whatever its name says,
// and refused by name when it is cut short, damaged, too large or no file at all.

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include "scanner/qt/ScanLoader.h"
#include "support/PhotoJpeg.h"
#include "support/TempDir.h"

namespace quillrow {
namespace {

using testing::TempDir;
using testing::withOrientation;
using namespace std::string_literals;

bool qtReads(const char* format)
{
    return QImageReader::supportedImageFormats().contains(format);
}

// Qt's TIFF reader and writer come with a package of their own.
#define SKIP_WITHOUT_TIFF()                                                                                  \
    if (!qtReads("tiff")) {                                                                                  \
        GTEST_SKIP()                                                                                         \
            << "Qt's TIFF image plugin is not installed (Debian package qt6-image-formats-plugins)";         \
    }

// A picture whose every pixel differs from its neighbours.
QImage pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 11 % 256, (x * y) % 256));
        }
    }
    return image;
}

std::string encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, quality)) << format;
    return bytes.toStdString();
}

QImage qtDecoded(const std::string& bytes, const char* format)
{
    return QImage::fromData(QByteArray::fromStdString(bytes), format);
}

void expectRefused(const LoadedScan& scan, const std::string& path)
{
    EXPECT_TRUE(scan.image.isNull());
    const std::string prefix = "Cannot open " + path + ": ";
    EXPECT_EQ(scan.error.substr(0, prefix.size()), prefix) << scan.error;
    EXPECT_GT(scan.error.size(), prefix.size()) << scan.error;
}

struct Kind {
    const char* format; // Qt's name
    std::vector<const char*> names;
    bool lossless;
};

std::vector<Kind> kinds()
{
    std::vector<Kind> all = {{"png", {"a.png", "A.PNG"}, true},
                             {"jpeg", {"b.jpg", "B.JPG", "c.jpeg", "C.JPEG"}, false}};
    if (qtReads("tiff")) {
        all.push_back({"tiff", {"d.tif", "D.TIF", "e.tiff", "E.TIFF"}, true});
    }
    return all;
}

TEST(ScanPicture, EachKindLoadsAsQtsReaderDecodesIt)
{
    TempDir dir;
    const QImage picture = pattern(37, 23);
    for (const Kind& kind : kinds()) {
        const std::string bytes = encoded(picture, kind.format);
        for (const char* name : kind.names) {
            SCOPED_TRACE(name);
            const LoadedScan scan = loadScan(dir.write(name, bytes));
            ASSERT_EQ(scan.error, "");
            EXPECT_TRUE(scan.image == qtDecoded(bytes, kind.format));
            if (kind.lossless) {
                EXPECT_TRUE(scan.image.convertToFormat(QImage::Format_RGB32) == picture);
            } else {
                EXPECT_EQ(scan.image.size(), picture.size());
            }
        }
    }
}

TEST(ScanPicture, TiffLoadsWhenQtsPluginIsThere)
{
    SKIP_WITHOUT_TIFF();
    TempDir dir;
    const QImage picture = pattern(5, 3);
    const LoadedScan scan = loadScan(dir.write("t.tif", encoded(picture, "tiff")));
    ASSERT_EQ(scan.error, "");
    EXPECT_TRUE(scan.image.convertToFormat(QImage::Format_RGB32) == picture);
}

TEST(ScanPicture, PicturesCutShortAreRefusedByName)
{
    TempDir dir;
    const QImage picture = pattern(64, 48);
    for (const Kind& kind : kinds()) {
        const std::string bytes = encoded(picture, kind.format);
        std::vector<std::size_t> lengths = {bytes.size() - 1, bytes.size() - 2};
        for (std::size_t sixteenths = 0; sixteenths < 16; ++sixteenths) {
            lengths.push_back(bytes.size() * sixteenths / 16);
        }
        for (const std::size_t length : lengths) {
            const std::string path =
                dir.write(std::to_string(length) + "-" + kind.names.front(), bytes.substr(0, length));
            SCOPED_TRACE(path);
            expectRefused(loadScan(path), path);
        }
    }
}

// Any one byte changed anywhere: the picture loads (a changed pixel cannot be told) or is
// refused by name, and nothing else happens (the sanitizer build looks at the memory).
TEST(ScanPicture, AByteChangedAnywhereLoadsOrIsRefused)
{
    TempDir dir;
    for (const Kind& kind : kinds()) {
        const std::string bytes = encoded(pattern(24, 16), kind.format);
        const std::string path = dir.file(kind.names.front());
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            std::string damaged = bytes;
            damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
            dir.write(kind.names.front(), damaged);
            const LoadedScan scan = loadScan(path);
            if (scan.error.empty()) {
                EXPECT_FALSE(scan.image.isNull()) << kind.format << " byte " << at;
            } else {
                SCOPED_TRACE(std::string(kind.format) + " byte " + std::to_string(at));
                expectRefused(scan, path);
            }
        }
    }
}

bool isRed(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}
bool isBlue(QRgb p)
{
    return qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60;
}

TEST(ScanPicture, APhotoStandsUprightAsItsOrientationTagSays)
{
    // Stored 32 x 16: left half red, right half blue.
    QImage stored(32, 16, QImage::Format_RGB32);
    stored.fill(Qt::blue);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            stored.setPixel(x, y, qRgb(255, 0, 0));
        }
    }
    const std::string jpeg = encoded(stored, "jpeg", 100);
    const struct {
        int orientation;
        QSize upright;
        QPoint red; // a pixel well inside the red half once upright
        QPoint blue;
    } cases[] = {
        {1, {32, 16}, {4, 8}, {28, 8}},
        {3, {32, 16}, {28, 8}, {4, 8}}, // turned half round
        {6, {16, 32}, {8, 4}, {8, 28}}, // turned a quarter clockwise: the stored left is the top
        {8, {16, 32}, {8, 28}, {8, 4}}, // a quarter anticlockwise
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        const LoadedScan scan = loadScan(dir.write("photo.JPG", withOrientation(jpeg, c.orientation)));
        ASSERT_EQ(scan.error, "");
        EXPECT_EQ(scan.image.size(), c.upright);
        EXPECT_TRUE(isRed(scan.image.pixel(c.red))) << std::hex << scan.image.pixel(c.red);
        EXPECT_TRUE(isBlue(scan.image.pixel(c.blue))) << std::hex << scan.image.pixel(c.blue);
    }
}

TEST(ScanPicture, IsReadAsWhatItHoldsWhateverItsNameSays)
{
    TempDir dir;
    const QImage picture = pattern(9, 7);
    const std::string png = encoded(picture, "png");
    const std::string jpeg = encoded(picture, "jpeg");
    const std::string bmp = encoded(picture, "bmp");
    const struct {
        const char* name;
        std::string bytes;
        QImage expected; // null: refused
        std::string reason;
    } cases[] = {
        {"png.jpg", png, picture, ""},
        {"jpeg.PNG", jpeg, qtDecoded(jpeg, "jpeg"), ""},
        {"bmp.tif", bmp, picture, ""},
        // A bitmap by its content is checked as every bitmap is.
        {"bad-bmp.png", "BM" + std::string(40, '\0'), QImage(), "unknown bitmap header"},
        {"group.png", "From C:\\t\\a.qrw\r\n1.500,   3.400\r\n", QImage(),
         "not a PNG, JPEG, TIFF or Windows bitmap picture"},
        {"gif.jpeg", "GIF89a" + std::string(30, '\0'), QImage(),
         "not a PNG, JPEG, TIFF or Windows bitmap picture"},
        // A ".bmp" name is a bitmap's, as it always was.
        {"png.bmp", png, QImage(), "not a Windows bitmap (it does not start with \"BM\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write(c.name, c.bytes);
        const LoadedScan scan = loadScan(path);
        if (c.expected.isNull()) {
            expectRefused(scan, path);
            EXPECT_EQ(scan.error.substr(0, ("Cannot open " + path + ": " + c.reason).size()),
                      "Cannot open " + path + ": " + c.reason);
        } else {
            ASSERT_EQ(scan.error, "");
            EXPECT_TRUE(scan.image.convertToFormat(QImage::Format_RGB32) ==
                        c.expected.convertToFormat(QImage::Format_RGB32));
        }
    }
}

TEST(ScanPicture, RefusesWhatIsNoFileAtOnce)
{
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("pipe.png").c_str(), 0644), 0);
    std::filesystem::create_directory(dir.file("folder.jpg"));
    std::filesystem::create_symlink("/dev/zero", dir.file("zero.png"));
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {dir.file("pipe.png"), "not a regular file"},
        {dir.file("zero.png"), "not a regular file"},
        {dir.file("folder.jpg"), "Is a directory"},
        {dir.file("missing.TIFF"), "No such file or directory"},
        {dir.write("empty.tif", ""), "the file is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const LoadedScan scan = loadScan(c.path);
        EXPECT_EQ(scan.error, "Cannot open " + c.path + ": " + c.reason);
        EXPECT_TRUE(scan.image.isNull());
    }
}

std::uint32_t crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

std::string bigEndian32(std::uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

std::string pngChunk(const std::string& type, const std::string& data)
{
    return bigEndian32(static_cast<std::uint32_t>(data.size())) + type + data +
           bigEndian32(crc32(type + data));
}

// A PNG file whose header announces the size; its pixel data is a few bytes only.
std::string pngAnnouncing(std::uint32_t width, std::uint32_t height, char bitDepth, char colourType)
{
    const std::string header = bigEndian32(width) + bigEndian32(height) + bitDepth + colourType + "\0\0\0"s;
    return "\x89PNG\r\n\x1a\n"s + pngChunk("IHDR", header) + pngChunk("IDAT", "\x78\x9c\x03\0\0\0\0\x01"s) +
           pngChunk("IEND", "");
}

TEST(ScanPicture, APictureTooLargeToHoldIsRefusedBeforeItIsDecoded)
{
    TempDir dir;
    const struct {
        std::string bytes;
        std::string reason;
    } cases[] = {
        {pngAnnouncing(40000, 10, 8, 2),
         "the picture of 40000 x 10 pixels is larger than 30000 pixels a side"},
        {pngAnnouncing(20000, 20000, 8, 2), "the picture of 20000 x 20000 pixels needs more than 1024 MB"},
        // 16 bits a channel decode to 8 bytes a pixel: 1.2 GB, where 4 bytes would be enough room.
        {pngAnnouncing(16000, 10000, 16, 6), "the picture of 16000 x 10000 pixels needs more than 1024 MB"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.write("big.png", c.bytes);
        const LoadedScan scan = loadScan(path);
        EXPECT_EQ(scan.error, "Cannot open " + path + ": " + c.reason);
        EXPECT_TRUE(scan.image.isNull());
    }
}

// Qt refuses pictures over 128 MB by default, less than a 600-dpi letter-size scan needs.
TEST(ScanPicture, LoadingRaisesQtsAllocationLimit)
{
    TempDir dir;
    for (const Kind& kind : kinds()) {
        QImageReader::setAllocationLimit(128);
        const LoadedScan scan = loadScan(dir.write(kind.names.front(), encoded(pattern(4, 4), kind.format)));
        ASSERT_EQ(scan.error, "") << kind.format;
        EXPECT_GE(QImageReader::allocationLimit(), kScanAllocationLimitMb) << kind.format;
    }
}

} // namespace
} // namespace quillrow
