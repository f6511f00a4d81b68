/*
 * Moves 8-bit pictures between OpenCV matrices and QImage by copying pixel rows, and writes them
 * through Qt's image codecs. jpegBytes and writeScan both start from imageOf and stamp the
 * resolution with setResolution before saving. jpegCopy encodes with jpegBytes, decodes with Qt,
 * and converts back with matOf in the original picture's type.
 */
#include "support/qt/ScanFiles.h"

#include <cmath>
#include <cstring>

#include <QBuffer>

namespace quillrow::testkit {

QImage imageOf(const cv::Mat& picture)
{
    CV_Assert(picture.type() == CV_8UC1 || picture.type() == CV_8UC3);
    const QImage::Format format =
        picture.type() == CV_8UC1 ? QImage::Format_Grayscale8 : QImage::Format_BGR888;
    QImage image(picture.cols, picture.rows, format);
    // Rows are copied one at a time because a QImage pads each scan line to four bytes and a Mat
    // may be a view whose step exceeds its pixels; only width times element size bytes move per
    // row.
    const std::size_t rowBytes = picture.elemSize() * static_cast<std::size_t>(picture.cols);
    for (int y = 0; y < picture.rows; ++y) {
        std::memcpy(image.scanLine(y), picture.ptr(y), rowBytes);
    }
    return image;
}

cv::Mat matOf(const QImage& image, bool colour)
{
    // Converting first gives memcpy the exact layout it copies: one grey byte, or blue, green and
    // red bytes, whatever format the image arrived in.
    const QImage converted =
        image.convertToFormat(colour ? QImage::Format_BGR888 : QImage::Format_Grayscale8);
    cv::Mat picture(converted.height(), converted.width(), colour ? CV_8UC3 : CV_8UC1);
    const std::size_t rowBytes = picture.elemSize() * static_cast<std::size_t>(picture.cols);
    for (int y = 0; y < picture.rows; ++y) {
        std::memcpy(picture.ptr(y), converted.constScanLine(y), rowBytes);
    }
    return picture;
}

namespace {

void setResolution(QImage& image, double dpi)
{
    if (dpi > 0) {
        // There are 0.0254 metres to the inch, so 600 dpi gives 23622.05, rounded to 23622. A dpi
        // of 0 or less leaves Qt's default.
        const int perMetre = static_cast<int>(std::lround(dpi / 0.0254));
        image.setDotsPerMeterX(perMetre);
        image.setDotsPerMeterY(perMetre);
    }
}

} // namespace

QByteArray jpegBytes(const cv::Mat& picture, int quality, double dpi)
{
    QImage image = imageOf(picture);
    setResolution(image, dpi);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", quality)) {
        return {};
    }
    return bytes;
}

std::optional<cv::Mat> jpegCopy(const cv::Mat& picture, int quality)
{
    const QByteArray bytes = jpegBytes(picture, quality);
    QImage decoded;
    if (bytes.isEmpty() || !decoded.loadFromData(bytes, "JPEG")) {
        return std::nullopt;
    }
    return matOf(decoded, picture.type() == CV_8UC3);
}

bool writeScan(const cv::Mat& picture, double dpi, const QString& path, int quality)
{
    QImage image = imageOf(picture);
    setResolution(image, dpi);
    // This is the text after the last dot, lower-cased, so "scan.TIF" gives "tif". A path without
    // a dot is taken whole as its suffix.
    const QString suffix = path.section(QLatin1Char('.'), -1).toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
        return image.save(path, "JPEG", quality);
    }
    if (suffix == QLatin1String("bmp")) {
        return image.save(path, "BMP");
    }
    if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff")) {
        return image.save(path, "TIFF");
    }
    return image.save(path, "PNG");
}

} // namespace quillrow::testkit
