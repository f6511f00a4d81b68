/*
 * Draws a chart of each group's sigma and extreme spread against one shared length axis, and saves
 * that chart as an SVG or PNG file. drawSigmaChart scales the axis to the largest value over all
 * groups and reserves room for the turned labels. It then draws the grid, the axes and tick
 * labels, one slot of markers per group, and a legend. saveSigmaChart renders at a fixed 1200 by
 * 720 into an in-memory buffer and passes the finished bytes to replaceFile.
 */
#include "view/qt/SigmaChart.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include "core/NumberFormat.h"
#include "core/Text.h"
#include "files/AtomicFile.h"

namespace quillrow {

namespace {

constexpr int kChartWidth = 1200;
constexpr int kChartHeight = 720;
const QColor kSigmaColour(30, 80, 170);
const QColor kSpreadColour(200, 60, 30);

// A step of 1, 2 or 5 times a power of ten giving about five ticks up to top.
double tickStep(double top)
{
    // Aims for about five ticks. Example: top 7.35 gives rough 1.47 and power 1, so 1 is too small
    // and the step is 2. Top 0.105 gives rough 0.021 and power 0.01, so the step is 0.05.
    const double rough = top / 5;
    const double power = std::pow(10, std::floor(std::log10(rough)));
    for (const double m : {1.0, 2.0, 5.0}) {
        if (m * power >= rough) {
            return m * power;
        }
    }
    // Reached when rough lies above five times its power, for example rough 7 gives a step of 10.
    return 10 * power;
}

// The extreme spread's marker.
QPainterPath diamondAt(double x, double y)
{
    QPainterPath diamond;
    diamond.moveTo(x, y - 6);
    diamond.lineTo(x + 6, y);
    diamond.lineTo(x, y + 6);
    diamond.lineTo(x - 6, y);
    diamond.closeSubpath();
    return diamond;
}

QString fromText(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void drawSigmaChart(QPainter& painter, double width, double height, const ChartData& data)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(QRectF(0, 0, width, height), Qt::white);
    QFont font = painter.font();
    font.setPixelSize(15);
    painter.setFont(font);
    const QFontMetricsF metrics(font);

    // Missing sigma, interval or spread values count as 0, so only values that are present can
    // raise the top.
    double top = 0;
    for (const ChartGroup& g : data.groups) {
        top = std::max({top, g.sigma.value_or(0), g.sigmaInterval ? g.sigmaInterval->high : 0.0,
                        g.extremeSpread.value_or(0)});
    }
    // Falls back to 1 when there are no groups, when every value is missing or zero, or when the
    // top is NaN or infinite. The negated comparison also catches NaN.
    if (!(top > 0) || !std::isfinite(top)) {
        top = 1;
    }
    // Adds 5% headroom and then rounds up to a whole step. Example: top 7 becomes 7.35, the step
    // is 2, and the top becomes ceil(3.675) × 2 = 8.
    const double step = tickStep(top * 1.05);
    top = std::ceil(top * 1.05 / step) * step;

    // Room for the tick labels on the left, the names below (turned), the legend above.
    double longestName = 0;
    for (const ChartGroup& g : data.groups) {
        longestName = std::max(longestName, metrics.horizontalAdvance(fromText(g.label)));
    }
    // 0.71 is about sin 45°, which is both the horizontal and the vertical reach of a label turned
    // 45 degrees. The reach is capped at 40% of the height.
    const double turned = std::min(longestName * 0.71, height * 0.4); // a name's reach at 45 degrees
    // The left margin of 90 holds the tick labels and the top margin of 60 holds the legend. The
    // right margin is the larger of 30 and the turned reach.
    const QRectF plot(90, 60, width - 90 - std::max(30.0, turned), height - 90 - turned);
    const auto yOf = [&](double value) { return plot.bottom() - value / top * plot.height(); };

    painter.setPen(QPen(QColor(220, 220, 220), 1));
    // Looping up to top plus half a step means summing steps with floating-point error still draws
    // the top line.
    for (double v = 0; v <= top + step / 2; v += step) {
        painter.drawLine(QPointF(plot.left(), yOf(v)), QPointF(plot.right(), yOf(v)));
    }
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    for (double v = 0; v <= top + step / 2; v += step) {
        const QRectF box(0, yOf(v) - 10, plot.left() - 8, 20);
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(formatFixed3(v)));
    }
    painter.save();
    painter.translate(18, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-plot.height() / 2, -12, plot.height(), 24), Qt::AlignCenter,
                     QStringLiteral("%1 (%2)").arg(QStringLiteral("Length"), fromText(data.unit)));
    painter.restore();

