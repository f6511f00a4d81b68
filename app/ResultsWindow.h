#pragma once

#include <string>

namespace quillrow {

// The results window as the commands see it: a caption and one text box.
class ResultsWindow {
public:
    virtual ~ResultsWindow() = default;
    virtual void setCaption(const std::string& caption) = 0;
    virtual std::string caption() const = 0;
    // Outer width in display units; the window is never narrowed by the commands.
    virtual void setOuterWidth(double displayUnits) = 0;
    // Shows the window without blocking the main window.
    virtual void show() = 0;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
};

} // namespace quillrow
