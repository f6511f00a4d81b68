#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillrow::testkit {

inline void put16(std::string& bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}

inline void put32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    put16(bytes, at, value & 0xFFFF);
    put16(bytes, at + 2, value >> 16);
}

// A Windows bitmap with a 40-byte info header, made by hand for tests and benchmarks.
struct TestBitmap {
    int width = 3;
    int height = 2; // negative: top row first
    int bits = 24;
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> masks{};   // written after the header, for bit fields
    std::vector<std::uint32_t> palette{}; // 0xRRGGBB
    std::string pixels{};                 // as stored; empty: zeroed rows, unless RLE

    std::size_t rowBytes() const { return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4; }
    std::size_t pixelOffset() const { return 54 + 4 * (masks.size() + palette.size()); }

    std::string bytes() const
    {
        const std::size_t rows = static_cast<std::size_t>(height < 0 ? -height : height);
        const std::string data = pixels.empty() && compression != 1 && compression != 2
                                     ? std::string(rowBytes() * rows, '\0')
                                     : pixels;
        std::string out(pixelOffset(), '\0');
        out[0] = 'B';
        out[1] = 'M';
        put32(out, 2, static_cast<std::uint32_t>(pixelOffset() + data.size()));
        put32(out, 10, static_cast<std::uint32_t>(pixelOffset()));
        put32(out, 14, 40);
        put32(out, 18, static_cast<std::uint32_t>(width));
        put32(out, 22, static_cast<std::uint32_t>(height));
        put16(out, 26, 1);
        put16(out, 28, static_cast<std::uint32_t>(bits));
        put32(out, 30, compression);
        put32(out, 34, static_cast<std::uint32_t>(data.size()));
        put32(out, 38, 11811); // 300 dots per inch
        put32(out, 42, 11811);
        put32(out, 46, static_cast<std::uint32_t>(palette.size()));
        std::size_t at = 54;
        for (const std::uint32_t value : masks) {
            put32(out, at, value);
            at += 4;
        }
        for (const std::uint32_t value : palette) {
            put32(out, at, value);
            at += 4;
        }
        return out + data;
    }
};

// Offsets in a 24-bit file, bottom row stored first, colours as blue, green, red.
inline std::size_t pixel24(const TestBitmap& bitmap, int x, int y)
{
    const int row = bitmap.height < 0 ? y : bitmap.height - 1 - y;
    return bitmap.pixelOffset() + static_cast<std::size_t>(row) * bitmap.rowBytes() +
           3 * static_cast<std::size_t>(x);
}

inline void setPixel24(std::string& file, const TestBitmap& bitmap, int x, int y, std::uint32_t rgb)
{
    const std::size_t at = pixel24(bitmap, x, y);
    file[at] = static_cast<char>(rgb & 0xFF);
    file[at + 1] = static_cast<char>(rgb >> 8 & 0xFF);
    file[at + 2] = static_cast<char>(rgb >> 16 & 0xFF);
}

// A 600-dpi letter-size scan: 5100 x 6600 pixels of 24 bits, light grey with a red
// top-left and a blue bottom-right pixel.
inline constexpr int kLetterWidth = 5100;
inline constexpr int kLetterHeight = 6600;
inline std::string letterScan600dpi()
{
    const TestBitmap bitmap{.width = kLetterWidth, .height = kLetterHeight, .bits = 24};
    std::string file = bitmap.bytes();
    std::fill(file.begin() + static_cast<std::ptrdiff_t>(bitmap.pixelOffset()), file.end(), '\xE0');
    setPixel24(file, bitmap, 0, 0, 0xFF0000);
    setPixel24(file, bitmap, kLetterWidth - 1, kLetterHeight - 1, 0x0000FF);
    return file;
}

} // namespace quillrow::testkit
