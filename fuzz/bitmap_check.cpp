// The bitmap check: an accepted file's headers say what a decoder can trust: a size
// within the limits, a known depth and header, pixel data that starts inside the file.
// A refused file gets a reason.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "MemoryFile.h"
#include "scanner/BitmapCheck.h"

using quillrow::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    quillrow::BitmapInfo info;
    const quillrow::Outcome<> checked = quillrow::checkBitmap(bytes, info);
    if (!checked) {
        require(!checked.message().empty());
        return 0;
    }
    require(size >= 2 && data[0] == 'B' && data[1] == 'M');
    require(info.width >= 1 && info.width <= quillrow::kMaxBitmapSide);
    require(info.height >= 1 && info.height <= quillrow::kMaxBitmapSide);
    require(std::uint64_t(info.width) * std::uint64_t(info.height) * 4 <= quillrow::kMaxBitmapBytes);
    const int bits = info.bitsPerPixel;
    require(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const int header = info.headerSize;
    require(header == 12 || header == 40 || header == 64 || header == 108 || header == 124);
    // A depth of 8 bits or less indexes a palette of 1 to 256 colours; more bits may
    // come with a palette of any length, which nothing uses.
    require(info.paletteColours >= 0);
    require(bits > 8 || (info.paletteColours >= 1 && info.paletteColours <= 256));
    require(info.xPixelsPerMetre >= 0 && info.yPixelsPerMetre >= 0);
    require(info.pixelOffset >= 14 + std::size_t(header) && info.pixelOffset <= size);
    using C = quillrow::BitmapCompression;
    switch (info.compression) {
    case C::Rgb: {
        // Every row is in the file.
        const std::uint64_t row = (std::uint64_t(info.width) * std::uint64_t(bits) + 31) / 32 * 4;
        require(info.pixelOffset + row * std::uint64_t(info.height) <= size);
        break;
    }
    case C::Rle8:
        require(bits == 8);
        break;
    case C::Rle4:
        require(bits == 4);
        break;
    case C::BitFields:
        require(bits == 16 || bits == 32);
        break;
    default:
        require(false);
    }
    return 0;
}
