#pragma once

#include <string>

#include "core/Outcome.h"
#include "view/Canvas.h"

namespace quillrow {

// What a print that the printer refused says when it gives no reason of its own.
inline constexpr const char* kPageNotAccepted =
    "Cannot print: the printer did not accept the page. Check the printer and try again.";

// A printed page measured in display units (1/1440 inch of paper), with the drawing
// operations of a canvas plus text. Nothing reaches the printer until endDocument().
class PrinterPage : public Canvas {
public:
    virtual void setFont(const std::string& family, double points) = 0;
    // Print position of the next text, display units from the left and top of the page.
    virtual void setCurrentX(double displayUnits) = 0;
    virtual void setCurrentY(double displayUnits) = 0;
    // Prints text from the current position; "\r\n" starts a new line at the same left edge.
    virtual void printText(const std::string& text) = 0;
    // Sends the page to the printer. Fails with a message for the user that names the
    // reason (and the file, for a page printed to a file); empty when no reason is known.
    virtual Outcome<> endDocument() = 0;

    // The top left corner of the area the printer can print on (inside its hardware
    // margins), display units from the paper's corner.
    virtual double printableLeft() const = 0;
    virtual double printableTop() const = 0;
    // The file that the page will be written to when it is printed to a file, else empty.
    virtual std::string outputFile() const = 0;
};

} // namespace quillrow
