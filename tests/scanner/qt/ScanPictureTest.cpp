// Opening a scan that is a PNG, JPEG or TIFF picture: decoded as Qt's reader decodes it,
// upright as a photo's orientation tag says, read as what it holds whatever its name says,
// and refused by name when it is cut short, damaged, too large or no file at all.

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include "scanner/ScanImageCheck.h"
#include "scanner/qt/LoadInLittleMemory.h"
#include "scanner/qt/ScanLoader.h"
#include "support/MadeImages.h"
#include "support/PhotoJpeg.h"
#include "support/TempDir.h"

namespace quillrow {
namespace {

using testkit::TempDir;
using testkit::withOrientation;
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

void expectRefused(const Outcome<LoadedScan>& scan, const std::string& path)
{
    EXPECT_FALSE(scan.ok());
    const std::string prefix = "Cannot open " + path + ": ";
    EXPECT_EQ(scan.message().substr(0, prefix.size()), prefix) << scan.message();
    EXPECT_GT(scan.message().size(), prefix.size()) << scan.message();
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
            const Outcome<LoadedScan> scan = loadScan(dir.write(name, bytes));
            ASSERT_EQ(scan.message(), "");
            EXPECT_TRUE(scan->image == qtDecoded(bytes, kind.format));
            if (kind.lossless) {
                EXPECT_TRUE(scan->image.convertToFormat(QImage::Format_RGB32) == picture);
            } else {
                EXPECT_EQ(scan->image.size(), picture.size());
            }
        }
    }
}

