// Opening a scanned target: the bitmaps of BMP Suite, files cut short, names that are no
// file, a full 600-dpi letter-size scan, and too little memory for it.

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <QColorSpace>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include "scanner/BitmapCheck.h"
#include "scanner/BitmapRows.h"
#include "scanner/TestBitmap.h"
#include "scanner/qt/LoadInLittleMemory.h"
#include "scanner/qt/ScanLoader.h"
#include "support/TempDir.h"
#include "tests/support/Succeeded.h"

namespace quillrow {
namespace {

using testkit::TempDir;
namespace fs = std::filesystem;

const fs::path kSuite = fs::path(QUILLROW_SHARED_TESTDATA) / "bmpsuite";

std::vector<fs::path> bitmapsIn(const char* folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kSuite / folder)) {
        if (entry.path().extension() == ".bmp") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A refusal: no picture, and a message that names the file and gives a reason.
void expectRefused(const Outcome<LoadedScan>& scan, const std::string& path)
{
    EXPECT_FALSE(scan.ok());
    const std::string prefix = "Cannot open " + path + ": ";
    EXPECT_EQ(scan.message().substr(0, prefix.size()), prefix) << scan.message();
    EXPECT_GT(scan.message().size(), prefix.size()) << scan.message();
}

class BmpSuite : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::is_directory(kSuite)) {
            GTEST_SKIP() << "BMP Suite is not at " << kSuite
                         << " (the shared test files are not checked out)";
        }
    }
};

TEST_F(BmpSuite, EveryGoodBitmapLoadsWholeAndTheSamePictureDecodesAlike)
{
    const std::map<std::string, QSize> unusualSizes = {{"pal8nonsquare.bmp", {127, 32}},
                                                       {"pal8w124.bmp", {124, 61}},
                                                       {"pal8w125.bmp", {125, 62}},
                                                       {"pal8w126.bmp", {126, 63}}};
    std::map<std::string, QImage> loaded;
    for (const fs::path& file : bitmapsIn("g")) {
        SCOPED_TRACE(file.string());
        const Outcome<LoadedScan> scan = loadScan(file.string());
        EXPECT_EQ(scan.message(), "");
        const auto unusual = unusualSizes.find(file.filename().string());
        EXPECT_EQ(scan->image.size(), unusual == unusualSizes.end() ? QSize(127, 64) : unusual->second);
        loaded[file.filename().string()] = scan->image.convertToFormat(QImage::Format_RGB32);
    }
    ASSERT_EQ(loaded.size(), 27u);
    // Files that store one picture in different ways: top row first, RLE, other headers,
    // palettes and masks.
    const std::vector<std::vector<std::string>> alike = {
        {"pal8.bmp", "pal8-0.bmp", "pal8os2.bmp", "pal8rle.bmp", "pal8topdown.bmp", "pal8v4.bmp",
         "pal8v5.bmp"},
        {"pal4.bmp", "pal4rle.bmp"},
        {"rgb16.bmp", "rgb16bfdef.bmp"},
        {"rgb16-565.bmp", "rgb16-565pal.bmp"},
        {"rgb24.bmp", "rgb24pal.bmp", "rgb32.bmp", "rgb32bf.bmp", "rgb32bfdef.bmp"},
    };
    for (const auto& group : alike) {
        for (const std::string& name : group) {
            EXPECT_EQ(loaded[name], loaded[group.front()]) << name << " differs from " << group.front();
        }
    }
}

TEST_F(BmpSuite, EveryBadBitmapIsRefusedByName)
{
    const std::vector<fs::path> files = bitmapsIn("b");
    ASSERT_EQ(files.size(), 20u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        expectRefused(loadScan(file.string()), file.string());
    }
}

// Each file either loads whole or is refused cleanly by name.
void expectLoadedOrRefused(const std::vector<fs::path>& files)
{
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const Outcome<LoadedScan> scan = loadScan(file.string());
        if (scan.message().empty()) {
            EXPECT_FALSE(scan->image.isNull());
        } else {
            expectRefused(scan, file.string());
        }
    }
}

