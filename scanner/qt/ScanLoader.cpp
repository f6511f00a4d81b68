#include "scanner/qt/ScanLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "files/GroupFile.h"
#include "files/RegularFile.h"
#include "scanner/BitmapCheck.h"
#include "scanner/BitmapRows.h"
#include "scanner/ScanImageCheck.h"

namespace quillrow {
namespace {

struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};

void raiseAllocationLimit()
{
    const int limit = QImageReader::allocationLimit();
    if (limit != 0 && limit < kScanAllocationLimitMb) {
        QImageReader::setAllocationLimit(kScanAllocationLimitMb);
    }
}

// The file's size, or false with the reason when it cannot be had or is too large.
bool fileSize(int fd, long long& size, std::string& reason)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        reason = systemReason(errno);
        return false;
    }
    if (info.st_size > kMaxScanFileBytes) {
        reason = "the file is larger than " + std::to_string(kMaxScanFileBytes >> 20) + " MB";
        return false;
    }
    size = info.st_size;
    return true;
}

// Reads up to count bytes from offset on; fewer only at the end of the file. -1 with
// the system's reason in reason on failure.
long long readAt(int fd, char* into, std::size_t count, long long offset, std::string& reason)
{
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n =
            ::pread(fd, into + got, count - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            reason = systemReason(errno);
            return -1;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(got);
}

// The whole file in one buffer, or the system's reason in reason.
bool readAll(int fd, long long size, QByteArray& bytes, std::string& reason)
{
    bytes = QByteArray(static_cast<qsizetype>(size), Qt::Uninitialized);
    const long long got = readAt(fd, bytes.data(), static_cast<std::size_t>(size), 0, reason);
    if (got < 0) {
        return false;
    }
    bytes.truncate(
        static_cast<qsizetype>(got)); // the file shrank since fstat: the check judges what is there
    return true;
}

std::string noMemoryFor(const BitmapInfo& info)
{
    return "not enough memory for a picture of " + std::to_string(info.width) + " x " +
           std::to_string(info.height) + " pixels";
}

// Decodes an uncompressed 24- or 32-bit bitmap that checkBitmapHead accepted, reading its
// rows in blocks straight into the image: the file is never held whole. Gives the same
// picture as Qt's reader, many times faster, because it converts no pixel twice.
bool readPlainRgb(int fd, const BitmapInfo& info, QImage& image, std::string& reason)
{
    image = QImage(info.width, info.height, QImage::Format_RGB32);
    if (image.isNull()) {
        reason = noMemoryFor(info);
        return false;
    }
    const auto rowBytes = static_cast<std::size_t>(bitmapRowBytes(info));
    // A block of rows that stays in the processor's cache while it is decoded.
    const std::size_t blockRows = std::max<std::size_t>(1, (std::size_t{256} << 10) / rowBytes);
    std::vector<unsigned char> block(blockRows * rowBytes);
    auto offset = static_cast<long long>(info.pixelOffset);
    for (int row = 0; row < info.height;) {
        const std::size_t rows = std::min(blockRows, static_cast<std::size_t>(info.height - row));
        const long long got =
            readAt(fd, reinterpret_cast<char*>(block.data()), rows * rowBytes, offset, reason);
        if (got < 0) {
            return false;
        }
        if (static_cast<std::size_t>(got) < rows * rowBytes) {
            // The file shrank since its head was checked.
            reason = "the file is cut short: it needs " +
                     std::to_string(info.pixelOffset + rowBytes * static_cast<std::size_t>(info.height)) +
                     " bytes and has " + std::to_string(offset + got);
            return false;
        }
        for (std::size_t i = 0; i < rows; ++i, ++row) {
            const int line = info.topDown ? row : info.height - 1 - row;
            decodeRgbRow(block.data() + i * rowBytes, info.width, info.bitsPerPixel,
                         reinterpret_cast<std::uint32_t*>(image.scanLine(line)));
        }
        offset += got;
    }
    // As Qt's reader does; a density of 0 leaves the image's own.
    image.setDotsPerMeterX(info.xPixelsPerMetre);
    image.setDotsPerMeterY(info.yPixelsPerMetre);
    return true;
}

std::string decodeFailure(const BitmapInfo& info)
{
    const std::string size = std::to_string(info.width) + " x " + std::to_string(info.height) + " pixels";
    // Qt reports a failed allocation as a failed read: try the allocation, with the file's
    // bytes still held as they were, to tell the two apart.
    const QImage probe(info.width, info.height,
                       info.bitsPerPixel <= 8 ? QImage::Format_Indexed8 : QImage::Format_ARGB32);
    if (probe.isNull()) {
        return "not enough memory for a picture of " + size;
    }
    return "the pixel data of the picture of " + size + " cannot be decoded";
}

// What Qt's reader calls each kind of picture.
const char* qtFormatOf(ScanContent content)
{
    switch (content) {
    case ScanContent::Png:
        return "png";
    case ScanContent::Jpeg:
        return "jpeg";
    case ScanContent::Tiff:
        return "tiff";
    case ScanContent::Bitmap:
    case ScanContent::Unknown:
        break;
    }
    return "";
}

// Decodes a PNG, JPEG or TIFF picture held whole in bytes, upright as its orientation tag
// says. The error is the reason alone.
LoadedScan decodePicture(QByteArray& bytes, ScanContent content)
{
    LoadedScan scan;
    const std::string_view whole(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::optional<std::string> problem;
    if (content == ScanContent::Png) {
        problem = checkPng(whole);
    } else if (content == ScanContent::Jpeg) {
        problem = checkJpeg(whole);
    }
    if (problem) {
        scan.error = *problem;
        return scan;
    }
    const QByteArray format = qtFormatOf(content);
    if (!QImageReader::supportedImageFormats().contains(format)) {
        scan.error = std::string(scanContentName(content)) +
                     " pictures cannot be read here: Qt's image format plugins are not installed "
                     "(Debian package qt6-image-formats-plugins)";
        return scan;
    }
    raiseAllocationLimit();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid()) {
        // The limits of a bitmap, and what the decoded picture needs in its own format.
        const auto width = static_cast<std::uint64_t>(size.width());
        const auto height = static_cast<std::uint64_t>(size.height());
        const std::string pixels = std::to_string(width) + " x " + std::to_string(height) + " pixels";
        const int depth = QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel();
        if (width > kMaxBitmapSide || height > kMaxBitmapSide) {
            scan.error = "the picture of " + pixels + " is larger than " + std::to_string(kMaxBitmapSide) +
                         " pixels a side";
            return scan;
        }
        if (width * height * static_cast<std::uint64_t>(std::max(depth, 32)) / 8 > kMaxBitmapBytes) {
            scan.error = "the picture of " + pixels + " needs more than " +
                         std::to_string(kMaxBitmapBytes >> 20) + " MB";
            return scan;
        }
    }
    scan.image = reader.read();
    if (scan.image.isNull()) {
        // Qt reports a failed allocation as a failed read: try the allocation to tell the two apart.
        if (size.isValid() && QImage(size, QImage::Format_ARGB32).isNull()) {
            scan.error = "not enough memory for a picture of " + std::to_string(size.width()) + " x " +
                         std::to_string(size.height()) + " pixels";
        } else {
            scan.error = "the " + std::string(scanContentName(content)) + " picture cannot be decoded (" +
                         reader.errorString().toStdString() + ")";
        }
    }
    return scan;
}

} // namespace

