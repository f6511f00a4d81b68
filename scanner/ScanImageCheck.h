#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Outcome.h"

namespace quillrow {

// The kinds of picture the Shot Scanner opens, told apart by the first bytes of a file
// whatever its name says.
enum class ScanContent { Unknown, Bitmap, Png, Jpeg, Tiff };

// scanContentOf looks at no more than this many bytes.
inline constexpr std::size_t kScanSignatureBytes = 8;

// The kind of picture whose file starts with head (the file's first bytes, or the whole
// file when it is shorter than kScanSignatureBytes).
ScanContent scanContentOf(std::string_view head);

// "PNG", "JPEG", "TIFF" or "Windows bitmap"; "unknown" for Unknown.
const char* scanContentName(ScanContent content);

// Where the checks read a picture's bytes from: a file that stays open, read a block at
// a time, or bytes already in memory.
class ScanBytes {
public:
    virtual ~ScanBytes() = default;
    // The size in bytes, as it was when the source was made.
    virtual std::uint64_t size() const = 0;
    // Reads up to count bytes from offset on into into; fewer only at the end. Returns the
    // number read, or -1 with the reason in reason.
    virtual long long readAt(char* into, std::size_t count, std::uint64_t offset, std::string& reason) = 0;
};

class ScanBytesInMemory : public ScanBytes {
public:
    explicit ScanBytesInMemory(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    long long readAt(char* into, std::size_t count, std::uint64_t offset, std::string& reason) override;

private:
    std::string_view bytes_;
};

// An open file descriptor (not closed here), read with pread. Once *cancelled holds,
// every read fails with kReadingCancelled.
class ScanBytesInFile : public ScanBytes {
public:
    ScanBytesInFile(int fd, std::uint64_t size, const std::atomic<bool>* cancelled = nullptr)
        : fd_(fd), size_(size), cancelled_(cancelled)
    {}
    std::uint64_t size() const override { return size_; }
    long long readAt(char* into, std::size_t count, std::uint64_t offset, std::string& reason) override;

private:
    int fd_;
    std::uint64_t size_;
    const std::atomic<bool>* cancelled_;
};

inline constexpr const char* kReadingCancelled = "the reading was cancelled";

// The checks hold no more than a block of this many bytes of the file at a time.
inline constexpr std::size_t kCheckBlockBytes = std::size_t{64} << 10;

// Looks at a PNG picture before it is decoded: the signature, the header chunk first with
// a width and a height above 0, and every chunk whole inside the file up to the closing
// IEND chunk, so that a file cut short is refused instead of decoding to a picture with its
// bottom missing. It reads the heads of the chunks only. Returns nothing when it is
// accepted, else the reason in plain English, ready to follow "Cannot open <path>: ".
Outcome<> checkPng(ScanBytes& file, std::size_t blockBytes = kCheckBlockBytes);
Outcome<> checkPng(std::string_view bytes);

// No JPEG picture with more scans than this is decoded. Encoders write one scan (baseline),
// one for each colour (separate scans) or about ten (progressive; the longest scripts of
// common tools have a few dozen); each scan costs a decoder a pass over the whole picture,
// so a small file of thousands of scans would keep it busy for minutes.
inline constexpr int kMaxJpegScans = 300;

// What the marker walk of checkJpeg learnt of an accepted JPEG picture.
struct JpegLayout {
    int width = 0;
    int height = 0;
    int components = 0;
    bool progressive = false;
    // Bytes a decoder holds besides the picture: the coefficients of the whole picture
    // (128 bytes for each 8 x 8 block of each component) when the picture comes in more
    // than one scan that each fill all of it (progressive, or one scan for each colour);
    // 0 when it is decoded a strip at a time.
    std::uint64_t decoderBytes = 0;
    // Where each scan's header (its SOS marker) starts in the file, in order.
    std::vector<std::uint64_t> scanStarts;
};

// The same for a JPEG picture: the start mark, every marker segment whole inside the
// file, a frame header with a width and a height above 0, no more than kMaxJpegScans
// scans, and after the compressed data the end mark. (A JPEG decoder fills what is
// missing with grey and says nothing.) Data after the end mark, which some cameras
// append, is left alone. Fills layout, when given, for an accepted picture.
Outcome<> checkJpeg(ScanBytes& file, JpegLayout* layout = nullptr, std::size_t blockBytes = kCheckBlockBytes);
Outcome<> checkJpeg(std::string_view bytes);

// The metadata at the head of a picture, before its pixel data: a chunk of a PNG picture
// (its type and data) before the first IDAT chunk, or a marker segment of a JPEG picture
// (the marker's code and the segment's data after its length) before the first scan.
using PngChunkVisitor = std::function<void(std::string_view type, std::string_view data)>;
using JpegSegmentVisitor = std::function<void(std::uint32_t marker, std::string_view data)>;

// The head walks read no further than this far into a file: metadata lies well before it.
inline constexpr std::uint64_t kHeadWalkBytes = std::uint64_t{16} << 20;
// Chunks of a PNG head longer than this are passed over without a visit.
inline constexpr std::size_t kHeadChunkBytes = std::size_t{64} << 10;

// Walks a PNG or JPEG picture as checkPng and checkJpeg do, but only up to the start of its
// pixel data (and no more than kHeadWalkBytes), handing each chunk or segment on the way
// to visit. A file that the check would refuse on the way ends the walk there. Returns
// whether the walk reached the pixel data (the first IDAT chunk, the first scan header).
bool visitPngHead(ScanBytes& file, const PngChunkVisitor& visit);
bool visitJpegHead(ScanBytes& file, const JpegSegmentVisitor& visit);

// What the first directory of a TIFF picture says of its layout.
struct TiffLayout {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    // The decoded bytes of one strip or tile, every colour plane included: what a decoder
    // that turns each into colours holds besides the picture.
    std::uint64_t blockBytes = 0;
    bool tiled = false;
};

// Reads the first directory of a TIFF picture; nothing when it cannot be read (Qt's
// reader then says what it makes of the file). A single uncompressed strip counts as the
// small strips a decoder reads it in.
std::optional<TiffLayout> readTiffLayout(ScanBytes& file);

// The resolution fields of a TIFF picture's first directory, as they are stored: pixels per
// unit across (XResolution) and down (YResolution), and ResolutionUnit (1 none, 2 the
// inch, which it is when the field is missing, 3 the centimetre).
struct TiffResolution {
    double x = 0;
    double y = 0;
    std::uint64_t unit = 2;
};

// Reads them from the TIFF structure at the start of file: a TIFF picture, or the EXIF
// block of a JPEG picture after its "Exif" name. Nothing when the header, the directory or
// either resolution cannot be read, or a resolution is not a fraction with a divisor above 0.
// Only the first directory is read, whatever offsets the file chains to it.
std::optional<TiffResolution> readTiffResolution(ScanBytes& file);

} // namespace quillrow
