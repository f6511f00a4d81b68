#pragma once

#include <string>

#include <QDialog>

#include "app/UserInterface.h"

class QLabel;

namespace quillrow {

// A modal message with the style's warning or information icon and one OK button, which
// Enter and Esc press too. The text is plain text, selectable with the mouse, on one line
// as long as it fits comfortably on the screen; wider texts wrap, so that the dialog never
// grows wider than the screen.
class MessageDialog : public QDialog {
    Q_OBJECT

public:
    // Text and title are the program's bytes (UTF-8, or Latin-1 from old files). An empty
    // title shows the program's title.
    MessageDialog(const std::string& text, const std::string& title, MessageIcon icon,
                  QWidget* parent = nullptr);

private:
    void fitText();

    QLabel* lblText_ = nullptr;
};

} // namespace quillrow
