/*
 * Builds the calibre dialog from fixed display-unit places, which pixelRect turns into pixels for
 * this dialog. A button group carries each selection, by mouse or keyboard, to choose. choose
 * emits caliberChosen with the table index, or specifyChosen with the text box's current text.
 * showControls checks the option for the main window's state with the group's signals blocked, so
 * showing that state is never reported back as a new choice. The dialog is created, sized and
 * centred once, in the constructor.
 */
#include "app/qt/SelectCaliberDialog.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>

#include "app/qt/OptionGroup.h"
#include "app/qt/WindowPlacement.h"

namespace quillrow {

namespace {

constexpr double kOuterWidth = 4350; // display units
constexpr double kOuterHeight = 2610;
constexpr double kLastColumn = 3360;
// Width that options left of the last column are widened to: 60 short of the 1080 step, so a
// widened option never reaches the next column.
constexpr double kColumnWidth = 1020; // the columns start 1080 apart

// A control's rectangle in display units, relative to the dialog's client area, converted by
// pixelRect.
struct Place {
    double left;
    double top;
    double width;
    double height;
};

// Places of the calibre options in kCalibers order, display units.
constexpr std::array<Place, kCalibers.size()> kOptionPlaces = {{
    {120, 480, 612, 252},
    {120, 720, 612, 252},
    {120, 960, 732, 252},
    {120, 1200, 735, 255},
    {1200, 480, 612, 252},
    {1200, 720, 732, 252},
    {1200, 960, 732, 252},
    {1200, 1200, 732, 252},
    {2280, 480, 735, 255},
    {2280, 720, 855, 255},
    {2280, 960, 855, 255},
    {2280, 1200, 855, 255},
    {3360, 480, 855, 255},
    {3360, 720, 855, 255},
    {3360, 960, 855, 255},
    {3360, 1200, 855, 255},
    {3360, 1440, 855, 255},
}};

// A horizontally centred, word-wrapped label at a place; word wrap lets long text fall onto the
// place's second line rather than be cut.
QLabel* addLabel(QWidget* parent, const char* name, const QString& text, const Place& place)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    label->setGeometry(pixelRect(*parent, place.left, place.top, place.width, place.height));
    return label;
}

} // namespace

SelectCaliberDialog::SelectCaliberDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelCal"));
    setWindowTitle(QStringLiteral("Select Caliber"));
    setModal(false);

    // The green is set for both the Window and Button roles so the radio buttons match the
    // background; autoFill makes the dialog actually paint it.
    QPalette lightGreen = palette();
    lightGreen.setColor(QPalette::Window, QColor(192, 255, 192));
    lightGreen.setColor(QPalette::Button, QColor(192, 255, 192));
    setPalette(lightGreen);
    setAutoFillBackground(true);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    setFont(font);

    QLabel* lblSelect =
        addLabel(this, "lblSelect", QStringLiteral("Select The Caliber Of Bullet You Wish To Display"),
                 {120, 120, 4095, 375});

    // Group ids are the kCalibers indices, plus kSpecifyOption for Specify, so the id that choose
    // receives is both the reported index and the slot in options_.
    auto* group = new QButtonGroup(this);
    for (size_t i = 0; i < kCalibers.size(); ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(kCalibers[i].caption), this);
        option->setObjectName(QString::fromLatin1(kCalibers[i].name));
        const Place& place = kOptionPlaces[i];
        // Up to the next column, so that a font wider than the design's keeps captions whole.
        const double width = place.left < kLastColumn ? std::max(place.width, kColumnWidth) : place.width;
        // E.g. {1200, 720, 732, 252} lies left of kLastColumn and becomes 1020 wide, ending at
        // 2220; {3360, 480, 855, 255} keeps its 855.
        option->setGeometry(pixelRect(*this, place.left, place.top, width, place.height));
        group->addButton(option, static_cast<int>(i));
        options_[i] = option;
    }
    auto* optPick = new QRadioButton(QStringLiteral("Specify:"), this);
    optPick->setObjectName(QStringLiteral("optPick"));
    optPick->setGeometry(pixelRect(*this, 360, 1560, 1095, 375));
    group->addButton(optPick, kSpecifyOption);
    options_[kSpecifyOption] = optPick;

    // Only read when Specify is selected or Done is clicked: typing alone emits nothing.
    txtSpecify_ = new QLineEdit(QString::fromLatin1(kDefaultSpecifyText), this);
    txtSpecify_->setObjectName(QStringLiteral("txtSpecify"));
    txtSpecify_->setGeometry(pixelRect(*this, 1440, 1560, 855, 375));

    onOptionChosen(*group, [this](int id) { choose(id); });

    QLabel* label1 = addLabel(
        this, "Label1", QStringLiteral("(numbers < 1 are assumed to be inches; > 1 are assumed to be mm)"),
        {120, 2040, 2655, 495});

    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("cmdDone"));
    done->setGeometry(pixelRect(*this, 3120, 1920, 852, 372));
    // Done reports the text box's content whether or not Specify is the selected option.
    connect(done, &QPushButton::clicked, this, [this] { emit doneClicked(txtSpecify_->text()); });

    // The options and the button share one size; each label takes its own.
    QList<QWidget*> buttons(options_.begin(), options_.end());
    buttons << done;
    fitFontToControls(buttons, 8.25);
    fitFontToControls({lblSelect}, 8.25);
    fitFontToControls({label1}, 8.25);

    // Placed once, when first needed; afterwards it keeps where the person moved it.
    create();
    resizeToOuterSize(*this, kOuterWidth, kOuterHeight);
    centreOnScreen(*this);
    // Checks the option that a default MainControls names; an out-of-range index leaves every
    // option unchecked.
    showControls(MainControls{});
}

void SelectCaliberDialog::showControls(const MainControls& controls)
{
    // An index outside 0..kSpecifyOption leaves the current selection as it is; it does not clear
    // it.
    if (controls.caliberOption < 0 || controls.caliberOption > kSpecifyOption) {
        return;
    }
    QRadioButton* button = options_[static_cast<size_t>(controls.caliberOption)];
    // Blocks the group for this scope so setChecked does not reach choose and emit a choice.
    const QSignalBlocker quiet(button->group());
    button->setChecked(true);
}

void SelectCaliberDialog::choose(int id)
{
    // The Specify text is taken at the moment of choosing; later edits are only seen through
    // specifyText or Done.
    if (id == kSpecifyOption) {
        emit specifyChosen(txtSpecify_->text());
    } else {
        emit caliberChosen(id);
    }
}

QString SelectCaliberDialog::specifyText() const
{
    return txtSpecify_->text();
}

// Null for any index outside 0..kSpecifyOption, so callers can probe without a range check of
// their own.
QRadioButton* SelectCaliberDialog::optionButton(int index) const
{
    if (index < 0 || index > kSpecifyOption) {
        return nullptr;
    }
    return options_[static_cast<size_t>(index)];
}

} // namespace quillrow
