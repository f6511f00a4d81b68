/*
 * Decides which accepted bitmaps have plain blue, green, red rows, and turns such rows into opaque
 * 0xFFRRGGBB pixels. decodeRgbRow picks a 3- or 4-byte stride from the depth.
 */
#include "scanner/BitmapRows.h"

namespace quillrow {

bool isPlainRgbBitmap(const BitmapInfo& info)
{
    if (info.compression != BitmapCompression::Rgb) {
        return false;
    }
    if (info.bitsPerPixel == 24) {
        return info.headerSize == 40 || info.headerSize == 108 || info.headerSize == 124;
    }
    // Larger headers carry colour masks that Qt's reader may honour even uncompressed.
    return info.bitsPerPixel == 32 && info.headerSize == 40;
}

namespace {

template <int Step>
void decodeRow(const unsigned char* row, int width, std::uint32_t* out)
{
    for (int x = 0; x < width; ++x) {
        const unsigned char* p = row + Step * x;
        // Alpha is forced to 0xFF, so the fourth byte of a 32-bit pixel is never read.
        out[x] = 0xFF000000u | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
    }
}

} // namespace

void decodeRgbRow(const unsigned char* row, int width, int bitsPerPixel, std::uint32_t* out)
{
    if (bitsPerPixel == 32) {
        decodeRow<4>(row, width, out);
    } else {
        decodeRow<3>(row, width, out);
    }
}

} // namespace quillrow
