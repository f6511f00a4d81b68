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
    buffer.open(QIODevice::WriteOnly);
}

PdfFilePage::PdfFilePage(std::string path, const QPageLayout& layout, int dotsPerInch)
    : QtPrinterPage(pdfWriter(buffer, layout, dotsPerInch)), path_(std::move(path))
{}

bool PdfFilePage::endDocument()
{
    if (!QtPrinterPage::endDocument()) {
        return false;
    }
    buffer.close();
    std::string error;
    if (!replaceFile(path_, bytes.toStdString(), error)) {
        setFailure(error);
        return false;
    }
    return true;
}

} // namespace quillrow
