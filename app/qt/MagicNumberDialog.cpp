/*
 * Builds a small fixed-size, non-modal teal dialog with a wrapped bold label, a text box that
 * starts at "900" and an OK button. Each rectangle is given in display units and turned into
 * pixels by pixelRect. The fonts are then set to 9.75 points, the native window is made, and only
 * after that is the dialog sized to its outer size, fixed and centred. OK only emits okClicked
 * with the box's text; text() and setText() read and replace that text.
 */
#include "app/qt/MagicNumberDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/qt/WindowPlacement.h"

namespace quillrow {

namespace {
// The outer size, frame included, in the same display units as the pixelRect rectangles.
constexpr double kOuterWidth = 4680; // display units
constexpr double kOuterHeight = 1320;
} // namespace

MagicNumberDialog::MagicNumberDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetMagicNumber"));
    setWindowTitle(QStringLiteral("Set Magic Number"));
    // Not modal, so the main window stays usable while the dialog is up.
    setModal(false);
    // A fixed frame without minimise and maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    QPalette teal = palette();
    teal.setColor(QPalette::Window, QColor(0, 192, 192));
    setPalette(teal);
    setAutoFillBackground(true);

    // Where this face is missing, the style hint lets Qt fall back to a sans-serif one.
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setStyleHint(QFont::SansSerif);
    bold.setBold(true);

    auto* label =
        new QLabel(QStringLiteral("Enter Magic Number for your scanner/display combination:"), this);
    label->setObjectName(QStringLiteral("lblMagicNumber"));
    label->setFont(bold);
    label->setWordWrap(true);
    label->setGeometry(pixelRect(*this, 120, 120, 3132, 492));

    txtMagicNumber_ = new QLineEdit(QStringLiteral("900"), this);
    txtMagicNumber_->setObjectName(QStringLiteral("txtMagicNumber"));
    txtMagicNumber_->setFont(bold);
    txtMagicNumber_->setGeometry(pixelRect(*this, 3480, 120, 1092, 372));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    ok->setGeometry(pixelRect(*this, 1920, 720, 972, 492));
    // The text is read when OK is clicked; the dialog neither hides nor checks it here.
    connect(ok, &QPushButton::clicked, this, [this] { emit okClicked(txtMagicNumber_->text()); });

    fitFontToControls({label}, 9.75);
    // A copy of the box's own font, so it stays bold and only its size changes.
    QFont boxFont = txtMagicNumber_->font();
    boxFont.setPointSizeF(9.75);
    txtMagicNumber_->setFont(boxFont);

    // The native window exists before the outer size is set and the dialog is centred.
    create();
    resizeToOuterSize(*this, kOuterWidth, kOuterHeight);
    // Fixes the size just reached, so the dialog cannot be resized.
    setFixedSize(size());
    centreOnScreen(*this);
}

QString MagicNumberDialog::text() const
{
    return txtMagicNumber_->text();
}

void MagicNumberDialog::setText(const QString& text)
{
    txtMagicNumber_->setText(text);
}

} // namespace quillrow
