/*
 * Checks a Windows bitmap's bytes before anything decodes them. checkBitmapHead reads the file
 * header and info header from the first bytes and the file size, tests the size, depth,
 * compression, densities, colour masks and palette, and fills a BitmapInfo only when all pass.
 * checkBitmap runs that head check on the whole buffer and then walks the pixels: checkRle handles
 * RLE8 and RLE4 data, and checkIndexes handles uncompressed rows of 8 bits or fewer.
 * checkBitmapIndexes does the same index walk as checkIndexes, but reads the rows from a ScanBytes
 * in blocks, so it needs the BitmapInfo that checkBitmapHead produced.
 */
#include "scanner/BitmapCheck.h"

#include <algorithm>
#include <bit>
#include <cstdio>

namespace quillrow {
namespace {

// The info header follows these bytes, so its own size field sits at byte 14.
constexpr std::size_t kFileHeaderSize = 14;

// Little-endian fields; callers have made sure the bytes are there.
std::uint32_t u16(std::string_view b, std::size_t at)
{
    // Each byte is cast to unsigned char first so that a byte of 0x80 or above does not
    // sign-extend into the high bits; bytes 0x34, 0x12 give 0x1234.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint32_t u32(std::string_view b, std::size_t at)
{
    // The low word comes first: bytes 01 00 00 00 give 1.
    return u16(b, at) | u16(b, at + 2) << 16;
}

std::int32_t s32(std::string_view b, std::size_t at)
{
    // Reinterprets the 32-bit pattern as signed, so 0xFFFFFFFF reads as -1; this is how a negative
    // height reaches the top-down test.
    return static_cast<std::int32_t>(u32(b, at));
}

std::string hex(std::uint32_t value)
{
    char text[16];
    // 16 bytes hold "0x", at most 8 hex digits and the terminator.
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

std::string cutShort(std::uint64_t needed, std::uint64_t size)
{
    // Both counts are 64-bit, so an offset plus a size beyond 4 GB prints as it is rather than
    // wrapped.
    return "the file is cut short: it needs " + std::to_string(needed) + " bytes and has " +
           std::to_string(size);
}

std::string compressionName(std::uint32_t compression, int headerSize)
{
    // A 64-byte info header gets the OS/2 names for 3 and 4; every other header size falls through
    // to the Windows names.
    if (headerSize == 64) {
        // OS/2 reuses the numbers that Windows gives to bit fields and JPEG.
        if (compression == 3) {
            return "OS/2 Huffman";
        }
        if (compression == 4) {
            return "OS/2 RLE24";
        }
    }
    switch (compression) {
    case 1:
        return "RLE8";
    case 2:
        return "RLE4";
    case 3:
        return "bit fields";
    case 4:
        return "a JPEG picture inside the bitmap";
    case 5:
        return "a PNG picture inside the bitmap";
    case 6:
        return "bit fields with alpha";
    default:
        // Unnamed values are shown as numbers, e.g. "type 9".
        return "type " + std::to_string(compression);
    }
}

// A colour mask must be one run of at most 8 bits inside the pixel, apart from the other
// masks. Qt's reader gets the colours of wider channels wrong.
Outcome<> checkMasks(const std::uint32_t (&masks)[4], int bitsPerPixel)
{
    static const char* const names[4] = {"red", "green", "blue", "alpha"};
    // All the bits a pixel holds, computed in 64 bits so that 32 bits per pixel gives 0xFFFFFFFF
    // without shifting a 32-bit value by 32.
    const std::uint64_t inPixel = (std::uint64_t{1} << bitsPerPixel) - 1;
    // The union of the masks accepted so far, used for the overlap test.
    std::uint32_t seen = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t mask = masks[i];
        if (mask == 0) {
            // Only alpha may be absent; red, green and blue each need a mask.
            if (i == 3) {
                continue; // no alpha
            }
            return Failure{std::string("the ") + names[i] + " colour mask is empty"};
        }
        // Shifting out the trailing zeros moves the run down to bit 0, and the mask is nonzero
        // here. For example, 0xF800 gives 0x1F.
        const std::uint32_t run = mask >> std::countr_zero(mask);
        // A value of the form 2^n - 1 shares no bit with itself plus 1. 0x1F & 0x20 is 0, but a
        // gapped 0x1B & 0x1C is 0x18, which is refused.
        if ((run & (run + 1)) != 0) {
            return Failure{std::string("the ") + names[i] + " colour mask " + hex(mask) +
                           " is not one run of bits"};
        }
        // A 5-bit run such as 0x1F passes; a 10-bit run such as 0x3FF is refused.
        if (std::popcount(run) > 8) {
            return Failure{std::string("the ") + names[i] + " colour mask " + hex(mask) +
                           " is wider than 8 bits"};
        }
        // For a 16-bit pixel inPixel is 0xFFFF, so a mask of 0xFF0000 lies outside it.
        if (mask > inPixel) {
            return Failure{std::string("the ") + names[i] + " colour mask " + hex(mask) +
                           " lies outside a pixel of " + std::to_string(bitsPerPixel) + " bits"};
        }
        if ((mask & seen) != 0) {
            return Failure{std::string("the ") + names[i] + " colour mask " + hex(mask) +
                           " overlaps another"};
        }
        seen |= mask;
    }
    return {};
}

std::string badIndex(int x, int y, unsigned index, int colours)
{
    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") uses colour " +
           std::to_string(index) + " of a palette of " + std::to_string(colours);
}

// Uncompressed rows of 1, 4 or 8 bits per pixel, the stored rows from firstRow on that
// pixels holds: every index within the palette.
Outcome<> checkIndexes(std::string_view pixels, const BitmapInfo& info, std::size_t rowBytes,
                       int firstRow = 0)
{
    const int bits = info.bitsPerPixel;
    const unsigned colours = static_cast<unsigned>(info.paletteColours);
    // A palette with at least 2^bits entries covers every index the depth can hold, so no pixel
    // needs reading. For example, 8 bits with 256 colours returns at once.
    if (colours >= (1u << bits)) {
        return {};
    }
    // The low bits of one index: 0x1, 0xF or 0xFF.
    const unsigned mask = (1u << bits) - 1;
    // Stops at the picture's last row or at the last whole row in pixels, whichever comes first,
    // so a partial trailing row is never read. firstRow lets a block taken from the middle of the
    // file keep the true row numbers.
    const int lastRow = std::min<int>(info.height, firstRow + static_cast<int>(pixels.size() / rowBytes));
    for (int row = firstRow; row < lastRow; ++row) {
        const std::string_view line =
            pixels.substr(static_cast<std::size_t>(row - firstRow) * rowBytes, rowBytes);
        for (int x = 0; x < info.width; ++x) {
            // The bit position of pixel x within its row; pixels are packed most significant bit
            // first.
            const auto bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bits);
            const unsigned byte = static_cast<unsigned char>(line[bit / 8]);
            // Moves the pixel's bits to the bottom. At 4 bits and x = 1, bit is 4, so the shift is
            // 8 - 4 - 4 = 0 and the low nibble is taken; at x = 0 the shift is 4 and the high
            // nibble is taken.
            const unsigned index = (byte >> (8 - bits - static_cast<int>(bit % 8))) & mask;
            if (index >= colours) {
                // Stored rows run bottom-up unless the bitmap is top-down, so in a bottom-up
                // picture of height 10 stored row 0 is reported as y = 9.
                const int y = info.topDown ? row : info.height - 1 - row;
                return Failure{badIndex(x, y, index, info.paletteColours)};
            }
        }
    }
    return {};
}

// RLE8 or RLE4 data, bottom row first: every run inside the picture, every index within
// the palette, and an end-of-bitmap mark before the data ends.
Outcome<> checkRle(std::string_view data, const BitmapInfo& info)
{
    // In RLE4 each index is a nibble, high nibble first; in RLE8 it is a whole byte.
    const bool four = info.compression == BitmapCompression::Rle4;
    const unsigned colours = static_cast<unsigned>(info.paletteColours);
    const std::string ended = "the RLE data ends without its end-of-bitmap mark";
    std::size_t at = 0;
    long x = 0;
    long row = 0; // from the bottom
    // Refuses a run of count pixels that starts above the top row or runs past the right edge. It
    // is called before a run's indexes are examined and before x advances.
    auto place = [&](long count) -> Outcome<> {
        if (row >= info.height) {
            return Failure{"the RLE data draws above the top of the picture"};
        }
        if (x + count > info.width) {
            return Failure{"the RLE data draws past the right edge of row " +
                           std::to_string(info.height - 1 - row)};
        }
        return {};
    };
    // Reports a bad index at picture coordinates: offset is added within the run, and the
    // bottom-based row is turned into y from the top.
    auto index = [&](unsigned value, long offset) -> Outcome<> {
        if (value >= colours) {
            return Failure{badIndex(static_cast<int>(x + offset), static_cast<int>(info.height - 1 - row),
                                    value, info.paletteColours)};
        }
        return {};
    };
    for (;;) {
        // at never passes data.size(), so this subtraction cannot wrap. Fewer than two bytes left
        // means the end mark never came.
        if (data.size() - at < 2) {
            return Failure{ended};
        }
        const unsigned first = static_cast<unsigned char>(data[at]);
        const unsigned second = static_cast<unsigned char>(data[at + 1]);
        at += 2;
        if (first > 0) { // a run of one index, or of two alternating ones
            if (Outcome<> checked = place(first); !checked) {
                return checked;
            }
            // An RLE8 run repeats one byte. An RLE4 run alternates the two nibbles of second, so
            // its first two pixels show every index it uses, or only one pixel when first is 1.
            for (long i = 0; i < (four ? std::min<long>(first, 2) : 1); ++i) {
                if (Outcome<> checked = index(four ? (i == 0 ? second >> 4 : second & 15) : second, i);
                    !checked) {
                    return checked;
                }
            }
            x += first;
        } else if (second == 0) { // end of line
            x = 0;
            ++row;
        } else if (second == 1) { // end of bitmap
            return {};
        } else if (second == 2) { // move right and up
            // A delta escape carries two more bytes: the move right and the move up.
            if (data.size() - at < 2) {
                return Failure{ended};
            }
            x += static_cast<unsigned char>(data[at]);
            row += static_cast<unsigned char>(data[at + 1]);
            at += 2;
            // A move may land exactly on the right edge or on the row just above the top; any
            // later run drawn from there is refused by place.
            if (x > info.width || row > info.height) {
                return Failure{"the RLE data moves outside the picture"};
            }
        } else { // literal indexes, padded to a whole number of 16-bit words
            // In absolute mode second indexes follow, two per byte in RLE4. So 5 nibbles take 3
            // bytes, plus one pad byte to make 4.
            const std::size_t bytes = four ? (second + 1) / 2 : second;
            // The indexes and their pad byte must all be present before any of them is read.
            if (data.size() - at < bytes + bytes % 2) {
                return Failure{ended};
            }
            if (Outcome<> checked = place(second); !checked) {
                return checked;
            }
            for (unsigned i = 0; i < second; ++i) {
                const unsigned byte = static_cast<unsigned char>(data[at + (four ? i / 2 : i)]);
                if (Outcome<> checked = index(four ? (i % 2 == 0 ? byte >> 4 : byte & 15) : byte, i);
                    !checked) {
                    return checked;
                }
            }
            x += second;
            // Skipping the pad byte as well keeps at on a 16-bit boundary from the start of the
            // data.
            at += bytes + bytes % 2;
        }
    }
}

} // namespace

Outcome<> checkBitmapHead(std::string_view head, std::uint64_t fileSize, BitmapInfo& info)
{
    // The head holds the whole file or at least kBitmapHeadBytes of it, and every field
    // read below lies within that many bytes once the size checks have passed.
    if (head.size() < kBitmapHeadBytes && head.size() != fileSize) {
        // Reports what the head should have held: 256 bytes, or the whole file when it is shorter.
        return Failure{cutShort(std::min<std::uint64_t>(kBitmapHeadBytes, fileSize), head.size())};
    }
    const std::string_view bytes = head;
    const std::uint64_t size = fileSize;
    if (size == 0) {
        return Failure{"the file is empty"};
    }
    if (size < 2 || bytes[0] != 'B' || bytes[1] != 'M') {
        return Failure{"not a Windows bitmap (it does not start with \"BM\")"};
    }
    // The file header and the info header's size field must be present before that field is read.
    if (size < kFileHeaderSize + 4) {
        return Failure{cutShort(kFileHeaderSize + 4, size)};
    }
    const std::uint32_t declaredSize = u32(bytes, 2);
    const std::uint32_t pixelOffset = u32(bytes, 10);
    const std::uint32_t headerSize = u32(bytes, 14);
    // 12 is the core header, 64 the OS/2 one, and 40, 108 and 124 the Windows ones.
    if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 64 &&
        headerSize != 108 && headerSize != 124) {
        return Failure{"unknown bitmap header size " + std::to_string(headerSize)};
    }
    if (headerSize == 52 || headerSize == 56) {
        // Qt's reader refuses these, whatever follows them.
        return Failure{"bitmaps with a " + std::to_string(headerSize) + "-byte header are not supported"};
    }
    // The header size is at most 124 here, so every info-header field read below lies within the
    // first 138 bytes, inside kBitmapHeadBytes.
    if (size < kFileHeaderSize + headerSize) {
        return Failure{cutShort(kFileHeaderSize + headerSize, size)};
    }
    // Some writers put too small a file size here; too large a one means bytes are missing.
    if (declaredSize > size) {
        return Failure{cutShort(declaredSize, size)};
    }

