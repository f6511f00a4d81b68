#pragma once

#include <array>

#include <QDialog>

#include "app/MainCommands.h"
#include "view/Caliber.h"

class QLineEdit;
class QRadioButton;

namespace quillrow {

// Seventeen calibres, a Specify option with its text box, and Done. It does
// not block the main window and only reports choices; the main window applies them and
// shows the outcome back through showControls.
class SelectCaliberDialog : public QDialog {
    Q_OBJECT

public:
    explicit SelectCaliberDialog(QWidget* parent);

    // Selects the option of the calibre in force, without reporting a choice.
    void showControls(const MainControls& controls);

    QString specifyText() const;
    // The option at index (kCalibers order, then kSpecifyOption).
    QRadioButton* optionButton(int index) const;

signals:
    // The person selected a calibre of the table (its index), by mouse or keyboard.
    void caliberChosen(int index);
    // The person selected Specify; the text beside it at that moment.
    void specifyChosen(const QString& text);
    void doneClicked(const QString& specifyText);

private:
    void choose(int id);

    std::array<QRadioButton*, kSpecifyOption + 1> options_{};
    QLineEdit* txtSpecify_ = nullptr;
};

} // namespace quillrow
