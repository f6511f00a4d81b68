#include "scanner/qt/ScanLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string_view>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "files/RegularFile.h"
#include "scanner/BitmapCheck.h"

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

// The whole file in one buffer, or the system's reason in reason.
bool readAll(int fd, QByteArray& bytes, std::string& reason)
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
    bytes = QByteArray(static_cast<qsizetype>(info.st_size), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            reason = systemReason(errno);
            return false;
        }
        if (n == 0) {
            break; // the file shrank since fstat: the check judges what is there
        }
        got += n;
    }
    bytes.truncate(got);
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
        QByteArray bytes;
        {
            const FdCloser closer{fd};
            if (!readAll(fd, bytes, reason)) {
                return refuse(reason);
            }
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
        return refuse(info.width > 0 ? "not enough memory for a picture of " + std::to_string(info.width) +
                                           " x " + std::to_string(info.height) + " pixels"
                                     : "not enough memory");
    }
    return scan;
}

} // namespace quillrow
