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
// paged device such as a QPdfWriter. The page covers the full paper without margins.
// Painting starts with the first operation; endDocument() finishes the page.
class QtPrinterPage : public PrinterPage {
public:
    explicit QtPrinterPage(std::unique_ptr<QPagedPaintDevice> printer);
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
    void setCurrentY(double displayUnits) override { currentY_ = displayUnits; }
    double currentY() const { return currentY_; }
    void printText(const std::string& text) override;
    bool endDocument() override;

private:
    // Begins painting on first use; false when the printer refused or the page has ended.
    bool ready();
    void applyPen();

    std::unique_ptr<QPagedPaintDevice> printer_;
    QPaintDevice* device_; // the printer, or the sheet
    QPainter painter_;
    bool started_ = false;
    bool failed_ = false;
    bool ended_ = false;

    QFont font_;
    double currentY_ = 0;
};

} // namespace quillrow