LoadedScan loadScan(const std::string& path)
{
    LoadedScan scan;
    auto refuse = [&path](const std::string& reason) {
        return LoadedScan{QImage(), "Cannot open " + path + ": " + reason};
    };
    BitmapInfo info;
    try {
        std::string reason;
        const int fd = openRegularFile(path, O_RDONLY, 0, reason);
        if (fd < 0) {
            return refuse(reason);
        }
        const FdCloser closer{fd};
        long long size = 0;
        if (!fileSize(fd, size, reason)) {
            return refuse(reason);
        }
        // A ".bmp" name is always read as a bitmap. Other scans are read as what their
        // first bytes say they are, whatever their name says: a PNG named ".jpg" opens.
        if (!isBitmapName(path)) {
            char signature[kScanSignatureBytes] = {};
            const long long got = readAt(fd, signature, sizeof signature, 0, reason);
            if (got < 0) {
                return refuse(reason);
            }
            if (got == 0) {
                return refuse("the file is empty");
            }
            const ScanContent content =
                scanContentOf(std::string_view(signature, static_cast<std::size_t>(got)));
            if (content == ScanContent::Unknown) {
                return refuse("not a PNG, JPEG, TIFF or Windows bitmap picture");
            }
            if (content != ScanContent::Bitmap) {
                QByteArray bytes;
                if (!readAll(fd, size, bytes, reason)) {
                    return refuse(reason);
                }
                scan = decodePicture(bytes, content);
                if (!scan.error.empty()) {
                    scan.image = QImage();
                    return refuse(scan.error);
                }
                return scan;
            }
        }
        // The head alone settles the check of the plain kinds that scanners write, whose
        // rows are then read straight into the image.
        std::string head(static_cast<std::size_t>(std::min<long long>(size, kBitmapHeadBytes)), '\0');
        const long long headGot = readAt(fd, head.data(), head.size(), 0, reason);
        if (headGot < 0) {
            return refuse(reason);
        }
        const bool wholeHead = static_cast<std::size_t>(headGot) == head.size();
        head.resize(static_cast<std::size_t>(headGot));
        const auto headProblem = checkBitmapHead(head, static_cast<std::uint64_t>(size), info);
        if (headProblem && wholeHead) {
            return refuse(*headProblem); // what checkBitmap would say of the whole file
        }
        if (!headProblem && bitmapHeadIsWholeCheck(info) && isPlainRgbBitmap(info)) {
            if (!readPlainRgb(fd, info, scan.image, reason)) {
                scan.image = QImage();
                return refuse(reason);
            }
            return scan;
        }
        info = BitmapInfo();
        QByteArray bytes;
        if (!readAll(fd, size, bytes, reason)) {
            return refuse(reason);
        }
        if (auto problem =
                checkBitmap(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), info)) {
            return refuse(*problem);
        }
        raiseAllocationLimit();
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "bmp");
            reader.setAutoDetectImageFormat(false);
            scan.image = reader.read();
        }
        if (scan.image.isNull()) {
            return refuse(decodeFailure(info));
        }
        bytes = QByteArray(); // before anything else is allocated
        if (scan.image.width() != info.width || scan.image.height() != info.height) {
            return refuse("the picture decodes to " + std::to_string(scan.image.width()) + " x " +
                          std::to_string(scan.image.height()) + " pixels instead of " +
                          std::to_string(info.width) + " x " + std::to_string(info.height));
        }
    } catch (const std::bad_alloc&) {
        scan.image = QImage();
        return refuse(info.width > 0 ? noMemoryFor(info) : "not enough memory");
    }
    return scan;
}

} // namespace quillrow
