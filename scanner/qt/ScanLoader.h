#pragma once

#include <atomic>
#include <string>

#include <QImage>

#include "core/Outcome.h"

namespace quillrow {

// Scanned targets above this size are refused before any byte is read.
inline constexpr long long kMaxScanFileBytes = 1LL << 30;
// What Qt's image readers may allocate for one picture, in MB: a 600-dpi letter-size scan
// (5100 x 6600 pixels at 32 bits, about 135 MB) and more, up to the largest picture that
// checkBitmap accepts.
inline constexpr int kScanAllocationLimitMb = 1024;
// Besides the picture, an open holds at most a quarter of it and this much more: the
// decoder's own buffers, a file held whole, a second picture to turn the first upright.
// What is left of 64 MB goes to the program's smaller buffers.
inline constexpr unsigned long long kScanSlackBytes = 48ULL << 20;

// A scan that was opened: its picture, or none when the load was cancelled.
struct LoadedScan {
    QImage image;           // null when the load was cancelled
    bool cancelled = false; // the load was cancelled through its control
};

// What a load on another thread shares with the thread that waits for it.
class ScanLoadControl {
public:
    // Stops the load at its next read of the file; it then ends cancelled.
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }
    const std::atomic<bool>& cancelFlag() const { return cancelled_; }

    // How much of the picture has been decoded, from 0 to 1, as far as the file's bytes
    // read by the decoder tell.
    double progress() const { return progress_; }
    void setProgress(double done) { progress_ = done; }

private:
    std::atomic<bool> cancelled_{false};
    std::atomic<double> progress_{0};
};

// Opens the scanned target at path without blocking (a FIFO, a device or a folder is
// refused at once) and decodes it. May run on any thread; control, when given, can
// cancel it from another one.
//
// A name ending in ".bmp" or ".BMP" is a Windows bitmap, checked as checkBitmap does. The
// plain kinds that scanners write (isPlainRgbBitmap) are checked from their head and their
// rows read in blocks straight into the image: a 24-bit bitmap becomes a 24-bit picture
// (Format_BGR888, the bytes of its rows as they are), a 32-bit one Format_RGB32. Every other
// kind is read whole and decoded by Qt's reader, in the format it gives (Mono or Indexed8
// for paletted files, RGB32 or ARGB32 otherwise).
//
// Any other name is read as what the file's first bytes say it is (scanContentOf): a PNG,
// JPEG or TIFF picture, checked first by checkPng or checkJpeg a block at a time, then
// decoded by Qt's reader from the open file, and turned upright as its orientation tag
// says (a phone's photo), or a Windows bitmap, read as above. Pictures are held to the
// size limits of bitmaps, and to what an open may hold besides them (kScanSlackBytes); a
// warning of the decoder (a damaged or cut picture that it would fill with grey) refuses
// the picture with the decoder's words.
//
// Every failure, a shortage of memory included, fails with "Cannot open <path>: <reason>".
// Raises QImageReader's allocation limit for the whole program to kScanAllocationLimitMb
// when it is lower.
Outcome<LoadedScan> loadScan(const std::string& path, ScanLoadControl* control = nullptr);

} // namespace quillrow
