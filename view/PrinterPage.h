#pragma once

#include <string>

#include "view/Canvas.h"

namespace quillrow {

// A printed page measured in display units (1/1440 inch of paper), with the drawing
// operations of a canvas plus text. Nothing reaches the printer until endDocument().
class PrinterPage : public Canvas {
public:
    virtual void setFont(const std::string& family, double points) = 0;
    // Vertical print position of the next text, display units from the top of the page.
    virtual void setCurrentY(double displayUnits) = 0;
    // Prints text from the left edge at the current position; "\r\n" starts a new line.
    virtual void printText(const std::string& text) = 0;
    // Sends the page to the printer. False when printing failed.
    virtual bool endDocument() = 0;
};

} // namespace quillrow
