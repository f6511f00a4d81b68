/*
 * Builds the scale dialog: five radio options stacked in the right-hand column, a wrapping label
 * and Done. A choice goes out as scaleChosen with the group id, which is also the option's slot in
 * options_ and its ScaleOption value. showControls rewrites every caption for the unit in force
 * and checks the option of the scale in force, with the group's signals blocked. When no option
 * holds that scale, it clears them all.
 */
#include "app/qt/SetScaleDialog.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "app/qt/OptionGroup.h"
#include "app/qt/WindowPlacement.h"

namespace quillrow {

namespace {

constexpr double kOuterWidth = 3540; // display units
constexpr double kOuterHeight = 2640;

} // namespace

SetScaleDialog::SetScaleDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetScale"));
    setWindowTitle(QStringLiteral("Set Viewing Scale"));
    setModal(false);

    QPalette darkBlue = palette();
    darkBlue.setColor(QPalette::Window, QColor(0, 0, 64));
    darkBlue.setColor(QPalette::WindowText, Qt::white);
    setPalette(darkBlue);
    setAutoFillBackground(true);

    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    setFont(font);

    static const char* const names[] = {"opt25", "opt50", "opt100", "opt200", "opt400"};
    auto* group = new QButtonGroup(this);
    for (size_t i = 0; i < options_.size(); ++i) {
        auto* option = new QRadioButton(this);
        option->setObjectName(QString::fromLatin1(names[i]));
        // Option i's top is 120 + 480·i: 120, 600, 1080, 1560 and 2040 display units.
        option->setGeometry(pixelRect(*this, 1920, 120 + 480 * static_cast<double>(i), 1575, 375));
        group->addButton(option, static_cast<int>(i));
        options_[i] = option;
    }
    onOptionChosen(*group, [this](int id) { emit scaleChosen(id); });

    auto* label = new QLabel(QStringLiteral("Select the scale you wish to display your target with."), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(pixelRect(*this, 240, 480, 1572, 1092));

    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("cmdDone"));
    // Done gets the application's default palette instead of the dialog's dark blue one with white
    // text.
    done->setPalette(QPalette());
    done->setGeometry(pixelRect(*this, 240, 2040, 972, 372));
    connect(done, &QPushButton::clicked, this, &SetScaleDialog::doneClicked);

    // One font for the captions of both units.
    MainControls centimetres;
    centimetres.inchCaptions = false;
    showControls(centimetres);
    // First pass with the centimetre captions in place, starting from 9.75 points.
    fitFontToControls(findChildren<QWidget*>(), 9.75);
    showControls(MainControls{});
    // Second pass with the default captions, starting from the size the first pass left on the
    // options, so the final size was fitted against both caption sets.
    fitFontToControls(findChildren<QWidget*>(), options_[0]->font().pointSizeF());

    // Placed once, when first needed; afterwards it keeps where the person moved it.
    create();
    resizeToOuterSize(*this, kOuterWidth, kOuterHeight);
    centreOnScreen(*this);
}

void SetScaleDialog::showControls(const MainControls& controls)
{
    // Each caption is rewritten on every call because the unit can change; only the option equal
    // to the scale in force is checked.
    for (const ScaleOption option : kScaleOptions) {
        QRadioButton* button = options_[static_cast<size_t>(option)];
        const QSignalBlocker quiet(button->group());
        button->setText(QString::fromStdString(scaleCaption(option, controls.inchCaptions)));
        if (controls.scaleOption == option) {
            button->setChecked(true);
        }
    }
    // An exclusive group will not let its checked button be unchecked, so exclusivity is switched
    // off while all five are cleared, then restored.
    if (!controls.scaleOption) {
        // No option holds the scale in force: show none selected.
        QButtonGroup* group = options_[0]->group();
        const QSignalBlocker quiet(group);
        group->setExclusive(false);
        for (QRadioButton* button : options_) {
            button->setChecked(false);
        }
        group->setExclusive(true);
    }
}

// No range check: option must be one of kScaleOptions.
QRadioButton* SetScaleDialog::optionButton(ScaleOption option) const
{
    return options_[static_cast<size_t>(option)];
}

} // namespace quillrow
