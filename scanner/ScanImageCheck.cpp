/*
 * Checks PNG and JPEG files before they are decoded, reads the first TIFF directory for layout and
 * resolution, and supplies the byte sources these read from. Window holds one block of a ScanBytes
 * source at a time and refills it whenever a check asks for bytes outside it. walkPng and walkJpeg
 * step through chunk frames or marker segments in a Window, either to the end mark (the checks) or
 * only up to the pixel data, handing metadata to a visitor (the head walks). A read failure is
 * kept in the Window; it ends the walk, and the public functions report it in place of the walk's
 * own verdict. TiffDirectory reads entries of the first directory in the byte order its header
 * names.
 */
#include "scanner/ScanImageCheck.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/RegularFile.h"

namespace quillrow {

namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

// The message gives the offset the structure must reach and the real size; for example, a chunk at
// 33 with 100 data bytes needs 33 + 12 + 100 = 145 bytes.
std::string cutShort(std::uint64_t needed, std::uint64_t has)
{
    return "the file is cut short: it needs at least " + std::to_string(needed) + " bytes and has " +
           std::to_string(has);
}

constexpr const char* kNoEnd = "the file is cut short: the picture's data stops before its end";

// A window of the file, moved along as the checks read on: bytes are asked for by their
// offset in the file, and only the window is held.
class Window {
public:
    // A blockBytes below 16 is raised to 16, so that each refill still takes in at least a chunk
    // frame or a TIFF directory entry.
    Window(ScanBytes& file, std::size_t blockBytes)
        : file_(file), size_(file.size()), block_(std::max<std::size_t>(blockBytes, 16))
    {}

    std::uint64_t size() const { return size_; }
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }

    // Whether the count bytes from at on are in the file; they are then in the window.
    bool have(std::uint64_t at, std::size_t count)
    {
        // The range already lies inside the held bytes, so nothing is read.
        if (at >= start_ && at + count <= start_ + held_) {
            return true;
        }
        // A stored failure makes every later call false, so a walk stops at the first read error.
        // The size test is written as a subtraction so that at + count cannot overflow.
        if (failed() || at > size_ || size_ - at < count) {
            return false;
        }
        // A block, or more when more is asked for at once.
        const std::uint64_t want = std::min<std::uint64_t>(std::max(block_, count), size_ - at);
        bytes_.resize(static_cast<std::size_t>(want));
        const long long got = file_.readAt(bytes_.data(), static_cast<std::size_t>(want), at, failure_);
        if (got < 0) {
            held_ = 0;
            if (failure_.empty()) {
                failure_ = "the file cannot be read";
            }
            return false;
        }
        start_ = at;
        held_ = static_cast<std::size_t>(got);
        // Fewer bytes than asked means the file shrank after its size was taken; lowering size_
        // makes later range checks and messages describe the bytes that are really there.
        if (held_ < want) {
            size_ = at + held_; // the file shrank: judge what is there
        }
        return count <= held_;
    }

    // A byte that have() has made sure of.
    std::uint32_t byte(std::uint64_t at) const { return static_cast<unsigned char>(bytes_[at - start_]); }
    std::uint32_t bigEndian16(std::uint64_t at) const { return byte(at) << 8 | byte(at + 1); }
    std::uint32_t bigEndian32(std::uint64_t at) const { return bigEndian16(at) << 16 | bigEndian16(at + 2); }
    // The view points into bytes_, which the next have() that refills may overwrite or reallocate,
    // so it must be used before any further read.
    std::string_view text(std::uint64_t at, std::size_t count) const
    {
        return {bytes_.data() + (at - start_), count};
    }

    // The offset of the next 0xFF byte from at on (size() when there is none), reading on
    // a block at a time.
    std::uint64_t nextFF(std::uint64_t at)
    {
        // Each pass makes sure of the byte at at, which loads a block from there when it is not
        // held, and then searches only the held bytes. Without a match at jumps to the end of the
        // window. The loop ends when have() fails at the end of the file or on a read error.
        while (have(at, 1)) {
            const char* from = bytes_.data() + (at - start_);
            const auto* found = static_cast<const char*>(std::memchr(from, 0xFF, start_ + held_ - at));
            if (found != nullptr) {
                return at + static_cast<std::uint64_t>(found - from);
            }
            at = start_ + held_;
        }
        return size_;
    }

private:
    ScanBytes& file_;
    std::uint64_t size_;
    std::size_t block_;
    std::vector<char> bytes_;
    std::uint64_t start_ = 0;
    std::size_t held_ = 0;
    std::string failure_;
};

