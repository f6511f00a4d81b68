#include "view/qt/QtPrinterPage.h"

#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

#include "core/Text.h"
#include "view/Units.h"

namespace quillrow {

namespace {

constexpr int kUnitsPerInch = static_cast<int>(kDisplayUnitsPerInch);
constexpr int kUnitsPerPoint = 20;

QColor toQColor(Rgb color)
{
    return QColor(color.red, color.green, color.blue);
}

// Courier 10 point until a command chooses another font.
QFont reportFont()
{
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(10 * kUnitsPerPoint);
    return font;
}

} // namespace

QString textFromBytes(const std::string& bytes)
{
    // asUtf8 decides between UTF-8 and Latin-1 and gives well-formed UTF-8, which the
    // decoder (and its handling of a leading byte order mark) takes without error.
    const std::string utf8 = asUtf8(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return decoder.decode(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

QtPrinterPage::QtPrinterPage(std::unique_ptr<QPagedPaintDevice> printer)
    : ownedPrinter_(std::move(printer)), device_(ownedPrinter_.get()), font_(reportFont())
{
    preparePrinter(*ownedPrinter_);
}

QtPrinterPage::QtPrinterPage(QPagedPaintDevice& printer) : device_(&printer), font_(reportFont())
{
    preparePrinter(printer);
}

void QtPrinterPage::preparePrinter(QPagedPaintDevice& printer)
{
    QPageLayout layout = printer.pageLayout();
    // The hardware margins, in points of 20 display units, before the layout drops its margins.
    layout.setUnits(QPageLayout::Point);
    const QMarginsF hardware = layout.minimumMargins();
    printableLeft_ = std::max(0.0, hardware.left()) * kUnitsPerPoint;
    printableTop_ = std::max(0.0, hardware.top()) * kUnitsPerPoint;
    // Full-page mode puts the origin at the paper's corner and ignores a printer's
    // minimum margins.
    layout.setMode(QPageLayout::FullPageMode);
    layout.setMargins(QMarginsF(0, 0, 0, 0));
    printer.setPageLayout(layout);
}

QtPrinterPage::QtPrinterPage(QImage& sheet) : device_(&sheet), font_(reportFont()) {}

QtPrinterPage::~QtPrinterPage()
{
    // The painter must let go of the device before the device is destroyed.
    if (started_ && !ended_) {
        painter_.end();
    }
}

double QtPrinterPage::width() const
{
    return pixelsToDisplayUnits(device_->width(), device_->logicalDpiX());
}

double QtPrinterPage::height() const
{
    return pixelsToDisplayUnits(device_->height(), device_->logicalDpiY());
}

bool QtPrinterPage::ready()
{
    if (ended_ || failed_) {
        return false;
    }
    if (started_) {
        return true;
    }
    if (!painter_.begin(device_)) {
        failed_ = true;
        failure_ = "Cannot print: the printer could not start the page. Check the printer and try again.";
        return false;
    }
    started_ = true;
    // One display unit is 1/1440 inch of paper, whatever the printer's resolution.
    painter_.setViewport(0, 0, device_->logicalDpiX(), device_->logicalDpiY());
    painter_.setWindow(0, 0, kUnitsPerInch, kUnitsPerInch);
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::TextAntialiasing);
    painter_.setFont(font_);
    return true;
}

void QtPrinterPage::applyPen()
{
    // Under the display-unit window a pen width is in display units, so convert pixels.
    const double widthInUnits = pixelsToDisplayUnits(lineWidth(), device_->logicalDpiX());
    QPen pen(toQColor(drawColor()));
    pen.setWidthF(widthInUnits);
    painter_.setPen(pen);
    if (fillStyle() == FillStyle::Solid) {
        painter_.setBrush(toQColor(fillColor()));
    } else {
        painter_.setBrush(Qt::NoBrush);
    }
}

void QtPrinterPage::clear()
{
    if (!ready()) {
        return;
    }
    painter_.fillRect(QRectF(0, 0, width(), height()), Qt::white);
}

void QtPrinterPage::line(double x1, double y1, double x2, double y2)
{
    if (!ready()) {
        return;
    }
    applyPen();
    painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void QtPrinterPage::circle(double cx, double cy, double radius)
{
    if (!ready()) {
        return;
    }
    applyPen();
    painter_.drawEllipse(QPointF(cx, cy), radius, radius);
}

void QtPrinterPage::setFont(const std::string& family, double points)
{
    font_ = QFont(QString::fromStdString(family));
    if (font_.family().contains(QStringLiteral("Courier"), Qt::CaseInsensitive)) {
        font_.setStyleHint(QFont::TypeWriter);
    }
    // A point is 20 display units; a point size would be scaled again by the window.
    font_.setPixelSize(std::max(1, static_cast<int>(std::lround(points * kUnitsPerPoint))));
    if (started_) {
        painter_.setFont(font_);
    }
}

void QtPrinterPage::printText(const std::string& text)
{
    if (!ready()) {
        return;
    }
    const QFontMetricsF metrics(font_, device_);
    const QStringList lines = textFromBytes(text).split(QLatin1Char('\n'));
    // A text that ends with a line break has no further line after it.
    const qsizetype count = text.empty() || text.back() != '\n' ? lines.size() : lines.size() - 1;
    painter_.setPen(toQColor(drawColor()));
    for (qsizetype i = 0; i < count; ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        painter_.drawText(QPointF(currentX_, currentY_ + metrics.ascent()), line);
        currentY_ += metrics.lineSpacing();
    }
}

Outcome<> QtPrinterPage::endDocument()
{
    if (!ready()) {
        return Failure{failure_};
    }
    ended_ = true;
    if (!painter_.end()) {
        failure_ = kPageNotAccepted;
        return Failure{failure_};
    }
    return {};
}

} // namespace quillrow
