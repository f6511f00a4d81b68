#pragma once

#include <memory>
#include <string>

#include "app/UserInterface.h"
#include "core/ShotGroupState.h"
#include "view/PrinterPage.h"

namespace quillrow {

inline constexpr const char* kNoPrinter = "Cannot print: no printer was chosen and the system has no default "
                                          "printer. Choose a printer or a PDF file "
                                          "in Printer Setup.";

// A page on the printer chosen last or the system's default one; when there is neither,
// the print dialog of the given kind is shown first (a PDF file among its choices).
// Nothing when the dialog was cancelled (nothing to tell) or the page could not be
// started (the message has been shown).
std::unique_ptr<PrinterPage> startPrintedPage(UserInterface& ui, PrintDialogKind kind);

// Checks a page before anything is drawn on it: printed to a file, it must not write
// over the group file or scan that is open (openFile, any spelling). Fails with the
// message to show when it would.
Outcome<> pageAllowed(const PrinterPage& page, const std::string& openFile);

// Ends the page; when that fails, shows a message that names the reason (and the file,
// for a page printed to a file). True when the page was printed.
bool finishPage(PrinterPage& page, UserInterface& ui);

} // namespace quillrow
