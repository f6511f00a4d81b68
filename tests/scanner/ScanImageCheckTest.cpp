// Telling scans apart by their first bytes, and the checks that refuse a PNG or JPEG
// picture cut short before a decoder fills in what is missing.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scanner/ScanImageCheck.h"
#include "support/MadeImages.h"
#include "tests/support/Succeeded.h"

namespace quillrow {
namespace {

using namespace std::string_literals;

// Packs v high byte first, as PNG stores lengths and sizes: 1000 becomes 00 00 03 E8.
std::string bigEndian32(std::uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// A chunk as a PNG file holds it (the checksum is not looked at).
std::string chunk(const std::string& type, const std::string& data)
{
    // The length counts only the data, so a chunk takes 12 bytes more than its data: chunk("IEND",
    // "") is 12 bytes.
    return bigEndian32(static_cast<std::uint32_t>(data.size())) + type + data + "CRC!";
}

std::string pngHeader(std::uint32_t width, std::uint32_t height)
{
    // The header chunk holds 13 bytes of data, width and height and then five more, which makes 25
    // bytes in all.
    return chunk("IHDR", bigEndian32(width) + bigEndian32(height) + "\x08\x02\0\0\0"s);
}

const std::string kPngSignature = "\x89PNG\r\n\x1a\n"s;
// 76 bytes: 8 of signature, 25 of header, and 13, 18 and 12 for the text, data and end chunks.
const std::string kPng =
    kPngSignature + pngHeader(3, 2) + chunk("tEXt", "a") + chunk("IDAT", "pixels") + chunk("IEND", "");

// Start mark, an APP0 segment, a frame header of 32 x 16 pixels, a scan header, data with
// a stuffed 0xFF and a restart mark, a second scan (progressive), the end mark.
const std::string kJpegFrame = "\xff\xc0\x00\x0b\x08\x00\x10\x00\x20\x01\x01\x11\x00"s;
const std::string kJpegScan = "\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00"s;
const std::string kJpeg = "\xff\xd8"s + "\xff\xe0\x00\x04"s + "ab" + kJpegFrame + kJpegScan +
                          "\x12\xff\x00\x34\xff\xd0\x56"s + "\xff\xc4\x00\x03x"s + kJpegScan +
                          "\x78\xff\xff\xd9"s;

TEST(ScanContent, IsToldByTheFirstBytes)
{
    // Heads shorter than a whole mark are Unknown: seven bytes of the PNG signature, or the JPEG
    // start mark alone. Two letters are enough for a bitmap.
    const struct {
        std::string head;
        ScanContent content;
    } cases[] = {
        {kPngSignature, ScanContent::Png},
        {"\xff\xd8\xff\xe0"s, ScanContent::Jpeg},
        {"II*\0\x08\0\0\0"s, ScanContent::Tiff},
        {"MM\0*\0\0\0\x08"s, ScanContent::Tiff},
        {"BM\x36\0\0\0"s, ScanContent::Bitmap},
        {"BM", ScanContent::Bitmap},
        {kPngSignature.substr(0, 7), ScanContent::Unknown},
        {"\xff\xd8"s, ScanContent::Unknown},
        {"II+\0"s, ScanContent::Unknown},
        {"GIF89a", ScanContent::Unknown},
        {"From C:\\t\\a.qrw\r\n", ScanContent::Unknown},
        {"", ScanContent::Unknown},
    };
    for (const auto& c : cases) {
        // The head is printed so that a failing row can be found.
        EXPECT_EQ(scanContentOf(c.head), c.content) << '"' << c.head << '"';
    }
}

TEST(CheckPng, AcceptsWholeFilesAndRefusesEveryShorterOne)
{
    // Bytes after the end chunk are allowed, as the second expectation shows.
    EXPECT_EQ(testkit::failureOf(checkPng(kPng)), std::nullopt);
    EXPECT_EQ(testkit::failureOf(checkPng(kPng + "anything after the end")), std::nullopt);
    for (std::size_t length = 0; length < kPng.size(); ++length) {
        const auto problem = testkit::failureOf(checkPng(kPng.substr(0, length)));
        ASSERT_TRUE(problem.has_value()) << length;
        // Below the signature's length a prefix may be refused as not a PNG; from there on the
        // reason must begin with "the file is cut short".
        if (length >= kPngSignature.size()) {
            EXPECT_EQ(problem->rfind("the file is cut short", 0), 0U) << length << ": " << *problem;
        }
    }
}

TEST(CheckPng, RefusesDamagedHeadsWithTheReason)
{
    const struct {
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"\x89PNG\r\n\x1a\r"s + pngHeader(3, 2) + chunk("IEND", ""),
         "not a PNG picture (it does not start with the PNG signature)"},
        {kPngSignature + pngHeader(0, 2) + chunk("IEND", ""), "the picture is 0 x 2 pixels"},
        {kPngSignature + pngHeader(3, 0) + chunk("IEND", ""), "the picture is 3 x 0 pixels"},
        {kPngSignature + chunk("IDAT", "x") + pngHeader(3, 2) + chunk("IEND", ""),
         "the PNG data is damaged: it does not start with its header"},
        {kPngSignature + chunk("IHDR", "short") + chunk("IEND", ""),
         "the PNG data is damaged: it does not start with its header"},
        {kPngSignature + pngHeader(3, 2) + "\xff\xff\xff\xffIDAT" + std::string(16, 'x'),
         "the PNG data is damaged: a chunk claims 4294967295 bytes"},
        {kPngSignature + pngHeader(3, 2) + bigEndian32(1000) + "IDAT" + std::string(16, 'x'),
         "the file is cut short: it needs at least 1045 bytes and has 57"},
    };
    // The last case claims 1000 bytes in a chunk that starts at byte 33, so 33 + 12 + 1000 = 1045
    // are needed, while the file has 33 + 8 + 16 = 57. value_or("accepted") shows a file wrongly
    // accepted by that word.
    for (const auto& c : cases) {
        EXPECT_EQ(testkit::failureOf(checkPng(c.bytes)).value_or("accepted"), c.reason);
    }
}

TEST(CheckJpeg, AcceptsWholeFilesAndRefusesEveryShorterOne)
{
    EXPECT_EQ(testkit::failureOf(checkJpeg(kJpeg)), std::nullopt);
    EXPECT_EQ(testkit::failureOf(checkJpeg(kJpeg + "a camera's trailer")), std::nullopt);
    for (std::size_t length = 0; length < kJpeg.size(); ++length) {
        const auto problem = testkit::failureOf(checkJpeg(kJpeg.substr(0, length)));
        ASSERT_TRUE(problem.has_value()) << length;
        // A prefix of two bytes or more holds the start mark, so it must be reported as cut short.
        if (length >= 2) {
            EXPECT_EQ(problem->rfind("the file is cut short", 0), 0U) << length << ": " << *problem;
        }
    }
}

TEST(CheckJpeg, RefusesDamagedFilesWithTheReason)
{
    const std::string start = "\xff\xd8"s;
    const std::string end = "\x01\x02\xff\xd9"s;
    const struct {
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"\xff\xd9"s, "not a JPEG picture (it does not start with the JPEG start mark)"},
        {start + "\xff\xd9"s, "the JPEG data is damaged: it holds no picture"},
        {start + kJpegFrame + "\xff\xd9"s, "the JPEG data is damaged: it holds no picture"},
        {start + "\xff\xc0\x00\x0b\x08\x00\x00\x00\x20\x01\x01\x11\x00"s + kJpegScan + end,
         "the picture is 32 x 0 pixels"},
        {start + "\xff\xc2\x00\x0b\x08\x00\x10\x00\x00\x01\x01\x11\x00"s + kJpegScan + end,
         "the picture is 0 x 16 pixels"},
        {start + kJpegScan + end, "the JPEG data is damaged at byte 12"},
        {start + "\x00\xff\xd9"s, "the JPEG data is damaged at byte 2"},
        {start + "\xff\xe0\x00\x01"s + kJpegFrame + kJpegScan + end, "the JPEG data is damaged at byte 4"},
        {start + "\xff\xd8"s + kJpegFrame + kJpegScan + end, "the JPEG data is damaged at byte 2"},
        {start + "\xff\xe1\x10\x00"s + std::string(100, 'x'),
         "the file is cut short: it needs at least 4100 bytes and has 106"},
    };
    // Offsets count from the file's first byte. A scan header with no frame before it runs to byte
    // 12, where the damage is reported. A segment claiming 0x1000 bytes at byte 2 needs 2 + 2 +
    // 4096 = 4100 bytes, while the file has 106.
    for (const auto& c : cases) {
        EXPECT_EQ(testkit::failureOf(checkJpeg(c.bytes)).value_or("accepted"), c.reason);
    }
}

// A source that counts what is asked of it and never hands out more than a block at once.
class CountingSource : public ScanBytes {
public:
    // bytes_ is declared before memory_, so it is built before memory_ is constructed from it.
    explicit CountingSource(std::string bytes) : bytes_(std::move(bytes)), memory_(bytes_) {}
    std::uint64_t size() const override { return bytes_.size(); }
    long long readAt(char* into, std::size_t count, std::uint64_t offset, std::string& reason) override
    {
        // Counts what is asked for, not what comes back, so reads past the end still add to
        // bytesRead.
        largestRead = std::max(largestRead, count);
        bytesRead += count;
        return memory_.readAt(into, count, offset, reason);
    }
    std::size_t largestRead = 0;
    std::uint64_t bytesRead = 0;

private:
    std::string bytes_;
    ScanBytesInMemory memory_;
};

// Whatever the size of the blocks, a check says of a file what it says of the file whole.
TEST(ScanChecks, ReadInBlocksTheyJudgeAsWhole)
{
    // A frame of eight components: its table of 24 bytes is asked for at once, more than
    // the smallest blocks hold.
    const std::string eightComponents = "\xff\xd8\xff\xc0\x00\x20\x08\x00\x10\x00\x20\x08"s +
                                        std::string(24, '\x11') + kJpegScan + "\xff\xd9"s;
    // Every prefix of each file, from empty to whole, is checked at every block size.
    std::vector<std::string> files;
    for (const std::string& whole : {kPng, kJpeg, eightComponents}) {
        for (std::size_t length = 0; length <= whole.size(); ++length) {
            files.push_back(whole.substr(0, length));
        }
    }
    for (const std::string& file : files) {
        for (const std::size_t block : {1, 2, 3, 7, 16, 64}) {
            // One source serves both checks, so largestRead covers the PNG and the JPEG check
            // together.
            CountingSource source(file);
            EXPECT_EQ(testkit::failureOf(checkPng(source, block)), testkit::failureOf(checkPng(file)))
                << file.size() << " bytes, blocks of " << block;
            EXPECT_EQ(testkit::failureOf(checkJpeg(source, nullptr, block)),
                      testkit::failureOf(checkJpeg(file)))
                << file.size() << " bytes, blocks of " << block;
            // A read may exceed the block only for a fixed head of up to 16 bytes, or for the
            // 24-byte component table of the eight-component frame.
            EXPECT_LE(source.largestRead, std::max<std::size_t>({block, 16, 24}));
        }
    }
}

TEST(ScanChecks, APngIsJudgedByTheHeadsOfItsChunks)
{
    // A chunk of a megabyte is stepped over, not read.
    CountingSource source(kPngSignature + pngHeader(3, 2) + chunk("IDAT", std::string(1 << 20, 'x')) +
                          chunk("IEND", ""));
    // The megabyte of data is passed over by its length, so under 1000 bytes are asked for.
    EXPECT_EQ(testkit::failureOf(checkPng(source, 64)), std::nullopt);
    EXPECT_LT(source.bytesRead, 1000u);
}

TEST(CheckJpeg, RefusesMoreScansThanAnyEncoderWrites)
{
    std::string scans;
    // The loop adds kMaxJpegScans - 1 scans to the first one, so most holds exactly the limit and
    // tooMany one scan more.
    for (int i = 1; i < kMaxJpegScans; ++i) {
        scans += kJpegScan + "\x12\x34"s;
    }
    const std::string most = "\xff\xd8"s + kJpegFrame + kJpegScan + "\x12"s + scans + "\xff\xd9"s;
    const std::string tooMany =
        "\xff\xd8"s + kJpegFrame + kJpegScan + "\x12"s + scans + kJpegScan + "\xff\xd9"s;
    JpegLayout layout;
    ScanBytesInMemory mostSource(most);
    EXPECT_EQ(testkit::failureOf(checkJpeg(mostSource, &layout)), std::nullopt);
    // scanStarts records one offset per scan.
    EXPECT_EQ(layout.scanStarts.size(), static_cast<std::size_t>(kMaxJpegScans));
    EXPECT_EQ(testkit::failureOf(checkJpeg(tooMany)).value_or("accepted"),
              "the JPEG picture has more than 300 scans (cameras and scanners write about ten)");
}

TEST(CheckJpeg, TellsWhatADecoderHoldsBesideThePicture)
{
    using testkit::MadeJpeg;
    const std::string end = "\0\xff\xd9"s;
    const struct {
        const char* name;
        std::string bytes;
        bool progressive;
        std::uint64_t decoderBytes;
    } cases[] = {
        // A baseline picture is decoded a strip at a time.
        {"baseline", MadeJpeg::head(100, 60, 3, false) + MadeJpeg::scanHeader(3, 0, 63, 0, 0) + end, false,
         0},
        // 13 x 8 blocks of the first component (rounded to its 2 x 2 sampling: 14 x 8), 7 x 4 of each other.
        {"progressive", MadeJpeg::head(100, 60, 3, true) + MadeJpeg::scanHeader(3, 0, 0, 0, 0) + end, true,
         (14 * 8 + 2 * 7 * 4) * 128},
        // A baseline picture whose colours come in scans of their own.
        {"separate scans", MadeJpeg::head(100, 60, 3, false) + MadeJpeg::scanHeader(1, 0, 63, 0, 0) + end,
         false, (14 * 8 + 2 * 7 * 4) * 128},
        {"grey, progressive",
         MadeJpeg::head(16000, 16000, 1, true) + MadeJpeg::scanHeader(1, 0, 0, 0, 0) + end, true,
         2000ULL * 2000 * 128},
    };
    // Each 8 x 8 block costs 128 bytes in the decoder, so a grey 16000 x 16000 picture, with 2000
    // x 2000 blocks, needs 2000 * 2000 * 128.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScanBytesInMemory source(c.bytes);
        JpegLayout layout;
        ASSERT_EQ(testkit::failureOf(checkJpeg(source, &layout)), std::nullopt);
        EXPECT_EQ(layout.progressive, c.progressive);
        EXPECT_EQ(layout.decoderBytes, c.decoderBytes);
        // Each case holds one scan, which starts where the scan marker first appears.
        EXPECT_EQ(layout.scanStarts, std::vector<std::uint64_t>{c.bytes.find("\xff\xda")});
    }
}

TEST(ReadTiffLayout, TellsTheStripThatADecoderHolds)
{
    const std::string huge = testkit::hugeDeflatedTiff(4000, 3000);
    ScanBytesInMemory source(huge);
    // blockBytes is 4000 * 3000 * 3, the whole picture, which here is held as a single strip.
    const auto layout = readTiffLayout(source);
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->width, 4000u);
    EXPECT_EQ(layout->height, 3000u);
    EXPECT_EQ(layout->blockBytes, 4000ULL * 3000 * 3);
    EXPECT_FALSE(layout->tiled);
    // The first string is built from a C string and stops at its zero byte, so it holds three
    // bytes. The second keeps all eight through its length: a whole header whose directory offset
    // lies far past the file's end.
    for (const std::string& notTiff : {std::string("II*\0"), std::string("II*\0\xff\xff\xff\x7f", 8)}) {
        ScanBytesInMemory bad(notTiff);
        EXPECT_FALSE(readTiffLayout(bad).has_value());
    }
}

} // namespace
} // namespace quillrow