    BitmapInfo found;
    found.headerSize = static_cast<int>(headerSize);
    const bool core = headerSize == 12;
    // The core header stores width and height as unsigned 16-bit values at bytes 18 and 20. The
    // other headers store signed 32-bit values at 18 and 22, and the fields after them move along
    // to match.
    std::int64_t width = core ? std::int64_t{u16(bytes, 18)} : std::int64_t{s32(bytes, 18)};
    std::int64_t height = core ? std::int64_t{u16(bytes, 20)} : std::int64_t{s32(bytes, 22)};
    const std::uint32_t planes = core ? u16(bytes, 22) : u16(bytes, 26);
    const std::uint32_t bits = core ? u16(bytes, 24) : u16(bytes, 28);
    // The core header has none of these fields; they read as 0, which means uncompressed and not
    // stated.
    const std::uint32_t compression = core ? 0 : u32(bytes, 30);
    const std::uint32_t dataSize = core ? 0 : u32(bytes, 34);
    const std::int32_t xDensity = core ? 0 : s32(bytes, 38);
    const std::int32_t yDensity = core ? 0 : s32(bytes, 42);
    const std::uint32_t coloursUsed = core ? 0 : u32(bytes, 46);

    if (width <= 0) {
        return Failure{"the width " + std::to_string(width) + " is not a positive number of pixels"};
    }
    if (height == 0) {
        return Failure{"the height is 0 pixels"};
    }
    found.topDown = height < 0;
    // The arithmetic is 64-bit, so -2147483648 negates without overflow.
    height = height < 0 ? -height : height;
    if (width > kMaxBitmapSide || height > kMaxBitmapSide) {
        return Failure{"the picture of " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels is larger than " + std::to_string(kMaxBitmapSide) + " pixels a side"};
    }
    // Both sides are at most 30000 here, so the product fits. At 4 bytes a pixel, 16384 x 16384 is
    // exactly 1 GiB and passes; 16384 x 16385 is refused.
    if (static_cast<std::uint64_t>(width * height) * 4 > kMaxBitmapBytes) {
        return Failure{"the picture of " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels needs more than " + std::to_string(kMaxBitmapBytes >> 20) + " MB"};
    }
    found.width = static_cast<int>(width);
    found.height = static_cast<int>(height);
    if (planes != 1) {
        return Failure{"the bitmap has " + std::to_string(planes) + " colour planes instead of 1"};
    }
    // Only 0 to 3 are accepted, and a 3 in a 64-byte header is OS/2 Huffman, not bit fields.
    if (compression > 3 || (compression == 3 && headerSize == 64)) {
        return Failure{"unsupported compression: " + compressionName(compression, found.headerSize)};
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        return Failure{"unsupported colour depth of " + std::to_string(bits) + " bits per pixel"};
    }
    found.bitsPerPixel = static_cast<int>(bits);
    // RLE8 goes only with 8 bits, RLE4 only with 4, and bit fields only with 16 or 32;
    // uncompressed data goes with any accepted depth.
    const bool fits = compression == 0 || (compression == 1 && bits == 8) ||
                      (compression == 2 && bits == 4) || (compression == 3 && (bits == 16 || bits == 32));
    if (!fits) {
        return Failure{compressionName(compression, found.headerSize) + " compression does not go with " +
                       std::to_string(bits) + " bits per pixel"};
    }
    found.compression = static_cast<BitmapCompression>(compression);
    const bool rle = compression == 1 || compression == 2;
    // checkRle walks RLE data from the bottom row up, so a negative height cannot be honoured.
    if (rle && found.topDown) {
        return Failure{"an RLE-compressed bitmap cannot be stored top row first"};
    }
    // Pixels per metre from 1 to 100000 dots per inch.
    for (const std::int32_t density : {xDensity, yDensity}) {
        // 39 pixels per metre is about 1 dot per inch and 3937008 about 100000; 0 means the file
        // does not say.
        if (density < 0 || (density > 0 && density < 39) || density > 3937008) {
            return Failure{"the resolution of " + std::to_string(density) +
                           " pixels per metre is not believable"};
        }
    }
    found.xPixelsPerMetre = xDensity;
    found.yPixelsPerMetre = yDensity;

    // Colour masks: in the larger headers, else right after the 40-byte one.
    std::size_t tableStart = kFileHeaderSize + headerSize;
    if (compression == 3) {
        if (headerSize == 40) {
            // A 40-byte header keeps its three masks in the 12 bytes after it, and the palette
            // starts after them.
            tableStart += 12;
            if (tableStart > size) {
                return Failure{cutShort(tableStart, size)};
            }
        }
        // In both layouts the masks start at byte 54. Only headers of 56 bytes or more carry an
        // alpha mask, so the other cases pass 0 for alpha.
        const std::size_t at = kFileHeaderSize + 40;
        const std::uint32_t masks[4] = {u32(bytes, at), u32(bytes, at + 4), u32(bytes, at + 8),
                                        headerSize >= 56 ? u32(bytes, at + 12) : 0};
        if (Outcome<> checked = checkMasks(masks, found.bitsPerPixel); !checked) {
            return checked;
        }
    }

    // The palette lies between the headers and the pixels.
    std::uint64_t colours = coloursUsed;
    // A count of 0 means the full palette for the depth: 2, 16 or 256 colours. Above 8 bits, 0
    // means no palette.
    if (colours == 0 && bits <= 8) {
        colours = std::uint64_t{1} << bits;
    }
    // Core palette entries take 3 bytes and the others 4. The 64-bit arithmetic keeps a huge
    // colour count from wrapping.
    const std::uint64_t paletteEnd = tableStart + colours * (core ? 3 : 4);
    if (paletteEnd > size || paletteEnd > pixelOffset) {
        return Failure{"the palette of " + std::to_string(colours) +
                       " colours does not fit before the pixel data"};
    }
    // An index of 8 bits reaches 256 entries at most; a decoder refuses a longer palette.
    if (bits <= 8 && colours > 256) {
        return Failure{"the palette of " + std::to_string(colours) + " colours is longer than the 256 that " +
                       std::to_string(bits) + " bits per pixel can use"};
    }
    found.paletteColours = static_cast<int>(colours);
    // At least one byte of pixel data must follow the offset.
    if (pixelOffset >= size) {
        return Failure{"the pixel data would start at byte " + std::to_string(pixelOffset) +
                       ", past the end of the file"};
    }
    found.pixelOffset = pixelOffset;
    const std::uint64_t pixelBytes = size - pixelOffset;
    // A dataSize of 0 means not stated, so it always passes.
    if (dataSize > pixelBytes) {
        return Failure{cutShort(std::uint64_t{pixelOffset} + dataSize, size)};
    }
    if (!rle) {
        // RLE data has no fixed length, so only uncompressed rows are measured here. For example,
        // 3 pixels at 24 bits take 9 bytes, padded to 12 per row.
        const std::uint64_t needed = bitmapRowBytes(found) * static_cast<std::uint64_t>(height);
        if (needed > pixelBytes) {
            return Failure{cutShort(pixelOffset + needed, size)};
        }
    }
    // info is written only on success, so a refused file leaves the caller's value as it was.
    info = found;
    return {};
}

bool bitmapHeadIsWholeCheck(const BitmapInfo& info)
{
    // Above 8 bits there are no palette indexes, and the head check has already measured
    // uncompressed and bit-field rows. The accepted RLE depths are 4 and 8, so they fail the depth
    // test.
    return info.compression != BitmapCompression::Rle8 && info.compression != BitmapCompression::Rle4 &&
           info.bitsPerPixel > 8;
}

Outcome<> checkBitmapIndexes(ScanBytes& file, const BitmapInfo& info)
{
    // The same early return as in checkIndexes: deeper pixels or a full palette leave nothing to
    // check.
    if (info.bitsPerPixel > 8 || static_cast<unsigned>(info.paletteColours) >= (1u << info.bitsPerPixel)) {
        return {};
    }
    const auto rowBytes = static_cast<std::size_t>(bitmapRowBytes(info));
    // Blocks hold about 256 KiB of whole rows, and at least one row when a row is longer. For
    // example, 1000-byte rows give 262 rows per block.
    const std::size_t blockRows = std::max<std::size_t>(1, (std::size_t{256} << 10) / rowBytes);
    std::string block(blockRows * rowBytes, '\0');
    for (int row = 0; row < info.height;) {
        const std::size_t rows = std::min(blockRows, static_cast<std::size_t>(info.height - row));
        std::string reason;
        const long long got =
            file.readAt(block.data(), rows * rowBytes,
                        info.pixelOffset + static_cast<std::uint64_t>(row) * rowBytes, reason);
        // A negative count is taken as a failed read, and the reason that readAt filled in is
        // passed on.
        if (got < 0) {
            return Failure{reason};
        }
        // A short read means the file ends early. The message gives where the pixels should end
        // and how far the file reached.
        if (static_cast<std::size_t>(got) < rows * rowBytes) {
            return Failure{cutShort(info.pixelOffset + rowBytes * static_cast<std::uint64_t>(info.height),
                                    info.pixelOffset + static_cast<std::uint64_t>(row) * rowBytes +
                                        static_cast<std::uint64_t>(got))};
        }
        // row is passed as firstRow so that the reported coordinates match the whole picture.
        if (Outcome<> checked =
                checkIndexes(std::string_view(block.data(), rows * rowBytes), info, rowBytes, row);
            !checked) {
            return checked;
        }
        row += static_cast<int>(rows);
    }
    return {};
}

Outcome<> checkBitmap(std::string_view bytes, BitmapInfo& info)
{
    BitmapInfo found;
    // The whole buffer serves as both head and file size, so the head check never finds it short
    // of 256 bytes.
    if (Outcome<> checked = checkBitmapHead(bytes, bytes.size(), found); !checked) {
        return checked;
    }
    // checkBitmapHead refused any pixelOffset at or past the end, so this substring is in range.
    const std::string_view pixels = bytes.substr(found.pixelOffset);
    if (found.compression == BitmapCompression::Rle8 || found.compression == BitmapCompression::Rle4) {
        if (Outcome<> checked = checkRle(pixels, found); !checked) {
            return checked;
        }
    } else if (found.bitsPerPixel <= 8) {
        if (Outcome<> checked = checkIndexes(pixels, found, static_cast<std::size_t>(bitmapRowBytes(found)));
            !checked) {
            return checked;
        }
    }
    info = found;
    return {};
}

} // namespace quillrow
