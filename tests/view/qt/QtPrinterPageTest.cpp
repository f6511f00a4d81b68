#include "view/qt/QtPrinterPage.h"

#include <sys/stat.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <algorithm>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "support/FileSizeLimit.h"
#include "support/TempDir.h"
#include "view/qt/PdfFilePage.h"

namespace quillrow {
namespace {

using testkit::FileSizeLimit;
using testkit::TempDir;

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

// The rows and columns of a sheet that carry ink, as {first, last}; {-1, -1} for none.
struct Ink {
    int left = -1;
    int right = -1;
    int top = -1;
    int bottom = -1;
    int bands = 0; // runs of inked rows
};

Ink inkOn(const QImage& sheet)
{
    Ink ink;
    bool inBand = false;
    for (int y = 0; y < sheet.height(); ++y) {
        const auto [first, last] = inkedSpan(sheet, y);
        if (first >= 0) {
            ink.left = ink.left < 0 ? first : std::min(ink.left, first);
            ink.right = std::max(ink.right, last);
            ink.top = ink.top < 0 ? y : ink.top;
            ink.bottom = y;
            ink.bands += inBand ? 0 : 1;
        }
        inBand = first >= 0;
    }
    return ink;
}

TEST(QtPrinterPageTest, TextStartsAtTheCurrentPositionOneLinePerLineEnd)
{
    QImage sheet(850, 1100, QImage::Format_RGB32); // letter at 100 dots per inch
    sheet.fill(Qt::white);
    sheet.setDotsPerMeterX(qRound(100 / 0.0254));
    sheet.setDotsPerMeterY(qRound(100 / 0.0254));
    {
        QtPrinterPage page(sheet);
        page.setFont("Courier", 20);
        page.setCurrentX(1440);
        page.setCurrentY(2880);
        page.printText("MMMM\r\nMMMM\r\n");
        ASSERT_TRUE(page.endDocument());
    }
    const Ink ink = inkOn(sheet);
    EXPECT_EQ(ink.bands, 2);
    EXPECT_GE(ink.left, 100);
    EXPECT_LE(ink.left, 104);
    EXPECT_GE(ink.top, 200);
    EXPECT_LE(ink.bottom, 200 + 2 * 20 * 100 / 72 + 10); // two lines of a 20 point font
}

QPageLayout letterWithHardwareMargins(double leftPoints, double topPoints)
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                       QMarginsF(leftPoints, topPoints, leftPoints, topPoints), QPageLayout::Point,
                       QMarginsF(leftPoints, topPoints, leftPoints, topPoints));
}

TEST(QtPrinterPageTest, PrintableAreaLiesInsideTheHardwareMargins)
{
    TempDir dir;
    const PdfFilePage margins(dir.file("m.pdf"), letterWithHardwareMargins(18, 36), 600);
    EXPECT_EQ(margins.printableLeft(), 360);
    EXPECT_EQ(margins.printableTop(), 720);
    // The page itself still covers the whole paper.
    EXPECT_NEAR(margins.width(), 8.5 * 1440, 1.0);
    EXPECT_NEAR(margins.height(), 11 * 1440, 1.0);

    const PdfFilePage none(dir.file("n.pdf"), letterWithHardwareMargins(0, 0), 600);
    EXPECT_EQ(none.printableLeft(), 0);
    EXPECT_EQ(none.printableTop(), 0);
}

void drawSomething(PrinterPage& page)
{
    page.setDrawColor(kRed);
    page.line(0, 0, 1440, 1440);
    page.setCurrentY(1440);
    page.printText("Group Statistics\r\n");
}

TEST(PdfFilePageTest, WritesTheWholePageOrKeepsTheOldFile)
{
    TempDir dir;
    const std::string file = dir.file("page with space.pdf");
    {
        PdfFilePage page(file, letterWithHardwareMargins(0, 0), 1200);
        EXPECT_EQ(page.outputFile(), file);
        drawSomething(page);
        const Outcome<> printed = page.endDocument();
        ASSERT_TRUE(printed) << printed.message();
    }
    const std::string written = TempDir::read(file);
    EXPECT_EQ(written.rfind("%PDF", 0), 0u);
    EXPECT_NE(written.find("%%EOF"), std::string::npos);
    EXPECT_EQ(dir.listing(), "page with space.pdf");

    // Full disk: the write fails half way, and the page that was there stays whole.
    {
        const FileSizeLimit limit(64);
        ASSERT_TRUE(limit.inForce());
        PdfFilePage page(file, letterWithHardwareMargins(0, 0), 1200);
        drawSomething(page);
        EXPECT_EQ(page.endDocument().message(), "Cannot save " + file + ": File too large");
    }
    EXPECT_EQ(TempDir::read(file), written);
    EXPECT_EQ(dir.listing(), "page with space.pdf");

    // A read-only file, whoever prints.
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    PdfFilePage page(file, letterWithHardwareMargins(0, 0), 1200);
    drawSomething(page);
    const Outcome<> printed = page.endDocument();
    EXPECT_EQ(printed.message().rfind("Cannot save " + file + ": ", 0), 0u) << printed.message();
    EXPECT_EQ(TempDir::read(file), written);
}

} // namespace
} // namespace quillrow
