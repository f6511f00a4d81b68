#pragma once

#include <string>

#include <QMainWindow>

#include "app/ResultsFileCommands.h"
#include "app/ResultsWindow.h"
#include "app/UserInterface.h"
#include "core/ShotGroupState.h"

class QAction;
class QMenu;
class QPlainTextEdit;

namespace quillrow {

// The results window, one text box txtText under a File menu to print,
// save or append its text. It deletes itself when the user closes it.
class QtResultsWindow : public QMainWindow, public ResultsWindow {
public:
    QtResultsWindow(ProgramState& state, UserInterface& ui, QWidget* parent = nullptr);

    void setCaption(const std::string& caption) override;
    std::string caption() const override;
    void setOuterWidth(double displayUnits) override;
    void show() override;
    // The text has CR LF line ends both ways; the box shows them as line breaks.
    std::string text() const override;
    void setText(const std::string& text) override;

    // File menu
    void print();
    void save() { files_.save(text()); }
    void saveAs() { files_.saveAs(text()); }
    void append() { files_.append(text()); }
    void appendTo() { files_.appendTo(text()); }

    // Pixels that the lines of text take in the window's own font (Print's start position).
    int textHeight(const std::string& text) const;

private:
    void createMenus();
    QAction* addItem(QMenu* menu, const char* name, const QString& caption,
                     void (QtResultsWindow::*command)());
    void placeAtStart();
    double dpiX() const;
    double dpiY() const;

    ProgramState& g_;
    UserInterface& ui_;
    ResultsFileCommands files_;
    QPlainTextEdit* txtText_ = nullptr;
};

} // namespace quillrow