// With head given, the walk ends at the first IDAT chunk, handing each chunk before it to
// head; without, it goes on to the IEND chunk.
Outcome<> walkPng(Window& file, const PngChunkVisitor* head = nullptr)
{
    if (!file.have(0, kPngSignature.size()) || file.text(0, kPngSignature.size()) != kPngSignature) {
        return Failure{"not a PNG picture (it does not start with the PNG signature)"};
    }
    // Each chunk: its data's length, its type, the data, a checksum.
    constexpr std::uint64_t kChunkFrame = 12;
    // PNG chunk lengths never exceed 2^31 - 1; a larger value marks damaged data rather than a
    // huge chunk.
    constexpr std::uint32_t kLongestChunk = 0x7FFFFFFF;
    std::uint64_t at = kPngSignature.size();
    bool first = true;
    while (true) {
        // When at has reached the end exactly, the file stops cleanly between chunks but lacks its
        // IEND chunk; otherwise a partial frame is reported with the bytes it needs.
        if (!file.have(at, kChunkFrame)) {
            return Failure{at >= file.size() ? std::string(kNoEnd) : cutShort(at + kChunkFrame, file.size())};
        }
        const std::uint32_t length = file.bigEndian32(at);
        const std::string type(file.text(at + 4, 4));
        if (length > kLongestChunk) {
            return Failure{"the PNG data is damaged: a chunk claims " + std::to_string(length) + " bytes"};
        }
        // have() has just ensured that at + 12 <= size, so this does not underflow. For example,
        // size 1000, at 900 and length 100 give 88 < 100, and the message asks for 1012 bytes.
        if (file.size() - at - kChunkFrame < length) {
            return Failure{cutShort(at + kChunkFrame + length, file.size())};
        }
        // Only the first chunk is checked as the header: it must be IHDR with 13 data bytes, whose
        // first eight bytes are the width and the height.
        if (first) {
            if (type != "IHDR" || length != 13 || !file.have(at + 8, 8)) {
                return Failure{std::string("the PNG data is damaged: it does not start with its header")};
            }
            const std::uint32_t width = file.bigEndian32(at + 8);
            const std::uint32_t height = file.bigEndian32(at + 12);
            if (width == 0 || height == 0) {
                return Failure{"the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                               " pixels"};
            }
            first = false;
        }
        // In a head walk the first IDAT means success; IEND before it, or a chunk starting past
        // kHeadWalkBytes, means the pixel data was not reached.
        if (head != nullptr) {
            if (type == "IDAT") {
                return {};
            }
            if (type == "IEND" || at > kHeadWalkBytes) {
                return Failure{std::string("no pixel data within the head")};
            }
            if (length <= kHeadChunkBytes && file.have(at + 8, length)) {
                (*head)(type, file.text(at + 8, length));
            }
        }
        // The checksum is not compared; it is only stepped over together with the data.
        at += kChunkFrame + length;
        if (type == "IEND") {
            return {};
        }
    }
}

std::string damagedAt(std::uint64_t at)
{
    return "the JPEG data is damaged at byte " + std::to_string(at);
}

struct JpegComponent {
    std::uint32_t horizontal = 1; // sampling factors
    std::uint32_t vertical = 1;
};

// For example, roundUp(13, 2) is 14 and roundUp(7, 1) stays 7.
std::uint64_t roundUp(std::uint64_t value, std::uint64_t step)
{
    return (value + step - 1) / step * step;
}

// The coefficients of the whole picture, laid out as a decoder lays them: each component
// in 8 x 8 blocks, padded to whole groups of its sampling factors.
std::uint64_t coefficientBytes(std::uint64_t width, std::uint64_t height,
                               const std::vector<JpegComponent>& components)
{
    // The largest sampling factors set the size of one group of blocks. For a 100-pixel-wide 4:2:0
    // picture (luma 2 x 2, chroma 1 x 1) maxH is 2: luma gets ceil(200 / 16) = 13 blocks across,
    // rounded up to 14, and each chroma component gets ceil(100 / 16) = 7.
    std::uint32_t maxH = 1;
    std::uint32_t maxV = 1;
    for (const JpegComponent& c : components) {
        maxH = std::max(maxH, c.horizontal);
        maxV = std::max(maxV, c.vertical);
    }
    std::uint64_t bytes = 0;
    for (const JpegComponent& c : components) {
        const std::uint64_t across =
            roundUp((width * c.horizontal + maxH * 8 - 1) / (maxH * 8), c.horizontal);
        const std::uint64_t down = roundUp((height * c.vertical + maxV * 8 - 1) / (maxV * 8), c.vertical);
        // 128 bytes per block is 64 coefficients of 2 bytes each.
        bytes += across * down * 128;
    }
    return bytes;
}

// With head given, the walk ends at the first scan, handing each marker segment before it
// to head; without, it goes on to the end mark.
Outcome<> walkJpeg(Window& file, JpegLayout& layout, const JpegSegmentVisitor* head = nullptr)
{
    if (!file.have(0, 2) || file.byte(0) != 0xFF || file.byte(1) != 0xD8) {
        return Failure{"not a JPEG picture (it does not start with the JPEG start mark)"};
    }
    bool frame = false;
    std::vector<JpegComponent> components;
    std::uint64_t at = 2;
    while (true) {
        // A marker: 0xFF (maybe several, as fill), then its code.
        while (file.have(at, 2) && file.byte(at) == 0xFF && file.byte(at + 1) == 0xFF) {
            ++at;
        }
        if (!file.have(at, 2)) {
            return Failure{std::string(kNoEnd)};
        }
        // Where a marker must start, any byte other than 0xFF means damaged data at that offset.
        if (file.byte(at) != 0xFF) {
            return Failure{damagedAt(at)};
        }
        const std::uint64_t markerAt = at;
        const std::uint32_t code = file.byte(at + 1);
        at += 2;
        // The end mark is accepted only after a frame header and at least one scan.
        if (code == 0xD9) { // the end mark
            if (!frame || layout.scanStarts.empty()) {
                return Failure{std::string("the JPEG data is damaged: it holds no picture")};
            }
            return {};
        }
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {
            continue; // marks without a segment
        }
        // A second start mark, or the stuffing code 0x00, cannot stand as a marker here.
        if (code == 0xD8 || code == 0x00) {
            return Failure{damagedAt(at - 2)};
        }
        if (!file.have(at, 2)) {
            return Failure{std::string(kNoEnd)};
        }
        // The segment length counts its own two bytes, so a value below 2 cannot be right.
        const std::uint32_t length = file.bigEndian16(at);
        if (length < 2) {
            return Failure{damagedAt(at)};
        }
        // have(at, 2) succeeded, so at < size and the subtraction cannot underflow.
        if (file.size() - at < length) {
            return Failure{cutShort(at + length, file.size())};
        }
        if (head != nullptr) {
            if (code == 0xDA) {
                return {};
            }
            if (at > kHeadWalkBytes) {
                return Failure{std::string("no scan within the head")};
            }
            // The visitor is given the segment's data after its two length bytes, as a view that
            // is valid only during the call.
            if (file.have(at + 2, length - 2)) {
                (*head)(code, file.text(at + 2, length - 2));
            }
        }
        // Frame headers: every SOFn, which leaves out 0xC4 (tables), 0xC8 and 0xCC.
        if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC) {
            // Frame header layout after the length: a precision byte, the height at +3, the width
            // at +5, the component count at +7, then three bytes per component whose middle byte
            // holds the horizontal sampling factor in its high nibble and the vertical one in its
            // low nibble.
            if (length < 8 || !file.have(at, 8)) {
                return Failure{damagedAt(at)};
            }
            const std::uint32_t height = file.bigEndian16(at + 3);
            const std::uint32_t width = file.bigEndian16(at + 5);
            if (width == 0 || height == 0) {
                return Failure{"the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                               " pixels"};
            }
            const std::uint32_t count = file.byte(at + 7);
            if (count == 0 || length < 8 + 3 * count || !file.have(at + 8, 3 * count)) {
                return Failure{damagedAt(at)};
            }
            // A later frame header replaces the components and the layout of an earlier one.
            components.clear();
            for (std::uint32_t i = 0; i < count; ++i) {
                const std::uint32_t sampling = file.byte(at + 9 + 3 * i);
                const JpegComponent component{sampling >> 4, sampling & 15};
                if (component.horizontal == 0 || component.vertical == 0) {
                    return Failure{damagedAt(at + 9 + 3 * i)};
                }
                components.push_back(component);
            }
            layout.width = static_cast<int>(width);
            layout.height = static_cast<int>(height);
            layout.components = static_cast<int>(count);
            layout.progressive = code == 0xC2 || code == 0xC6 || code == 0xCA || code == 0xCE;
            frame = true;
        }
        if (code == 0xDA) {
            if (!frame) {
                return Failure{damagedAt(at + length)};
            }
            // The count is tested before the push, so the scan after the kMaxJpegScans-th is
            // refused.
            if (layout.scanStarts.size() == static_cast<std::size_t>(kMaxJpegScans)) {
                return Failure{"the JPEG picture has more than " + std::to_string(kMaxJpegScans) +
                               " scans (cameras and scanners write about ten)"};
            }
            if (layout.scanStarts.empty()) {
                // A first scan of fewer than all components: the others come in scans of
                // their own, and the decoder holds the whole picture's coefficients.
                const bool separate = !file.have(at + 2, 1) || file.byte(at + 2) < components.size();
                // Only the first scan sets decoderBytes; a baseline picture whose first scan
                // covers every component leaves it at 0.
                if (layout.progressive || separate) {
                    layout.decoderBytes =
                        coefficientBytes(static_cast<std::uint64_t>(layout.width),
                                         static_cast<std::uint64_t>(layout.height), components);
                }
            }
            // The marker's own offset is recorded, not the segment's start.
            layout.scanStarts.push_back(markerAt);
        }
        at += length;
        if (code == 0xDA) {
            // The compressed data runs to the next marker: a 0xFF that is not followed by
            // 0x00 (a stuffed byte), a restart mark or another 0xFF.
            while (true) {
                // A 0xFF followed by 0x00, a restart code or another 0xFF belongs to the data, so
                // the search resumes one byte later; any other code leaves at on the next marker
                // for the outer loop.
                at = file.nextFF(at);
                if (!file.have(at, 2)) {
                    return Failure{std::string(kNoEnd)};
                }
                const std::uint32_t next = file.byte(at + 1);
                if (next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7)) {
                    break;
                }
                ++at;
            }
        }
    }
}

