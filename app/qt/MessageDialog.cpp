#include "app/qt/MessageDialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "view/qt/QtPrinterPage.h"

namespace quillrow {

MessageDialog::MessageDialog(const std::string& text, const std::string& title, MessageIcon icon,
                             QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgMessage"));
    setWindowTitle(textFromBytes(title.empty() ? std::string(kAppTitle) : title));

    auto* lblIcon = new QLabel(this);
    lblIcon->setObjectName(QStringLiteral("lblIcon"));
    const QStyle::StandardPixmap which =
        icon == MessageIcon::Exclamation ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation;
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    lblIcon->setPixmap(
        style()->standardIcon(which, nullptr, this).pixmap(QSize(iconSize, iconSize), devicePixelRatioF()));

    // Names and header lines come from files: never read them as markup.
    lblText_ = new QLabel(this);
    lblText_->setObjectName(QStringLiteral("lblText"));
    lblText_->setTextFormat(Qt::PlainText);
    // The program's own texts break their lines with CR LF, which a label would show as is.
    lblText_->setText(textFromBytes(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    lblText_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->setCenterButtons(style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this));
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setDefault(true);
    ok->setFocus();
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblIcon, 0, 0, Qt::AlignTop);
    layout->addWidget(lblText_, 0, 1);
    layout->addWidget(buttons, 1, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setHorizontalSpacing(style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, this) * 2);
    // The dialog takes the size of its contents and keeps it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    fitText();
}

// Qt's own message box wraps every text longer than a short line; a message here stays on
// one line unless that line would take more than two thirds of the screen.
void MessageDialog::fitText()
{
    const QScreen* shownOn = screen();
    if (shownOn == nullptr) {
        return;
    }
    const int widest = shownOn->availableGeometry().width() * 2 / 3;
    const QFontMetrics metrics(lblText_->font());
    int textWidth = 0;
    for (const QString& line : lblText_->text().split(QLatin1Char('\n'))) {
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    }
    if (textWidth > widest) {
        lblText_->setWordWrap(true);
        lblText_->setFixedWidth(widest);
    }
}

} // namespace quillrow
