/*
 * Shows the print dialog with the options each kind of dialog allows, and makes the page a print
 * goes onto: a PDF file page when the printer writes a named PDF file, otherwise a page on the
 * printer itself.
 */
#include "app/qt/PrintDialog.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrinter>

#include "view/qt/PdfFilePage.h"
#include "view/qt/QtPrinterPage.h"

namespace quillrow {

void setPrintDialogOptions(QPrintDialog& dialog, PrintDialogKind kind)
{
    if (kind == PrintDialogKind::PrinterSetup) {
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    }
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
}

bool showPrintDialog(QPrinter& printer, PrintDialogKind kind, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    setPrintDialogOptions(dialog, kind);
    return dialog.exec() == QDialog::Accepted;
}

std::unique_ptr<PrinterPage> startPageOn(QPrinter& printer)
{
    // A named PDF output is written as a file page, built from the printer's page layout and
    // resolution.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        return std::make_unique<PdfFilePage>(QFile::encodeName(printer.outputFileName()).toStdString(),
                                             printer.pageLayout(), printer.resolution());
    }
    printer.setFullPage(true);
    return std::make_unique<QtPrinterPage>(printer);
}

} // namespace quillrow
