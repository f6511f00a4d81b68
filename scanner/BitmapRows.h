#pragma once

#include <cstdint>

#include "scanner/BitmapCheck.h"

namespace quillrow {

// Whether the stored rows of an accepted bitmap can be decoded by decodeRgbRow: no
// compression, 24 bits per pixel (any Windows info header) or 32 bits per pixel with the
// plain 40-byte info header, the kinds that scanners write.
bool isPlainRgbBitmap(const BitmapInfo& info);

// Decodes one stored row of a plain RGB bitmap (blue, green, red[, unused] bytes per
// pixel) into width pixels 0xFFRRGGBB. row holds at least width * bitsPerPixel / 8 bytes;
// bitsPerPixel is 24 or 32.
void decodeRgbRow(const unsigned char* row, int width, int bitsPerPixel, std::uint32_t* out);

} // namespace quillrow
