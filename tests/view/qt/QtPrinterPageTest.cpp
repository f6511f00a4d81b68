#include "view/qt/QtPrinterPage.h"

#include <QPrinter>

#include <memory>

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

TEST(QtPrinterPageTest, EndFailsWhenThePrinterCannotStart)
{
    TempDir dir;
    auto page = pdfPage(dir.file("missing/page.pdf"));
    page->printText("nothing\r\n");
    EXPECT_FALSE(page->endDocument());
}

} // namespace
} // namespace quillrow