// The first directory of a TIFF structure: its header says the byte order and where the
// directory lies; each entry is 12 bytes (tag, type, count, the value or where it lies).
class TiffDirectory {
public:
    explicit TiffDirectory(Window& file) : file_(file) {}

    // Reads the header and the directory's count of entries; false when either is missing.
    bool open()
    {
        // The header starts with two equal bytes, 'I' for little-endian or 'M' for big-endian,
        // followed by 42 in that order.
        if (!file_.have(0, 8) || file_.byte(0) != file_.byte(1) ||
            (file_.byte(0) != 'I' && file_.byte(0) != 'M')) {
            return false;
        }
        bigEndian_ = file_.byte(0) == 'M';
        if (u16(2) != 42) {
            return false;
        }
        directory_ = u32(4);
        if (!file_.have(directory_, 2)) {
            return false;
        }
        // The entry count is not limited here; the loops over entries stop with nothing at the
        // first entry that lies outside the file.
        entries_ = u16(directory_);
        return true;
    }

    std::uint32_t entries() const { return entries_; }
    // Where entry i starts, once have(i) made sure of it.
    std::uint64_t entry(std::uint32_t i) const { return directory_ + 2 + 12 * std::uint64_t{i}; }
    bool have(std::uint32_t i) { return file_.have(entry(i), 12); }
    std::uint32_t tag(std::uint32_t i) const { return u16(entry(i)); }

