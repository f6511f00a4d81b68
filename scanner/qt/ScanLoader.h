#pragma once

#include <string>

#include <QImage>

namespace quillrow {

// Scanned targets above this size are refused before any byte is read.
inline constexpr long long kMaxScanFileBytes = 1LL << 30;
// What Qt's image readers may allocate for one picture, in MB: a 600-dpi letter-size scan
// (5100 x 6600 pixels at 32 bits, about 135 MB) and more, up to the largest picture that
// checkBitmap accepts.
inline constexpr int kScanAllocationLimitMb = 1024;

struct LoadedScan {
    QImage image;      // null when the scan was refused
    std::string error; // "Cannot open <path>: <reason>", empty when the scan loaded
};

// Opens the scanned target at path without blocking (a FIFO, a device or a folder is
// refused at once) and decodes it.
//
// A name ending in ".bmp" or ".BMP" is a Windows bitmap, checked as checkBitmap does. The
// plain kinds that scanners write (isPlainRgbBitmap) are checked from their head and their
// rows read in blocks straight into the image, giving the picture Qt's reader gives; every
// other kind is read whole and decoded by Qt's reader. The image is held once, in the
// format Qt's reader gives (Mono or Indexed8 for paletted files, RGB32 or ARGB32 otherwise).
//
// Any other name is read as what the file's first bytes say it is (scanContentOf): a PNG,
// JPEG or TIFF picture, checked first by checkPng or checkJpeg, then decoded whole by Qt's
// reader and turned upright as its orientation tag says (a phone's photo), or a Windows
// bitmap, read as above. Pictures are held to the size limits of bitmaps.
//
// Every failure, a shortage of memory included, ends in the error message and a null
// image. Raises QImageReader's allocation limit for the whole program to
// kScanAllocationLimitMb when it is lower.
LoadedScan loadScan(const std::string& path);

} // namespace quillrow
