#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "scanner/ScanImageCheck.h"

#include "core/Outcome.h"

namespace quillrow {

// No side of a scanned target is longer than this many pixels.
inline constexpr int kMaxBitmapSide = 30000;
// Nor may it need more than this to hold at 4 bytes per pixel (16384 x 16384 pixels).
inline constexpr std::uint64_t kMaxBitmapBytes = std::uint64_t{1} << 30;

// Compression values of a Windows bitmap that are accepted.
enum class BitmapCompression : std::uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

// What the headers of an accepted bitmap say.
struct BitmapInfo {
    int width = 0;
    int height = 0; // always positive; see topDown
    bool topDown = false;
    int bitsPerPixel = 0;
    BitmapCompression compression = BitmapCompression::Rgb;
    int headerSize = 0;      // of the info header: 12, 40, 64 (OS/2), 108 or 124
    int paletteColours = 0;  // entries the palette holds (0 for none)
    int xPixelsPerMetre = 0; // 0 when the file does not say
    int yPixelsPerMetre = 0;
    std::size_t pixelOffset = 0; // where the pixel data starts in the file
};

// Looks at the whole file of a Windows bitmap before anything decodes it, and refuses
// what a decoder would read past, guess at or fill in: a wrong signature or header size,
// a size, depth, plane count, compression, colour mask, palette or density that does not
// make sense, pixel data that lies outside the file or is cut short, palette indexes past
// the palette, and RLE data that draws outside the picture or ends without its
// end-of-bitmap mark. Returns nothing and fills info when the file is accepted, else the
// reason in plain English ("the file is cut short: ..."), ready to follow
// "Cannot open <path>: ". Never reads outside bytes.
Outcome<> checkBitmap(std::string_view bytes, BitmapInfo& info);

// checkBitmap reads no header field past this many bytes of the file.
inline constexpr std::size_t kBitmapHeadBytes = 256;

// The part of checkBitmap that needs only the head of the file: its first
// kBitmapHeadBytes bytes (or the whole file when it is shorter) and the file's size in
// bytes. Gives the same refusal as checkBitmap for every fault it finds, and fills info
// when it finds none. For a bitmap where bitmapHeadIsWholeCheck(info) holds, this is the
// whole check: checkBitmap would look at no pixel.
Outcome<> checkBitmapHead(std::string_view head, std::uint64_t fileSize, BitmapInfo& info);
bool bitmapHeadIsWholeCheck(const BitmapInfo& info);

// The rest of checkBitmap for an uncompressed bitmap of 1, 4 or 8 bits per pixel that
// checkBitmapHead accepted: every palette index within the palette. Reads the rows from
// file a block at a time.
Outcome<> checkBitmapIndexes(ScanBytes& file, const BitmapInfo& info);

// Bytes of one stored row of an uncompressed bitmap: its pixels padded to 4 bytes.
inline std::uint64_t bitmapRowBytes(const BitmapInfo& info)
{
    return (static_cast<std::uint64_t>(info.width) * static_cast<std::uint64_t>(info.bitsPerPixel) + 31) /
           32 * 4;
}

} // namespace quillrow
