#pragma once

#include <QDialog>

class QLineEdit;

namespace quillrow {

// A text box for the magic number and OK. It does not block the main
// window and only reports OK; the main window stores the number and hides the dialog.
class MagicNumberDialog : public QDialog {
    Q_OBJECT

public:
    explicit MagicNumberDialog(QWidget* parent);

    QString text() const;
    void setText(const QString& text);

signals:
    void okClicked(const QString& text);

private:
    QLineEdit* txtMagicNumber_ = nullptr;
};

} // namespace quillrow