    // The first value of an entry of SHORT or LONG numbers.
    std::optional<std::uint64_t> number(std::uint32_t i)
    {
        const std::uint64_t at = entry(i);
        const std::uint32_t type = u16(at + 2);
        const std::uint32_t count = u32(at + 4);
        // Type 3 is SHORT and type 4 is LONG; any other type, or no values, gives nothing.
        if (count == 0 || (type != 3 && type != 4)) {
            return {};
        }
        const std::uint32_t size = type == 3 ? 2 : 4;
        // Values totalling at most four bytes lie in the entry's value field itself; otherwise
        // that field holds their offset. One SHORT is inline; three SHORTs (6 bytes) are not.
        if (std::uint64_t{count} * size <= 4) {
            return type == 3 ? u16(at + 8) : u32(at + 8);
        }
        const std::uint64_t valueAt = u32(at + 8);
        if (!file_.have(valueAt, size)) {
            return {};
        }
        return type == 3 ? u16(valueAt) : u32(valueAt);
    }

    // The first value of an entry of RATIONAL numbers (two LONGs, always stored apart),
    // or of SHORT or LONG ones; nothing for a divisor of 0.
    std::optional<double> fraction(std::uint32_t i)
    {
        const std::uint64_t at = entry(i);
        // Type 5 is RATIONAL; any other type falls back to number().
        if (u16(at + 2) != 5) {
            const auto whole = number(i);
            return whole ? std::optional<double>(static_cast<double>(*whole)) : std::nullopt;
        }
        if (u32(at + 4) == 0) {
            return {};
        }
        const std::uint64_t valueAt = u32(at + 8);
        if (!file_.have(valueAt, 8)) {
            return {};
        }
        // The numerator is the first LONG and the divisor the second.
        const std::uint32_t divisor = u32(valueAt + 4);
        if (divisor == 0) {
            return {};
        }
        return static_cast<double>(u32(valueAt)) / divisor;
    }

private:
    std::uint32_t u16(std::uint64_t at) const
    {
        // Little-endian values are built from the low byte first.
        return bigEndian_ ? file_.bigEndian16(at) : (file_.byte(at) | file_.byte(at + 1) << 8);
    }
    std::uint32_t u32(std::uint64_t at) const
    {
        return bigEndian_ ? file_.bigEndian32(at) : (u16(at) | u16(at + 2) << 16);
    }