TEST_F(BmpSuite, EveryQuestionableBitmapLoadsOrIsRefused)
{
    expectLoadedOrRefused(bitmapsIn("q"));
}

// An OS/2 bitmap array ("BA"): a container of bitmaps rather than one scan.
TEST_F(BmpSuite, TheExtraBitmapArrayLoadsOrIsRefused)
{
    const std::vector<fs::path> files = bitmapsIn("x");
    ASSERT_FALSE(files.empty());
    expectLoadedOrRefused(files);
}

TEST_F(BmpSuite, GoodBitmapsCutShortAreRefused)
{
    TempDir dir;
    for (const char* name : {"rgb24.bmp", "pal1.bmp", "pal8rle.bmp", "pal4rle.bmp", "rgb16-565.bmp"}) {
        const std::string bytes = TempDir::read((kSuite / "g" / name).string());
        ASSERT_FALSE(bytes.empty()) << name;
        for (std::size_t sixteenths = 0; sixteenths < 16; ++sixteenths) {
            const std::string path = dir.write(std::to_string(sixteenths) + "-16-" + name,
                                               bytes.substr(0, bytes.size() * sixteenths / 16));
            SCOPED_TRACE(path);
            expectRefused(loadScan(path), path);
        }
    }
}

// What Qt's own reader makes of the file, beside what loadScan makes of it: the same
// pixels, but a 24-bit file gives a 24-bit picture, its rows as the file stores them.
void expectDecodedAsQtDoes(const std::string& path, const Outcome<LoadedScan>& scan, int bitsPerPixel)
{
    QImageReader reader(QString::fromStdString(path), "bmp");
    const QImage qt = reader.read();
    ASSERT_FALSE(qt.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(scan->image.format(), bitsPerPixel == 24 ? QImage::Format_BGR888 : qt.format());
    EXPECT_EQ(scan->image.size(), qt.size());
    EXPECT_EQ(scan->image.dotsPerMeterX(), qt.dotsPerMeterX());
    EXPECT_EQ(scan->image.dotsPerMeterY(), qt.dotsPerMeterY());
    EXPECT_TRUE(scan->image.colorSpace() == qt.colorSpace());
    EXPECT_TRUE(scan->image.convertToFormat(qt.format()) == qt);
    for (int y = 0; y < std::min(qt.height(), scan->image.height()); ++y) {
        for (int x = 0; x < std::min(qt.width(), scan->image.width()); ++x) {
            if (scan->image.pixel(x, y) != qt.pixel(x, y)) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << scan->image.pixel(x, y)
                              << " instead of " << qt.pixel(x, y);
                return;
            }
        }
    }
}

// (Qt's RLE decoder leaves the pixels that a file skips as they were in memory, so only
// the plain kinds give the same picture twice.)
TEST_F(BmpSuite, EveryPlainBitmapDecodesAsQtsReaderDecodesIt)
{
    int plain = 0;
    for (const char* folder : {"g", "q"}) {
        for (const fs::path& file : bitmapsIn(folder)) {
            SCOPED_TRACE(file.string());
            BitmapInfo info;
            if (!checkBitmap(TempDir::read(file.string()), info) || !isPlainRgbBitmap(info)) {
                continue;
            }
            ++plain;
            const Outcome<LoadedScan> scan = loadScan(file.string());
            ASSERT_EQ(scan.message(), "");
            expectDecodedAsQtDoes(file.string(), scan, info.bitsPerPixel);
        }
    }
    EXPECT_EQ(plain, 8); // 24 bits with and without palettes and colour profiles, 32 bits
}

