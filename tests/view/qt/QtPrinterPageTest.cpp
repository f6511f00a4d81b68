#include "view/qt/QtPrinterPage.h"

#include <QImage>
#include <QPrinter>

#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace quillrow {
namespace {

using testing::TempDir;

std::unique_ptr<QtPrinterPage> pdfPage(const std::string& file)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(file));
    printer->setPageSize(QPageSize(QPageSize::Letter));
    return std::make_unique<QtPrinterPage>(std::move(printer));
}

TEST(QtPrinterPageTest, PageIsMeasuredInDisplayUnitsOfPaper)
{
    TempDir dir;
    const auto page = pdfPage(dir.file("size.pdf"));
    // Letter paper, 8.5 x 11 inches, printed without margins.
    EXPECT_NEAR(page->width(), 8.5 * 1440, 1.0);
    EXPECT_NEAR(page->height(), 11 * 1440, 1.0);
}

TEST(QtPrinterPageTest, PrintsTextAndDrawingToPdf)
{
    TempDir dir;
    const std::string file = dir.file("page.pdf");
    auto page = pdfPage(file);
    page->setLineWidth(4);
    page->setDrawColor(kRed);
    EXPECT_EQ(page->lineWidth(), 4);
    EXPECT_EQ(page->drawColor(), kRed);
    page->line(0, 0, 1440, 1440);
    page->setFillStyle(FillStyle::None);
    page->circle(2880, 2880, 720);

    page->setFont("Courier", 10);
    page->setCurrentY(1440);
    page->printText("Group Statistics\r\nShots: 5\r\n\r\n");
    // Three lines, each one line of a 10 point font (200 display units) or a little more.
    EXPECT_GE(page->currentY(), 1440 + 3 * 200);
    EXPECT_LE(page->currentY(), 1440 + 3 * 300);

    ASSERT_TRUE(page->endDocument());
    EXPECT_GT(TempDir::read(file).size(), 0u);
    EXPECT_EQ(TempDir::read(file).rfind("%PDF", 0), 0u);
}

// The horizontal extent of the pixels in row y that are not white, or {-1, -1}.
std::pair<int, int> inkedSpan(const QImage& image, int y)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) != qRgb(255, 255, 255)) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    return {first, last};
}

TEST(QtPrinterPageTest, OneInchOfPaperIs1440UnitsAtAnyResolution)
{
    // A letter-size sheet at 300 dots per inch: 1440 display units must be 300 dots.
    QImage sheet(2550, 3300, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    sheet.setDotsPerMeterX(qRound(300 / 0.0254));
    sheet.setDotsPerMeterY(qRound(300 / 0.0254));
    {
        QtPrinterPage page(sheet);
        EXPECT_NEAR(page.width(), 8.5 * 1440, 1.0);
        EXPECT_NEAR(page.height(), 11 * 1440, 1.0);
        page.setDrawColor(kRed);
        page.line(1440, 1440, 2880, 1440); // one inch long, one inch from the corner
        page.setFillStyle(FillStyle::None);
        page.setDrawColor(kBlack);
        page.circle(4320, 4320, 720); // half an inch across from the centre
        ASSERT_TRUE(page.endDocument());
    }
    const auto [lineStart, lineEnd] = inkedSpan(sheet, 300);
    EXPECT_NEAR(lineStart, 300, 2);
    EXPECT_NEAR(lineEnd, 600, 2);
    EXPECT_EQ(inkedSpan(sheet, 290).first, -1); // a thin line, not a band
    // The circle's row through its centre is inked at 900 - 150 and 900 + 150.
    const auto [circleLeft, circleRight] = inkedSpan(sheet, 900);
    EXPECT_NEAR(circleLeft, 750, 2);
    EXPECT_NEAR(circleRight, 1050, 2);
}

TEST(QtPrinterPageTest, EndFailsWhenThePrinterCannotStart)
{
    TempDir dir;
    auto page = pdfPage(dir.file("missing/page.pdf"));
    page->printText("nothing\r\n");
    EXPECT_FALSE(page->endDocument());
}

} // namespace
} // namespace quillrow