    Window& file_;
    bool bigEndian_ = false;
    std::uint64_t directory_ = 0;
    std::uint32_t entries_ = 0;
};

} // namespace

std::optional<TiffLayout> readTiffLayout(ScanBytes& bytes)
{
    Window file(bytes, 4096);
    TiffDirectory directory(file);
    if (!directory.open()) {
        return {};
    }
    // Values used when a tag is absent: one bit, one sample, no compression, and one strip holding
    // every row.
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t bits = 1;
    std::uint64_t compression = 1;
    std::uint64_t samples = 1;
    std::uint64_t rowsPerStrip = ~std::uint64_t{0};
    std::uint64_t tileWidth = 0;
    std::uint64_t tileLength = 0;
    for (std::uint32_t i = 0; i < directory.entries(); ++i) {
        if (!directory.have(i)) {
            return {};
        }
        std::uint64_t* field = nullptr;
        // Each tag that is wanted picks the field it fills; every other tag is passed over.
        switch (directory.tag(i)) {
        case 256:
            field = &width;
            break;
        case 257:
            field = &height;
            break;
        case 258:
            field = &bits;
            break;
        case 259:
            field = &compression;
            break;
        case 277:
            field = &samples;
            break;
        case 278:
            field = &rowsPerStrip;
            break;
        case 322:
            field = &tileWidth;
            break;
        case 323:
            field = &tileLength;
            break;
        default:
            continue;
        }
        // An entry whose value cannot be read leaves the field at its default.
        if (const auto value = directory.number(i)) {
            *field = *value;
        }
    }
    if (file.failed() || width == 0 || height == 0) {
        return {};
    }
    TiffLayout layout;
    layout.width = width;
    layout.height = height;
    // Values from a hostile file stay far below what overflows: 2^32 at most each.
    const std::uint64_t bitsPerPixel =
        std::min<std::uint64_t>(bits, 64) * std::min<std::uint64_t>(samples, 16);
    if (tileWidth > 0 && tileLength > 0) {
        layout.tiled = true;
        // Bytes per tile row are rounded up to whole bytes; for example, 256-pixel tiles at 24
        // bits per pixel take 768 bytes a row, or 196608 bytes a tile.
        layout.blockBytes = (tileWidth * bitsPerPixel + 7) / 8 * tileLength;
    } else {
        // The default rowsPerStrip, all bits set, is cut down to the height.
        const std::uint64_t rows = std::min(rowsPerStrip, height);
        // A decoder reads one uncompressed strip of the whole picture in small pieces.
        layout.blockBytes = compression == 1 && rows == height ? 8192 : (width * bitsPerPixel + 7) / 8 * rows;
    }
    return layout;
}

