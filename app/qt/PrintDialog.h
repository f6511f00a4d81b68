#pragma once

#include <memory>

#include "app/UserInterface.h"
#include "view/PrinterPage.h"

class QPrintDialog;
class QPrinter;
class QWidget;

namespace quillrow {

// Sets the options of a print dialog of the given kind: printing to a PDF file is always
// offered (on many desktops it is the only printer); PrinterSetup never offers to print a
// selection.
void setPrintDialogOptions(QPrintDialog& dialog, PrintDialogKind kind);

// Shows the print dialog of the given kind on printer, which takes the choices made;
// false when the user cancelled.
bool showPrintDialog(QPrinter& printer, PrintDialogKind kind, QWidget* parent);

// A new page on printer, which must outlive the page. When the printer prints to a PDF
// file, the page is drawn in memory on paper of the printer's size and resolution and
// the file is written through the atomic writer at the end of the page.
std::unique_ptr<PrinterPage> startPageOn(QPrinter& printer);

} // namespace quillrow
