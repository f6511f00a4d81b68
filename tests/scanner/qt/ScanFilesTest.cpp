// Synthetic scans written as the files a scanner leaves: PNG with its resolution, and JPEG
// copies whose loss is real but small.

#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include "support/SyntheticScan.h"
#include "support/qt/ScanFiles.h"

namespace quillrow::testkit {
namespace {

// A fixed seed gives each test the same page, so its pixels can be compared with what comes back
// from a file.
SyntheticScan smallScan()
{
    ScanOptions options;
    options.seed = 9;
    options.dpi = 150;
    options.pageWidthIn = 3;
    options.pageHeightIn = 3;
    options.paper = Paper::Buff;
    return makeSyntheticScan(options);
}

TEST(ScanFiles, PngCarriesThePixelsAndTheResolution)
{
    const SyntheticScan scan = smallScan();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const bool colour : {false, true}) {
        const cv::Mat& picture = colour ? scan.colour : scan.grey;
        const QString path = dir.filePath(colour ? QStringLiteral("colour.png") : QStringLiteral("grey.png"));
        // Written at 600 dpi, not the scan's own 150, so the resolution read back can only come
        // from writeScan's argument.
        ASSERT_TRUE(writeScan(picture, 600, path));
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), QByteArray("png"));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull());
        // 600 / 0.0254 = 23622.05 pixels per metre.
        EXPECT_EQ(image.dotsPerMeterX(), 23622);
        EXPECT_EQ(image.dotsPerMeterY(), 23622);
        const cv::Mat back = matOf(image, colour);
        // cv::norm needs matching types, so this is checked before the comparison. The colour flag
        // makes matOf return the same channel count as the source.
        ASSERT_EQ(back.type(), picture.type());
        EXPECT_EQ(cv::norm(back, picture, cv::NORM_INF), 0) << (colour ? "colour" : "grey");
    }
}

TEST(ScanFiles, JpegCopyLosesLittleAndMoreAtLowerQuality)
{
    const SyntheticScan scan = smallScan();
    const std::optional<cv::Mat> good = jpegCopy(scan.grey, 95);
    const std::optional<cv::Mat> fair = jpegCopy(scan.grey, 75);
    const std::optional<cv::Mat> poor = jpegCopy(scan.grey, 20);
    ASSERT_TRUE(good && fair && poor);
    ASSERT_EQ(fair->type(), CV_8UC1);
    ASSERT_EQ(fair->size(), scan.grey.size());
    // The mean absolute difference per pixel is the L1 norm divided by the pixel count. The grey
    // picture has one channel, so this is in grey levels.
    const auto meanLoss = [&](const cv::Mat& copy) {
        return cv::norm(copy, scan.grey, cv::NORM_L1) / static_cast<double>(scan.grey.total());
    };
    // At quality 75 the loss must be real (above 0.2 grey levels a pixel) but small (under 4).
    EXPECT_GT(meanLoss(*fair), 0.2);
    EXPECT_LT(meanLoss(*fair), 4);
    EXPECT_LT(meanLoss(*good), meanLoss(*fair));
    EXPECT_LT(meanLoss(*fair), meanLoss(*poor));

    const std::optional<cv::Mat> colour = jpegCopy(scan.colour, 75);
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->type(), CV_8UC3);
}

// Every format a scan arrives in carries the resolution written, and the pixels where the
// format keeps them.
TEST(ScanFiles, EachFormatCarriesTheResolution)
{
    const SyntheticScan scan = smallScan();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Row {
        const char* name;
        const char* format;
        bool exact;
    };
    for (const Row& row : {Row{"scan.png", "png", true}, Row{"scan.bmp", "bmp", true},
                           Row{"scan.tif", "tiff", true}, Row{"scan.jpg", "jpeg", false}}) {
        SCOPED_TRACE(row.name);
        const QString path = dir.filePath(QString::fromLatin1(row.name));
        // All four files are written at 300 dpi, which is 11811.02 pixels per metre. JFIF stores
        // the whole 300 dpi, which reads back as about 11811, hence the 0.5 dpi tolerance below.
        ASSERT_TRUE(writeScan(scan.grey, 300, path, 80));
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), QByteArray(row.format));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull());
        // JFIF keeps whole dots per inch; the others, pixels per metre.
        EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 300, 0.5);
        EXPECT_EQ(image.dotsPerMeterX(), image.dotsPerMeterY());
        // NORM_INF is the largest single pixel difference. Lossless formats must give 0, and JPEG
        // must change at least one pixel.
        const double loss = cv::norm(matOf(image), scan.grey, cv::NORM_INF);
        if (row.exact) {
            EXPECT_EQ(loss, 0);
        } else {
            EXPECT_GT(loss, 0);
        }
    }
}

} // namespace
} // namespace quillrow::testkit