TEST(ScanLoader, PlainRowsDecodeAsQtsReaderDecodesThem)
{
    TempDir dir;
    std::uint32_t noise = 12345;
    const auto nextByte = [&noise] {
        noise = noise * 1103515245u + 12345u;
        return static_cast<char>(noise >> 16);
    };
    struct Kind {
        int bits;
        std::uint32_t compression;
        std::vector<std::uint32_t> masks;
    };
    const Kind kinds[] = {{24, 0, {}}, {32, 0, {}}, {32, 3, {0xFF0000, 0xFF00, 0xFF}}};
    for (const Kind& kind : kinds) {
        // Odd widths leave padding at the end of each row; negative heights store the top row first.
        for (const int width : {1, 2, 3, 5, 7, 33}) {
            for (const int height : {4, -4, 1}) {
                testkit::TestBitmap bitmap{.width = width,
                                           .height = height,
                                           .bits = kind.bits,
                                           .compression = kind.compression,
                                           .masks = kind.masks};
                // Noise in every byte, the padding and the unused fourth byte included.
                std::string pixels(bitmap.rowBytes() * static_cast<std::size_t>(std::abs(height)), '\0');
                std::generate(pixels.begin(), pixels.end(), nextByte);
                bitmap.pixels = pixels;
                const std::string name = std::to_string(kind.bits) + "-" + std::to_string(kind.compression) +
                                         "-" + std::to_string(width) + "x" + std::to_string(height) + ".bmp";
                const std::string path = dir.write(name, bitmap.bytes());
                SCOPED_TRACE(path);
                const Outcome<LoadedScan> scan = loadScan(path);
                ASSERT_EQ(scan.message(), "");
                expectDecodedAsQtDoes(path, scan, kind.bits);
            }
        }
    }
}

TEST(ScanLoader, RefusesWhatIsNoFileAtOnce)
{
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("pipe.bmp").c_str(), 0644), 0);
    fs::create_directory(dir.file("folder.bmp"));
    // Above the limit without taking the room: refused before a byte is read.
    {
        std::ofstream(dir.file("huge.bmp")) << "BM";
    }
    fs::resize_file(dir.file("huge.bmp"), static_cast<std::uintmax_t>(kMaxScanFileBytes) + 1);
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {dir.file("pipe.bmp"), "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {dir.file("folder.bmp"), "Is a directory"},
        {dir.file("missing.bmp"), "No such file or directory"},
        {dir.write("empty.bmp", ""), "the file is empty"},
        {dir.file("huge.bmp"), "the file is larger than 1024 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Outcome<LoadedScan> scan = loadScan(c.path);
        EXPECT_EQ(scan.message(), "Cannot open " + c.path + ": " + c.reason);
        EXPECT_FALSE(scan.ok());
    }
}

// A 600-dpi letter-size scan, written once for the tests that need one.
class LetterScan : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new TempDir;
        path = new std::string(dir->write("letter.bmp", testkit::letterScan600dpi()));
    }
    static void TearDownTestSuite()
    {
        delete path;
        delete dir;
    }
    static TempDir* dir;
    static std::string* path;
};
TempDir* LetterScan::dir = nullptr;
std::string* LetterScan::path = nullptr;

TEST_F(LetterScan, LoadsAboveQtsUsualAllocationLimit)
{
    const Outcome<LoadedScan> scan = loadScan(*path);
    ASSERT_EQ(scan.message(), "");
    ASSERT_EQ(scan->image.size(), QSize(testkit::kLetterWidth, testkit::kLetterHeight));
    // 24 bits a pixel, as stored: no larger than the file.
    EXPECT_EQ(scan->image.format(), QImage::Format_BGR888);
    EXPECT_LE(static_cast<std::uintmax_t>(scan->image.sizeInBytes()), fs::file_size(*path));
    EXPECT_EQ(scan->image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(scan->image.pixel(2550, 3300), qRgb(0xE0, 0xE0, 0xE0));
    EXPECT_EQ(scan->image.pixel(testkit::kLetterWidth - 1, testkit::kLetterHeight - 1), qRgb(0, 0, 255));
}

TEST_F(LetterScan, TooLittleMemoryGivesAMessage)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit allows";
#endif
    const struct {
        const char* name;
        long long room;
        std::string reason;
    } cases[] = {
        // The rows of a plain 24-bit scan are read straight into a picture of the file's
        // size: the file is never held whole, so the picture is what does not fit.
        {"half the file", 50LL << 20, "not enough memory for a picture of 5100 x 6600 pixels"},
        {"a quarter of the file", 25LL << 20, "not enough memory for a picture of 5100 x 6600 pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::expectLoadRefusedInLittleMemory(*path, c.room, c.reason);
    }
}

} // namespace
} // namespace quillrow
