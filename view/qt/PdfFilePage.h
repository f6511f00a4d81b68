#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QPageLayout>

#include <string>

#include "view/qt/QtPrinterPage.h"

namespace quillrow {

namespace detail {
// The memory a PDF page is drawn into; a base class so that it exists before the page.
struct PdfPageMemory {
    PdfPageMemory();
    QByteArray bytes;
    QBuffer buffer;
};
} // namespace detail

// A page printed to a PDF file. It is drawn into memory and written at endDocument() with
// the atomic writer, so the file ends up holding either the whole new page or, after any
// failure (full disk, read-only file or folder, not a regular file), what it held before.
class PdfFilePage : private detail::PdfPageMemory, public QtPrinterPage {
public:
    // path: the file to write, in the file system's bytes. layout: the paper (size and
    // orientation; margins are ignored). dotsPerInch: the resolution drawn at.
    PdfFilePage(std::string path, const QPageLayout& layout, int dotsPerInch);

    Outcome<> endDocument() override;
    std::string outputFile() const override { return path_; }

private:
    std::string path_;
};

} // namespace quillrow
