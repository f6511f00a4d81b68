#pragma once

#include <memory>
#include <string>

#include <QFont>
#include <QPainter>
#include <QString>

#include "view/PrinterPage.h"

class QImage;
class QPagedPaintDevice;
class QPaintDevice;

namespace quillrow {

// The program's text (UTF-8) as a QString. Bytes that are not valid UTF-8, such as a
// Latin-1 header line of an old group file, are read as Latin-1 instead.
QString textFromBytes(const std::string& bytes);

// A printed page measured in display units (1/1440 inch of paper) from the top left
// corner of the paper, on a QPrinter (made with QPrinter::HighResolution) or any other
// paged device such as a QPdfWriter. The page covers the full paper without margins;
// the printer's hardware margins give the printable area. Painting starts with the first
// operation; endDocument() finishes the page.
class QtPrinterPage : public PrinterPage {
public:
    explicit QtPrinterPage(std::unique_ptr<QPagedPaintDevice> printer);
    // A page on a printer that outlives it, such as the one the user chose in a dialog.
    explicit QtPrinterPage(QPagedPaintDevice& printer);
    // A sheet of paper pictured in an image, whose dots per metre give its resolution.
    // The image must outlive the page.
    explicit QtPrinterPage(QImage& sheet);
    ~QtPrinterPage() override;
    QtPrinterPage(const QtPrinterPage&) = delete;
    QtPrinterPage& operator=(const QtPrinterPage&) = delete;

    double width() const override;
    double height() const override;
    void clear() override;
    void line(double x1, double y1, double x2, double y2) override;
    void circle(double cx, double cy, double radius) override;

    void setFont(const std::string& family, double points) override;
    void setCurrentX(double displayUnits) override { currentX_ = displayUnits; }
    void setCurrentY(double displayUnits) override { currentY_ = displayUnits; }
    double currentY() const { return currentY_; }
    void printText(const std::string& text) override;
    Outcome<> endDocument() override;

    double printableLeft() const override { return printableLeft_; }
    double printableTop() const override { return printableTop_; }
    std::string outputFile() const override { return {}; }

private:
    void preparePrinter(QPagedPaintDevice& printer);
    // Begins painting on first use; false when the printer refused or the page has ended.
    bool ready();
    void applyPen();

    std::unique_ptr<QPagedPaintDevice> ownedPrinter_;
    QPaintDevice* device_; // the printer, or the sheet
    QPainter painter_;
    bool started_ = false;
    bool failed_ = false;
    bool ended_ = false;
    std::string failure_;

    QFont font_;
    double currentX_ = 0;
    double currentY_ = 0;
    double printableLeft_ = 0;
    double printableTop_ = 0;
};

} // namespace quillrow
