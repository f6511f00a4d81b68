#include "scanner/CursorFile.h"

#include <stdexcept>

namespace quillrow {

namespace {

// Sizes of the file's parts, all little-endian.
constexpr std::size_t kHeaderSize = 6;        // reserved, type, count: three 16-bit words
constexpr std::size_t kEntrySize = 16;        // one image's directory entry
constexpr std::size_t kBitmapHeaderSize = 40; // BITMAPINFOHEADER
constexpr std::uint16_t kCursorType = 2;

std::uint32_t byteAt(std::string_view bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

std::uint16_t word(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(byteAt(bytes, at) | byteAt(bytes, at + 1) << 8);
}

std::uint32_t doubleWord(std::string_view bytes, std::size_t at)
{
    return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8 | byteAt(bytes, at + 2) << 16 |
           byteAt(bytes, at + 3) << 24;
}

void putWord(std::string& out, std::uint32_t value)
{
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>(value >> 8 & 0xff);
}

void putDoubleWord(std::string& out, std::uint32_t value)
{
    putWord(out, value & 0xffff);
    putWord(out, value >> 16);
}

// A directory entry's width or height byte: 0 stands for 256.
int side(std::uint32_t entryByte)
{
    return entryByte == 0 ? kMaxCursorSide : static_cast<int>(entryByte);
}

} // namespace

std::optional<CursorHotSpot> readCursorHotSpot(std::string_view bytes)
{
    if (bytes.size() < kHeaderSize) {
        return std::nullopt;
    }
    const std::uint16_t reserved = word(bytes, 0);
    const std::uint16_t type = word(bytes, 2);
    const std::uint16_t count = word(bytes, 4);
    if (reserved != 0 || type != kCursorType || count == 0) {
        return std::nullopt;
    }
    const std::size_t directoryEnd = kHeaderSize + kEntrySize * count;
    if (bytes.size() < directoryEnd) {
        return std::nullopt;
    }
    const std::size_t entry = kHeaderSize;
    const int width = side(byteAt(bytes, entry));
    const int height = side(byteAt(bytes, entry + 1));
    const CursorHotSpot hotSpot{word(bytes, entry + 4), word(bytes, entry + 6)};
    // 64-bit sums: an offset and a size near 4 GB must not wrap round into the file.
    const std::uint64_t imageSize = doubleWord(bytes, entry + 8);
    const std::uint64_t imageOffset = doubleWord(bytes, entry + 12);
    if (imageSize == 0 || imageOffset < directoryEnd || imageOffset + imageSize > bytes.size()) {
        return std::nullopt;
    }
    if (hotSpot.x >= width || hotSpot.y >= height) {
        return std::nullopt;
    }
    return hotSpot;
}

std::string makeCursorFile(int width, int height, int hotX, int hotY, std::span<const std::uint32_t> pixels)
{
    if (width < 1 || width > kMaxCursorSide || height < 1 || height > kMaxCursorSide) {
        throw std::invalid_argument("a cursor image is 1 to 256 pixels wide and high");
    }
    if (hotX < 0 || hotX >= width || hotY < 0 || hotY >= height) {
        throw std::invalid_argument("the hot spot of a cursor lies inside its image");
    }
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    if (pixels.size() != w * h) {
        throw std::invalid_argument("a cursor image needs width * height pixels");
    }
    // The colour rows need no padding at 4 bytes a pixel; the mask's 1-bit rows are
    // padded to whole 32-bit words.
    const std::size_t colourBytes = w * h * 4;
    const std::size_t maskRowBytes = (w + 31) / 32 * 4;
    const std::size_t maskBytes = maskRowBytes * h;
    const std::size_t imageSize = kBitmapHeaderSize + colourBytes + maskBytes;
    const std::size_t imageOffset = kHeaderSize + kEntrySize;

    std::string out;
    out.reserve(imageOffset + imageSize);
    putWord(out, 0);
    putWord(out, kCursorType);
    putWord(out, 1);

    out += static_cast<char>(width & 0xff); // 256 is written as 0
    out += static_cast<char>(height & 0xff);
    out += '\0'; // no palette
    out += '\0'; // reserved
    putWord(out, static_cast<std::uint32_t>(hotX));
    putWord(out, static_cast<std::uint32_t>(hotY));
    putDoubleWord(out, static_cast<std::uint32_t>(imageSize));
    putDoubleWord(out, static_cast<std::uint32_t>(imageOffset));

    // The bitmap's height counts the colour rows and the mask rows together.
    putDoubleWord(out, kBitmapHeaderSize);
    putDoubleWord(out, static_cast<std::uint32_t>(width));
    putDoubleWord(out, static_cast<std::uint32_t>(2 * height));
    putWord(out, 1);       // planes
    putWord(out, 32);      // bits a pixel
    putDoubleWord(out, 0); // uncompressed
    putDoubleWord(out, static_cast<std::uint32_t>(colourBytes + maskBytes));
    putDoubleWord(out, 0); // horizontal resolution
    putDoubleWord(out, 0); // vertical resolution
    putDoubleWord(out, 0); // colours used
    putDoubleWord(out, 0); // important colours

    // Both parts run bottom-up, as in every Windows bitmap of positive height.
    for (std::size_t row = h; row-- > 0;) {
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint32_t argb = pixels[row * w + x];
            out += static_cast<char>(argb & 0xff);       // blue
            out += static_cast<char>(argb >> 8 & 0xff);  // green
            out += static_cast<char>(argb >> 16 & 0xff); // red
            out += static_cast<char>(argb >> 24);        // alpha
        }
    }
    for (std::size_t row = h; row-- > 0;) {
        std::string maskRow(maskRowBytes, '\0');
        for (std::size_t x = 0; x < w; ++x) {
            if ((pixels[row * w + x] >> 24) == 0) {
                maskRow[x / 8] = static_cast<char>(maskRow[x / 8] | 0x80 >> (x % 8));
            }
        }
        out += maskRow;
    }
    return out;
}

} // namespace quillrow