std::optional<TiffResolution> readTiffResolution(ScanBytes& bytes)
{
    Window file(bytes, 4096);
    TiffDirectory directory(file);
    if (!directory.open()) {
        return {};
    }
    std::optional<double> x;
    std::optional<double> y;
    TiffResolution resolution;
    // A tag that appears twice takes the value of its later entry. A present ResolutionUnit that
    // cannot be read becomes 0, while a missing one keeps the default 2.
    for (std::uint32_t i = 0; i < directory.entries(); ++i) {
        if (!directory.have(i)) {
            return {};
        }
        switch (directory.tag(i)) {
        case 282:
            x = directory.fraction(i);
            break;
        case 283:
            y = directory.fraction(i);
            break;
        case 296:
            resolution.unit = directory.number(i).value_or(0);
            break;
        default:
            break;
        }
    }
    if (file.failed() || !x || !y) {
        return {};
    }
    resolution.x = *x;
    resolution.y = *y;
    return resolution;
}

long long ScanBytesInMemory::readAt(char* into, std::size_t count, std::uint64_t offset, std::string&)
{
    // An offset at or past the end gives 0 bytes, never -1, and the reason is left untouched.
    if (offset >= bytes_.size()) {
        return 0;
    }
    const std::size_t n = std::min<std::uint64_t>(count, bytes_.size() - offset);
    std::memcpy(into, bytes_.data() + offset, n);
    return static_cast<long long>(n);
}

long long ScanBytesInFile::readAt(char* into, std::size_t count, std::uint64_t offset, std::string& reason)
{
    std::size_t got = 0;
    // Reads until count bytes have arrived or pread reports the end of the file, returning a short
    // count in that case; cancellation is checked before every read, and an interrupted read is
    // retried.
    while (got < count) {
        if (cancelled_ != nullptr && cancelled_->load()) {
            reason = kReadingCancelled;
            return -1;
        }
        // pread leaves the descriptor's file position unchanged, so other users of fd_ are not
        // disturbed.
        const ssize_t n = ::pread(fd_, into + got, count - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            reason = systemReason(errno);
            return -1;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(got);
}

// A head shorter than a signature matches none of them; the bitmap test needs only two bytes.
ScanContent scanContentOf(std::string_view head)
{
    if (head.starts_with(kPngSignature)) {
        return ScanContent::Png;
    }
    if (head.starts_with("\xff\xd8\xff")) {
        return ScanContent::Jpeg;
    }
    if (head.starts_with(std::string_view("II*\0", 4)) || head.starts_with(std::string_view("MM\0*", 4))) {
        return ScanContent::Tiff;
    }
    if (head.starts_with("BM")) {
        return ScanContent::Bitmap;
    }
    return ScanContent::Unknown;
}

const char* scanContentName(ScanContent content)
{
    switch (content) {
    case ScanContent::Bitmap:
        return "Windows bitmap";
    case ScanContent::Png:
        return "PNG";
    case ScanContent::Jpeg:
        return "JPEG";
    case ScanContent::Tiff:
        return "TIFF";
    case ScanContent::Unknown:
        break;
    }
    return "unknown";
}

Outcome<> checkPng(ScanBytes& file, std::size_t blockBytes)
{
    Window window(file, blockBytes);
    Outcome<> walked = walkPng(window);
    // A read failure makes have() return false, which the walk would report as a file cut short;
    // the stored failure says what really happened instead.
    if (window.failed()) {
        return Failure{window.failure()};
    }
    return walked;
}

Outcome<> checkPng(std::string_view bytes)
{
    ScanBytesInMemory memory(bytes);
    return checkPng(memory);
}

Outcome<> checkJpeg(ScanBytes& file, JpegLayout* layout, std::size_t blockBytes)
{
    Window window(file, blockBytes);
    JpegLayout found;
    Outcome<> walked = walkJpeg(window, found);
    if (window.failed()) {
        return Failure{window.failure()};
    }
    // The layout is written only for an accepted picture, so a refused one leaves the caller's
    // layout untouched.
    if (walked && layout != nullptr) {
        *layout = std::move(found);
    }
    return walked;
}

Outcome<> checkJpeg(std::string_view bytes)
{
    ScanBytesInMemory memory(bytes);
    return checkJpeg(memory);
}

bool visitPngHead(ScanBytes& file, const PngChunkVisitor& visit)
{
    Window window(file, kCheckBlockBytes);
    // True only when the pixel data was reached and no read failed on the way.
    const bool reached = walkPng(window, &visit).ok();
    return reached && !window.failed();
}

bool visitJpegHead(ScanBytes& file, const JpegSegmentVisitor& visit)
{
    Window window(file, kCheckBlockBytes);
    // walkJpeg needs a layout to fill; here it is discarded.
    JpegLayout ignored;
    const bool reached = walkJpeg(window, ignored, &visit).ok();
    return reached && !window.failed();
}

} // namespace quillrow