TEST(ScanPicture, TiffLoadsWhenQtsPluginIsThere)
{
    SKIP_WITHOUT_TIFF();
    TempDir dir;
    const QImage picture = pattern(5, 3);
    const Outcome<LoadedScan> scan = loadScan(dir.write("t.tif", encoded(picture, "tiff")));
    ASSERT_EQ(scan.message(), "");
    EXPECT_TRUE(scan->image.convertToFormat(QImage::Format_RGB32) == picture);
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
            const Outcome<LoadedScan> scan = loadScan(path);
            if (scan.message().empty()) {
                EXPECT_FALSE(scan->image.isNull()) << kind.format << " byte " << at;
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
        {1, {32, 16}, {4, 8}, {28, 8}}, {3, {32, 16}, {28, 8}, {4, 8}}, // turned half round
        {6, {16, 32}, {8, 4}, {8, 28}}, // turned a quarter clockwise: the stored left is the top
        {8, {16, 32}, {8, 28}, {8, 4}}, // a quarter anticlockwise
        {2, {32, 16}, {28, 8}, {4, 8}}, // mirrored
        {5, {16, 32}, {8, 4}, {8, 28}}, // mirrored across its main diagonal
        {7, {16, 32}, {8, 28}, {8, 4}}, // mirrored across the other diagonal
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        const Outcome<LoadedScan> scan =
            loadScan(dir.write("photo.JPG", withOrientation(jpeg, c.orientation)));
        ASSERT_EQ(scan.message(), "");
        EXPECT_EQ(scan->image.size(), c.upright);
        EXPECT_TRUE(isRed(scan->image.pixel(c.red))) << std::hex << scan->image.pixel(c.red);
        EXPECT_TRUE(isBlue(scan->image.pixel(c.blue))) << std::hex << scan->image.pixel(c.blue);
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
        // A ".bmp" name promises a Windows bitmap: anything else under it is refused as one.
        {"png.bmp", png, QImage(), "not a Windows bitmap (it does not start with \"BM\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write(c.name, c.bytes);
        const Outcome<LoadedScan> scan = loadScan(path);
        if (c.expected.isNull()) {
            expectRefused(scan, path);
            EXPECT_EQ(scan.message().substr(0, ("Cannot open " + path + ": " + c.reason).size()),
                      "Cannot open " + path + ": " + c.reason);
        } else {
            ASSERT_EQ(scan.message(), "");
            EXPECT_TRUE(scan->image.convertToFormat(QImage::Format_RGB32) ==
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
        const Outcome<LoadedScan> scan = loadScan(c.path);
        EXPECT_EQ(scan.message(), "Cannot open " + c.path + ": " + c.reason);
        EXPECT_FALSE(scan.ok());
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
        const Outcome<LoadedScan> scan = loadScan(path);
        EXPECT_EQ(scan.message(), "Cannot open " + path + ": " + c.reason);
        EXPECT_FALSE(scan.ok());
    }
}

// Qt refuses pictures over 128 MB by default, less than a 600-dpi letter-size scan needs.
TEST(ScanPicture, LoadingRaisesQtsAllocationLimit)
{
    TempDir dir;
    for (const Kind& kind : kinds()) {
        QImageReader::setAllocationLimit(128);
        const Outcome<LoadedScan> scan =
            loadScan(dir.write(kind.names.front(), encoded(pattern(4, 4), kind.format)));
        ASSERT_EQ(scan.message(), "") << kind.format;
        EXPECT_GE(QImageReader::allocationLimit(), kScanAllocationLimitMb) << kind.format;
    }
}

// A picture that the decoder could not read whole, which it fills with grey, saying so only
// in a warning on the console: refused with the decoder's words.
TEST(ScanPicture, ADamagedPictureThatADecoderWouldFillIsRefusedWithItsWarning)
{
    TempDir dir;
    const std::string jpeg = encoded(pattern(64, 48), "jpeg");
    const std::size_t data = jpeg.find("\xff\xda");
    ASSERT_NE(data, std::string::npos);
    const struct {
        const char* name;
        std::string bytes;
        std::string warning; // what the decoder said
    } cases[] = {
        {"half.jpg", jpeg.substr(0, data + (jpeg.size() - data) / 2) + "\xff\xd9",
         "Corrupt JPEG data: premature end of data segment"},
        {"tiny.jpg", testkit::tinyHugeJpeg(2000, 1500, false),
         "Corrupt JPEG data: premature end of data segment"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.write(c.name, c.bytes);
        const Outcome<LoadedScan> scan = loadScan(path);
        EXPECT_FALSE(scan.ok()) << c.name;
        EXPECT_EQ(scan.message(),
                  "Cannot open " + path + ": the JPEG picture is damaged (" + c.warning + ")");
    }
}

TEST(ScanPicture, APictureWithMoreScansThanAnyEncoderWritesIsRefused)
{
    TempDir dir;
    const std::string path = dir.write("scans.jpg", testkit::slowProgressiveJpeg(64, 64, kMaxJpegScans + 1));
    const Outcome<LoadedScan> scan = loadScan(path);
    EXPECT_FALSE(scan.ok());
    EXPECT_EQ(scan.message(),
              "Cannot open " + path +
                  ": the JPEG picture has more than 300 scans (cameras and scanners write about ten)");
}

// What an open would hold besides the picture is known from the file's head: beyond a
// quarter of the picture and 48 MB, it is refused before anything is decoded.
TEST(ScanPicture, APictureThatWouldTakeTooMuchBesideItselfIsRefusedBeforeDecoding)
{
    TempDir dir;
    const struct {
        const char* name;
        std::string bytes;
        std::string reason;
    } cases[] = {
        // 768 MB of coefficients beside a picture of 977 MB.
        {"progressive.jpg", testkit::tinyHugeJpeg(16000, 16000, true),
         "decoding the JPEG picture of 16000 x 16000 pixels takes 733 MB besides the 977 MB of the picture, "
         "more "
         "than the 293 MB allowed (a progressive JPEG; saved as a baseline JPEG it opens)"},
        // One strip of 16000 x 16000 x 3 bytes, decoded whole before its colours are read.
        {"strip.tif", testkit::hugeDeflatedTiff(16000, 16000),
         "decoding the TIFF picture of 16000 x 16000 pixels takes 733 MB besides the 977 MB of the picture, "
         "more "
         "than the 293 MB allowed"},
        // Turned a quarter, the picture would be held twice.
        {"turned.jpg", testkit::withOrientation(testkit::tinyHugeJpeg(8000, 6000, false), 6),
         "turning the picture of 8000 x 6000 pixels upright as its orientation tag says takes a second 184 "
         "MB, "
         "more than the 94 MB allowed"},
    };
    for (const auto& c : cases) {
        if (std::string(c.name).ends_with(".tif") && !qtReads("tiff")) {
            continue;
        }
        const std::string path = dir.write(c.name, c.bytes);
        const Outcome<LoadedScan> scan = loadScan(path);
        EXPECT_FALSE(scan.ok()) << c.name;
        EXPECT_EQ(scan.message(), "Cannot open " + path + ": " + c.reason);
    }
}

// A file of a thousand megabytes (with holes: it takes no room on the disk) is judged by
// reading it a block at a time, in far less memory than the file.
TEST(ScanPicture, AHugeFileIsJudgedWithoutHoldingItWhole)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit allows";
#endif
    TempDir dir;
    constexpr std::uintmax_t kHuge = 1000ULL << 20;
    const struct {
        const char* name;
        std::string head;
        std::string reason;
    } cases[] = {
        // A chunk that runs to the end of the file, and no end chunk.
        {"huge.png",
         "\x89PNG\r\n\x1a\n"s + bigEndian32(13) + "IHDR" + bigEndian32(64) + bigEndian32(64) +
             "\x08\x02\0\0\0"s + "CRC!" + bigEndian32(1000 << 20) + "IDAT",
         "the file is cut short: it needs at least 1048576045 bytes and has 1048576000"},
        // Compressed data that runs to the end of the file.
        {"huge.jpg",
         testkit::MadeJpeg::head(64, 64, 1, false) + testkit::MadeJpeg::scanHeader(1, 0, 63, 0, 0),
         "the file is cut short: the picture's data stops before its end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write(c.name, c.head);
        std::filesystem::resize_file(path, kHuge);
        testkit::expectLoadRefusedInLittleMemory(path, 100LL << 20, c.reason);
    }
}

// A load on another thread stops at its next read once cancelled, before the file is read
// to its end, and ends with neither a picture nor a message.
TEST(ScanPicture, ACancelledLoadStopsBeforeTheEndOfTheFile)
{
    TempDir dir;
    const std::string path = dir.write("slow.jpg", testkit::slowProgressiveJpeg(2000, 2000, kMaxJpegScans));
    ScanLoadControl control;
    Outcome<LoadedScan> scan = LoadedScan{};
    std::atomic<bool> ended{false};
    std::thread load([&] {
        scan = loadScan(path, &control);
        ended = true;
    });
    while (control.progress() == 0 && !ended) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    control.cancel();
    load.join();
    ASSERT_EQ(scan.message(), "");
    EXPECT_TRUE(scan->cancelled);
    EXPECT_TRUE(scan->image.isNull());
    EXPECT_LT(control.progress(), 1.0) << "the whole file was read";
}

} // namespace
} // namespace quillrow
