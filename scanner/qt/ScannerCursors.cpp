/*
 * Builds the Shot Scanner's pointer for a Cursor menu index. scannerCursor gets the file's path
 * from cursorFilePath, and readSmallFile takes the whole file through openRegularFile, within
 * kMaxCursorFileBytes. readCursorFile then checks the hot spot with readCursorHotSpot before Qt's
 * CUR reader decodes the picture. A failure at any of these steps ends in the cross-hair, and only
 * such a failure clears loaded.
 */
#include "scanner/qt/ScannerCursors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPixmap>

#include "files/RegularFile.h"
#include "scanner/CursorFile.h"
#include "scanner/CursorTable.h"

namespace quillrow {

namespace {

// The whole file, or nothing when it cannot be opened or read or is larger than the limit.
std::optional<QByteArray> readSmallFile(const std::string& path)
{
    std::string reason;
    const int fd = openRegularFile(path, O_RDONLY, 0, reason);
    if (fd < 0) {
        return std::nullopt;
    }
    QByteArray bytes;
    char buffer[16384];
    bool ok = true;
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A read cut short by a signal is tried again, not taken as a failure.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // The size test counts the bytes about to be added and comes before the end-of-file test.
        // A file of exactly 1048576 bytes is kept, one of 1048577 is refused, and the buffer never
        // grows past the limit.
        if (got < 0 || bytes.size() + got > kMaxCursorFileBytes) {
            ok = false;
            break;
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, static_cast<qsizetype>(got));
    }
    ::close(fd);
    return ok ? std::optional<QByteArray>(bytes) : std::nullopt;
}

std::optional<QCursor> readCursorFile(const std::string& path)
{
    const std::optional<QByteArray> bytes = readSmallFile(path);
    if (!bytes) {
        return std::nullopt;
    }
    const std::optional<CursorHotSpot> hotSpot =
        readCursorHotSpot(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
    if (!hotSpot) {
        return std::nullopt;
    }
    const QImage image = QImage::fromData(*bytes, "CUR");
    // The hot spot must lie inside the decoded picture: in a 32 by 32 image x and y may go up to
    // 31, and 32 is refused.
    if (image.isNull() || hotSpot->x >= image.width() || hotSpot->y >= image.height()) {
        return std::nullopt;
    }
    return QCursor(QPixmap::fromImage(image), hotSpot->x, hotSpot->y);
}

} // namespace

QCursor scannerCursor(int index, const QString& programFolder, bool* loaded)
{
    // loaded starts true, so an index whose path is empty, which gives the cross-hair by choice,
    // counts as loaded.
    if (loaded != nullptr) {
        *loaded = true;
    }
    const std::string path = cursorFilePath(QFile::encodeName(programFolder).toStdString(), index);
    if (path.empty()) {
        return QCursor(Qt::CrossCursor);
    }
    if (std::optional<QCursor> cursor = readCursorFile(path)) {
        return *cursor;
    }
    if (loaded != nullptr) {
        *loaded = false;
    }
    return QCursor(Qt::CrossCursor);
}

} // namespace quillrow
