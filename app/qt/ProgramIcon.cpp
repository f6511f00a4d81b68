#include "app/qt/ProgramIcon.h"

#include <QImageReader>
#include <QPainter>
#include <QPixmap>

namespace quillrow {

namespace {

// The icon that the desktop entry names, built in from the same file.
constexpr const char* kSvgIcon = ":/icons/org.quillrow.Quillrow.svg";

// A small target: white card, black bull with a white ring, one red hole.
QIcon paintedTargetIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(size / 2.0, size / 2.0);
        const double r = size / 2.0 - 0.5;

        painter.setPen(QPen(Qt::black, size / 16.0));
        painter.setBrush(Qt::white);
        painter.drawEllipse(centre, r - size / 32.0, r - size / 32.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(centre, r * 0.55, r * 0.55);
        painter.setPen(QPen(Qt::white, size / 24.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, r * 0.32, r * 0.32);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 0, 0));
        painter.drawEllipse(centre + QPointF(r * 0.18, -r * 0.12), r * 0.13, r * 0.13);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

bool svgReadable()
{
    return QImageReader::supportedImageFormats().contains("svg");
}

QIcon programIcon(bool svgReadable)
{
    if (svgReadable) {
        QIcon icon(QString::fromLatin1(kSvgIcon));
        if (!icon.pixmap(32, 32).isNull()) {
            return icon;
        }
    }
    return paintedTargetIcon();
}

QIcon programIcon()
{
    // Tried directly: asking for the list of readable formats would load every image plugin.
    return programIcon(true);
}

} // namespace quillrow
