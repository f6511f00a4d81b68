#pragma once

#include <array>

#include <QDialog>

#include "app/MainCommands.h"
#include "view/DisplayScale.h"

class QRadioButton;

namespace quillrow {

// Five options for the length one unit takes on screen and a Done button.
// It does not block the main window and only reports choices; the main window applies
// them and shows the outcome back through showControls.
class SetScaleDialog : public QDialog {
    Q_OBJECT

public:
    explicit SetScaleDialog(QWidget* parent);

    // Captions for the unit in force and the option of the scale in force (none when no
    // option holds it), without reporting a choice.
    void showControls(const MainControls& controls);

    QRadioButton* optionButton(ScaleOption option) const;

signals:
    // The person selected an option, by mouse or keyboard.
    void scaleChosen(int option);
    void doneClicked();

private:
    std::array<QRadioButton*, kScaleOptions.size()> options_{};
};

} // namespace quillrow