    // Counting at least one slot avoids dividing by zero when there are no groups.
    const auto count = static_cast<double>(std::max<std::size_t>(data.groups.size(), 1));
    const double slot = plot.width() / count;
    for (std::size_t i = 0; i < data.groups.size(); ++i) {
        const ChartGroup& g = data.groups[i];
        const double x = plot.left() + slot * (static_cast<double>(i) + 0.5);
        // The sigma marker sits left of the slot centre and the spread marker sits right of it.
        // Each is offset by 15% of the slot, at most 12.
        const double sigmaX = x - std::min(slot * 0.15, 12.0);
        const double spreadX = x + std::min(slot * 0.15, 12.0);
        if (g.sigmaInterval) {
            painter.setPen(QPen(kSigmaColour, 2));
            const double low = yOf(g.sigmaInterval->low);
            const double high = yOf(g.sigmaInterval->high);
            painter.drawLine(QPointF(sigmaX, low), QPointF(sigmaX, high));
            painter.drawLine(QPointF(sigmaX - 6, low), QPointF(sigmaX + 6, low));
            painter.drawLine(QPointF(sigmaX - 6, high), QPointF(sigmaX + 6, high));
        }
        if (g.sigma) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kSigmaColour);
            painter.drawEllipse(QPointF(sigmaX, yOf(*g.sigma)), 5, 5);
        }
        if (g.extremeSpread) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kSpreadColour);
            painter.drawPath(diamondAt(spreadX, yOf(*g.extremeSpread)));
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(Qt::black);
        painter.save();
        // In Qt's downward y axis a positive rotation turns clockwise, so each name runs down and
        // to the right from just below its slot.
        painter.translate(x + 4, plot.bottom() + 10);
        painter.rotate(45);
        painter.drawText(QPointF(0, 0), fromText(g.label));
        painter.restore();
    }

    // The legend.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kSigmaColour);
    painter.drawEllipse(QPointF(plot.left() + 10, 28), 5, 5);
    painter.setBrush(kSpreadColour);
    painter.drawPath(diamondAt(plot.left() + 330, 28));
    painter.setPen(Qt::black);
    painter.drawText(QPointF(plot.left() + 22, 33), QStringLiteral("Sigma with its 90 % interval"));
    painter.drawText(QPointF(plot.left() + 342, 33), QStringLiteral("Extreme spread"));
    painter.restore();
}

Outcome<> saveSigmaChart(const std::string& path, const ChartData& data)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (endsWithIgnoringCase(path, ".svg")) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(kChartWidth, kChartHeight));
        svg.setViewBox(QRect(0, 0, kChartWidth, kChartHeight));
        svg.setTitle(QStringLiteral("Sigma and extreme spread"));
        // The painter is destroyed at the end of this branch, which ends painting and flushes the
        // SVG into the buffer before replaceFile reads the bytes.
        QPainter painter(&svg);
        drawSigmaChart(painter, kChartWidth, kChartHeight, data);
    } else if (endsWithIgnoringCase(path, ".png")) {
        QImage image(kChartWidth, kChartHeight, QImage::Format_RGB32);
        {
            QPainter painter(&image);
            drawSigmaChart(painter, kChartWidth, kChartHeight, data);
        }
        QImageWriter writer(&buffer, "PNG");
        if (!writer.write(image)) {
            return cannotSave(path, writer.errorString().toStdString());
        }
    } else {
        return cannotSave(path, "the name must end in .svg or .png");
    }
    // Nothing touches the file at path until rendering and encoding have both succeeded.
    return replaceFile(path, bytes.toStdString());
}

} // namespace quillrow
