#pragma once

// Synthetic scans as files: PNG with the resolution in its pHYs chunk, as a scanner writes
// it, and JPEG copies at a chosen quality (OpenCV's own codecs are not used).

#include <optional>

#include <QByteArray>
#include <QImage>
#include <QString>

#include <opencv2/core.hpp>

namespace quillrow::testkit {

// A deep copy of an 8-bit grey (CV_8UC1) or colour (CV_8UC3, blue first) picture.
QImage imageOf(const cv::Mat& picture);
// The picture of image as 8-bit grey, or as colour (blue first) when colour is asked.
cv::Mat matOf(const QImage& image, bool colour = false);

// The picture as a JPEG file's bytes at quality 0 to 100, with its resolution in dpi
// (none when dpi is 0); empty when Qt cannot write JPEG.
QByteArray jpegBytes(const cv::Mat& picture, int quality, double dpi = 0);
// The picture after a trip through JPEG at quality, in the picture's own type; none when
// Qt cannot write or read JPEG.
std::optional<cv::Mat> jpegCopy(const cv::Mat& picture, int quality);

// Writes the picture as a file that carries dpi as its resolution (600 dpi as 23622 pixels
// per metre): JPEG at quality for a path ending in .jpg or .jpeg, a bitmap for .bmp, TIFF
// for .tif or .tiff, PNG otherwise; false on failure.
bool writeScan(const cv::Mat& picture, double dpi, const QString& path, int quality = 90);

} // namespace quillrow::testkit
