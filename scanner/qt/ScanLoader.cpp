#include "scanner/qt/ScanLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QTransform>

#include "files/FileNames.h"
#include "files/RegularFile.h"
#include "files/UniqueFd.h"
#include "scanner/BitmapCheck.h"
#include "scanner/BitmapRows.h"
#include "scanner/ScanImageCheck.h"

namespace quillrow {
namespace {

// A load that was cancelled ends with no image and no message.
struct Cancelled {};

void raiseAllocationLimit()
{
    const int limit = QImageReader::allocationLimit();
    if (limit != 0 && limit < kScanAllocationLimitMb) {
        QImageReader::setAllocationLimit(kScanAllocationLimitMb);
    }
}

// The file's size; fails with the reason when it cannot be had or is too large.
Outcome<long long> fileSize(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return Failure{systemReason(errno)};
    }
    if (info.st_size > kMaxScanFileBytes) {
        return Failure{"the file is larger than " + std::to_string(kMaxScanFileBytes >> 20) + " MB"};
    }
    return static_cast<long long>(info.st_size);
}

// Reads up to count bytes from offset on; fewer only at the end of the file. -1 with
// the system's reason in reason on failure; throws Cancelled once the load is cancelled.
long long readAt(int fd, char* into, std::size_t count, long long offset, std::string& reason,
                 const ScanLoadControl* control)
{
    ScanBytesInFile file(fd, static_cast<std::uint64_t>(offset) + count,
                         control != nullptr ? &control->cancelFlag() : nullptr);
    const long long got = file.readAt(into, count, static_cast<std::uint64_t>(offset), reason);
    if (got < 0 && control != nullptr && control->cancelled()) {
        throw Cancelled();
    }
    return got;
}

// The whole file in one buffer; fails with the system's reason.
Outcome<QByteArray> readAll(int fd, long long size, const ScanLoadControl* control)
{
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    std::string reason;
    const long long got = readAt(fd, bytes.data(), static_cast<std::size_t>(size), 0, reason, control);
    if (got < 0) {
        return Failure{reason};
    }
    bytes.truncate(
        static_cast<qsizetype>(got)); // the file shrank since fstat: the check judges what is there
    return bytes;
}

std::string pixelsText(long long width, long long height)
{
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

std::string noMemoryFor(long long width, long long height)
{
    return "not enough memory for a picture of " + pixelsText(width, height);
}

std::string megabytes(unsigned long long bytes)
{
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
}

// Decodes an uncompressed 24- or 32-bit bitmap that checkBitmapHead accepted, reading its
// rows in blocks that stay in the processor's cache and putting each in its line: the file
// is never held whole. A 24-bit file's rows are already the lines of a Format_BGR888
// picture, padding included, and are copied as they are (the fresh picture is written
// once); a 32-bit file's rows are decoded to Format_RGB32 as Qt's reader does.
Outcome<QImage> readPlainRgb(int fd, const BitmapInfo& info, ScanLoadControl* control)
{
    const bool asStored = info.bitsPerPixel == 24;
    QImage image(info.width, info.height, asStored ? QImage::Format_BGR888 : QImage::Format_RGB32);
    if (image.isNull()) {
        return Failure{noMemoryFor(info.width, info.height)};
    }
    std::string reason;
    const auto rowBytes = static_cast<std::size_t>(bitmapRowBytes(info));
    const auto lineBytes = static_cast<std::size_t>(image.bytesPerLine());
    uchar* const bits = image.bits();
    const std::size_t blockRows = std::max<std::size_t>(1, (std::size_t{256} << 10) / rowBytes);
    std::vector<unsigned char> block(blockRows * rowBytes);
    auto offset = static_cast<long long>(info.pixelOffset);
    for (int row = 0; row < info.height;) {
        const std::size_t rows = std::min(blockRows, static_cast<std::size_t>(info.height - row));
        const long long got =
            readAt(fd, reinterpret_cast<char*>(block.data()), rows * rowBytes, offset, reason, control);
        if (got < 0) {
            return Failure{reason};
        }
        if (static_cast<std::size_t>(got) < rows * rowBytes) {
            // The file shrank since its head was checked.
            return Failure{
                "the file is cut short: it needs " +
                std::to_string(info.pixelOffset + rowBytes * static_cast<std::size_t>(info.height)) +
                " bytes and has " + std::to_string(offset + got)};
        }
        for (std::size_t i = 0; i < rows; ++i) {
            const int line =
                info.topDown ? row + static_cast<int>(i) : info.height - 1 - row - static_cast<int>(i);
            uchar* into = bits + static_cast<std::size_t>(line) * lineBytes;
            if (asStored) {
                std::memcpy(into, block.data() + i * rowBytes, rowBytes);
            } else {
                decodeRgbRow(block.data() + i * rowBytes, info.width, info.bitsPerPixel,
                             reinterpret_cast<std::uint32_t*>(into));
            }
        }
        row += static_cast<int>(rows);
        offset += got;
        if (control != nullptr) {
            control->setProgress(static_cast<double>(row) / info.height);
        }
    }
    // As Qt's reader does; a density of 0 leaves the image's own.
    image.setDotsPerMeterX(info.xPixelsPerMetre);
    image.setDotsPerMeterY(info.yPixelsPerMetre);
    return image;
}

std::string decodeFailure(const BitmapInfo& info)
{
    // Qt reports a failed allocation as a failed read: try the allocation, with the file's
    // bytes still held as they were, to tell the two apart.
    const QImage probe(info.width, info.height,
                       info.bitsPerPixel <= 8 ? QImage::Format_Indexed8 : QImage::Format_ARGB32);
    if (probe.isNull()) {
        return noMemoryFor(info.width, info.height);
    }
    return "the pixel data of the picture of " + pixelsText(info.width, info.height) + " cannot be decoded";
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

// The open file as Qt's readers read it: from where they ask, a read at a time, until the
// load is cancelled, when every read fails. No read goes past the next of the boundaries
// (offsets in the file), so that a decoder comes back for more, and sees a cancel, at each.
class ScanFileDevice : public QIODevice {
public:
    ScanFileDevice(int fd, qint64 size, ScanLoadControl* control, std::vector<std::uint64_t> boundaries)
        : fd_(fd), size_(size), control_(control), boundaries_(std::move(boundaries))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return size_; }
    bool seek(qint64 pos) override
    {
        if (pos < 0) {
            return false;
        }
        offset_ = pos;
        return QIODevice::seek(pos);
    }
    // The reason of the last failed read; empty when none failed.
    const std::string& failure() const { return failure_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (control_ != nullptr && control_->cancelled()) {
            failure_ = kReadingCancelled;
            return -1;
        }
        std::uint64_t count = static_cast<std::uint64_t>(std::max<qint64>(0, maxSize));
        const auto next =
            std::upper_bound(boundaries_.begin(), boundaries_.end(), static_cast<std::uint64_t>(offset_));
        if (next != boundaries_.end()) {
            count = std::min(count, *next - static_cast<std::uint64_t>(offset_));
        }
        ScanBytesInFile file(fd_, static_cast<std::uint64_t>(size_));
        const long long got =
            file.readAt(data, static_cast<std::size_t>(count), static_cast<std::uint64_t>(offset_), failure_);
        if (got < 0) {
            return -1;
        }
        offset_ += got;
        if (control_ != nullptr && size_ > 0) {
            control_->setProgress(
                std::max(control_->progress(), static_cast<double>(offset_) / static_cast<double>(size_)));
        }
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    int fd_;
    qint64 size_;
    qint64 offset_ = 0;
    ScanLoadControl* control_;
    std::vector<std::uint64_t> boundaries_;
    std::string failure_;
};

// Catches the warnings that Qt's image readers give on the thread that decodes a picture
// while one of these lives on it ("Premature end of JPEG file", "Corrupt JPEG data: ..."):
// the reader fills what it cannot read with grey and goes on, and these warnings are all
// that tells of it. Messages of other threads, and lesser ones, go where they went before.
class DecoderWarnings {
public:
    DecoderWarnings()
    {
        const std::lock_guard lock(mutex());
        const QtMessageHandler before = qInstallMessageHandler(&handle);
        if (before != &handle) {
            previous() = before;
        }
        current() = this;
    }
    ~DecoderWarnings() { current() = nullptr; }

    DecoderWarnings(const DecoderWarnings&) = delete;
    DecoderWarnings& operator=(const DecoderWarnings&) = delete;

    const std::vector<std::string>& messages() const { return messages_; }

private:
    static std::mutex& mutex()
    {
        static std::mutex guard;
        return guard;
    }
    static QtMessageHandler& previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static DecoderWarnings*& current()
    {
        thread_local DecoderWarnings* catching = nullptr;
        return catching;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        DecoderWarnings* catching = current();
        if (catching != nullptr && (type == QtWarningMsg || type == QtCriticalMsg)) {
            catching->messages_.push_back(text.trimmed().toStdString());
            return;
        }
        QtMessageHandler forward = nullptr;
        {
            const std::lock_guard lock(mutex());
            forward = previous();
        }
        if (forward != nullptr) {
            forward(type, context, text);
        } else {
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
        }
    }

    std::vector<std::string> messages_;
};

std::uint64_t pictureBytes(QSize size, QImage::Format format)
{
    const auto depth = static_cast<std::uint64_t>(
        std::max(1, static_cast<int>(QImage::toPixelFormat(format).bitsPerPixel())));
    const std::uint64_t line = (static_cast<std::uint64_t>(size.width()) * depth + 31) / 32 * 4;
    return line * static_cast<std::uint64_t>(size.height());
}

// Turns an image upright as Qt's readers would: mirrored in place, then turned a quarter
// (into a second picture) when the tag says so.
void turnUpright(QImage& image, QImageIOHandler::Transformations turn)
{
    if (turn == QImageIOHandler::TransformationRotate270) {
        image = image.transformed(QTransform().rotate(270));
        return;
    }
    image.mirror(turn.testFlag(QImageIOHandler::TransformationMirror),
                 turn.testFlag(QImageIOHandler::TransformationFlip));
    if (turn.testFlag(QImageIOHandler::TransformationRotate90)) {
        image = image.transformed(QTransform().rotate(90));
    }
}

// Decodes a PNG, JPEG or TIFF picture from the open file, upright as its orientation tag
// says. Fails with the reason alone.
Outcome<QImage> decodePicture(int fd, long long fileBytes, ScanContent content, ScanLoadControl* control)
{
    ScanBytesInFile file(fd, static_cast<std::uint64_t>(fileBytes),
                         control != nullptr ? &control->cancelFlag() : nullptr);
    Outcome<> checked;
    JpegLayout jpeg;
    std::uint64_t decoderBytes = 0;
    if (content == ScanContent::Png) {
        checked = checkPng(file);
    } else if (content == ScanContent::Jpeg) {
        checked = checkJpeg(file, &jpeg);
        decoderBytes = jpeg.decoderBytes;
    }
    if (control != nullptr && control->cancelled()) {
        throw Cancelled();
    }
    if (!checked) {
        return Failure{checked.message()};
    }
    const QByteArray format = qtFormatOf(content);
    if (!QImageReader::supportedImageFormats().contains(format)) {
        return Failure{std::string(scanContentName(content)) +
                       " pictures cannot be read here: Qt's image format plugins are not installed "
                       "(Debian package qt6-image-formats-plugins)"};
    }
    raiseAllocationLimit();
    // A decoder comes back for more at each scan of a JPEG picture, where it sees a cancel.
    ScanFileDevice device(fd, fileBytes, control, jpeg.scanStarts);
    const DecoderWarnings warnings;
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    const QImage::Format pixelFormat = reader.imageFormat();
    const QImageIOHandler::Transformations turn = reader.transformation();
    const std::string kind = scanContentName(content);
    if (size.isValid()) {
        // The limits of a bitmap, and what the decoded picture needs in its own format.
        const auto width = static_cast<std::uint64_t>(size.width());
        const auto height = static_cast<std::uint64_t>(size.height());
        const std::string pixels = pixelsText(size.width(), size.height());
        const int depth = QImage::toPixelFormat(pixelFormat).bitsPerPixel();
        if (width > kMaxBitmapSide || height > kMaxBitmapSide) {
            return Failure{"the picture of " + pixels + " is larger than " + std::to_string(kMaxBitmapSide) +
                           " pixels a side"};
        }
        if (width * height * static_cast<std::uint64_t>(std::max(depth, 32)) / 8 > kMaxBitmapBytes) {
            return Failure{"the picture of " + pixels + " needs more than " +
                           std::to_string(kMaxBitmapBytes >> 20) + " MB"};
        }
        // What the open holds besides the picture: the decoder's buffers, then a second
        // picture to turn it a quarter.
        const std::uint64_t picture = pictureBytes(size, pixelFormat);
        const std::uint64_t allowed = picture / 4 + kScanSlackBytes;
        if (content == ScanContent::Tiff) {
            const bool throughColours = pixelFormat == QImage::Format_RGB32 ||
                                        pixelFormat == QImage::Format_ARGB32 ||
                                        pixelFormat == QImage::Format_ARGB32_Premultiplied;
            if (const auto tiff = readTiffLayout(file); tiff && (throughColours || tiff->tiled)) {
                decoderBytes = tiff->blockBytes;
            }
        }
        if (decoderBytes > allowed) {
            return Failure{
                "decoding the " + kind + " picture of " + pixels + " takes " + megabytes(decoderBytes) +
                " besides the " + megabytes(picture) + " of the picture, more than the " +
                megabytes(allowed) + " allowed" +
                (jpeg.progressive ? " (a progressive JPEG; saved as a baseline JPEG it opens)" : "")};
        }
        if (turn.testFlag(QImageIOHandler::TransformationRotate90) && decoderBytes + picture > allowed) {
            return Failure{"turning the picture of " + pixels +
                           " upright as its orientation tag says takes a second " + megabytes(picture) +
                           ", more than the " + megabytes(allowed) + " allowed"};
        }
    }
    QImage image = reader.read();
    if (control != nullptr && control->cancelled()) {
        throw Cancelled();
    }
    const std::vector<std::string>& said = warnings.messages();
    if (image.isNull()) {
        // Qt reports a failed allocation as a failed read: try the allocation to tell the two apart.
        if (size.isValid() && QImage(size, QImage::Format_ARGB32).isNull()) {
            return Failure{noMemoryFor(size.width(), size.height())};
        }
        if (!device.failure().empty()) {
            return Failure{device.failure()};
        }
        return Failure{"the " + kind + " picture cannot be decoded (" +
                       (said.empty() ? reader.errorString().toStdString() : said.front()) + ")"};
    }
    if (!said.empty()) {
        return Failure{"the " + kind + " picture is damaged (" + said.front() + ")"};
    }
    turnUpright(image, turn);
    if (image.isNull()) {
        return Failure{noMemoryFor(size.width(), size.height())};
    }
    return image;
}

} // namespace

Outcome<LoadedScan> loadScan(const std::string& path, ScanLoadControl* control)
{
    LoadedScan scan;
    auto refuse = [&path](const std::string& reason) { return cannotOpen(path, reason); };
    BitmapInfo info;
    try {
        std::string reason;
        const int fd = openRegularFile(path, O_RDONLY, 0, reason);
        if (fd < 0) {
            return refuse(reason);
        }
        const UniqueFd closer(fd);
        const Outcome<long long> sized = fileSize(fd);
        if (!sized) {
            return refuse(sized.message());
        }
        const long long size = *sized;
        // A ".bmp" name is always read as a bitmap. Other scans are read as what their
        // first bytes say they are, whatever their name says: a PNG named ".jpg" opens.
        if (!isBitmapName(path)) {
            char signature[kScanSignatureBytes] = {};
            const long long got = readAt(fd, signature, sizeof signature, 0, reason, control);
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
                Outcome<QImage> decoded = decodePicture(fd, size, content, control);
                if (!decoded) {
                    return refuse(decoded.message());
                }
                scan.image = std::move(*decoded);
                return scan;
            }
        }
        // The head alone settles the check of the plain kinds that scanners write, whose
        // rows are then read straight into the image.
        std::string head(static_cast<std::size_t>(std::min<long long>(size, kBitmapHeadBytes)), '\0');
        const long long headGot = readAt(fd, head.data(), head.size(), 0, reason, control);
        if (headGot < 0) {
            return refuse(reason);
        }
        const bool wholeHead = static_cast<std::size_t>(headGot) == head.size();
        head.resize(static_cast<std::size_t>(headGot));
        const Outcome<> headChecked = checkBitmapHead(head, static_cast<std::uint64_t>(size), info);
        if (!headChecked && wholeHead) {
            return refuse(headChecked.message()); // what checkBitmap would say of the whole file
        }
        if (headChecked && bitmapHeadIsWholeCheck(info) && isPlainRgbBitmap(info)) {
            Outcome<QImage> read = readPlainRgb(fd, info, control);
            if (!read) {
                return refuse(read.message());
            }
            scan.image = std::move(*read);
            return scan;
        }
        const bool compressed =
            info.compression == BitmapCompression::Rle8 || info.compression == BitmapCompression::Rle4;
        if (headChecked && wholeHead && !compressed) {
            // Palettes and colour masks: the head and the rows read a block at a time are
            // the whole check, and Qt's reader decodes from the open file.
            ScanBytesInFile file(fd, static_cast<std::uint64_t>(size),
                                 control != nullptr ? &control->cancelFlag() : nullptr);
            const Outcome<> indexesChecked = checkBitmapIndexes(file, info);
            if (control != nullptr && control->cancelled()) {
                throw Cancelled();
            }
            if (!indexesChecked) {
                return refuse(indexesChecked.message());
            }
            raiseAllocationLimit();
            {
                ScanFileDevice device(fd, size, control, {});
                QImageReader reader(&device, "bmp");
                reader.setAutoDetectImageFormat(false);
                scan.image = reader.read();
            }
            if (control != nullptr && control->cancelled()) {
                throw Cancelled();
            }
        } else {
            // RLE: the runs are checked and decoded with the file held whole.
            info = BitmapInfo();
            Outcome<QByteArray> whole = readAll(fd, size, control);
            if (!whole) {
                return refuse(whole.message());
            }
            QByteArray& bytes = *whole;
            if (Outcome<> checked =
                    checkBitmap(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), info);
                !checked) {
                return refuse(checked.message());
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
                return refuse(decodeFailure(info)); // with the file's bytes still held
            }
        }
        if (scan.image.isNull()) {
            return refuse(decodeFailure(info));
        }
        if (scan.image.width() != info.width || scan.image.height() != info.height) {
            return refuse("the picture decodes to " + pixelsText(scan.image.width(), scan.image.height()) +
                          " instead of " + pixelsText(info.width, info.height));
        }
    } catch (const std::bad_alloc&) {
        return refuse(info.width > 0 ? noMemoryFor(info.width, info.height) : "not enough memory");
    } catch (const Cancelled&) {
        return LoadedScan{QImage(), true};
    }
    return scan;
}

} // namespace quillrow
