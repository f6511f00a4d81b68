#pragma once

#include <memory>

#include "view/PrinterPage.h"

class QWidget;

namespace quillrow {

// Shows the print dialog with its default options. The page of the chosen printer, or
// nothing when the user cancelled.
std::unique_ptr<PrinterPage> showPrintDialog(QWidget* parent);

} // namespace quillrow
