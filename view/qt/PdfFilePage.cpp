/*
 * Prints a page into an in-memory PDF and, once the painter has finished, hands the whole byte
 * buffer to replaceFile in one step.
 */
#include "view/qt/PdfFilePage.h"

#include <QPdfWriter>

#include <memory>
#include <utility>

#include "files/AtomicFile.h"

namespace quillrow {

namespace {

std::unique_ptr<QPdfWriter> pdfWriter(QBuffer& buffer, const QPageLayout& layout, int dotsPerInch)
{
    auto writer = std::make_unique<QPdfWriter>(&buffer);
    writer->setResolution(dotsPerInch);
    writer->setPageLayout(layout);
    writer->setCreator(QStringLiteral("Quillrow"));
    return writer;
}

} // namespace

detail::PdfPageMemory::PdfPageMemory() : buffer(&bytes)
{
    // The buffer is opened here, before the QtPrinterPage base builds its writer on it.
    buffer.open(QIODevice::WriteOnly);
}

PdfFilePage::PdfFilePage(std::string path, const QPageLayout& layout, int dotsPerInch)
    : QtPrinterPage(pdfWriter(buffer, layout, dotsPerInch)), path_(std::move(path))
{}

Outcome<> PdfFilePage::endDocument()
{
    // If the painter cannot finish the page, the file on disk is left untouched.
    if (Outcome<> printed = QtPrinterPage::endDocument(); !printed) {
        return printed;
    }
    buffer.close();
    return replaceFile(path_, bytes.toStdString());
}

} // namespace quillrow
