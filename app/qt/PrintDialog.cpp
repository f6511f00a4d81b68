#include "app/qt/PrintDialog.h"

#include <QPrintDialog>
#include <QPrinter>

#include "view/qt/QtPrinterPage.h"

namespace quillrow {

std::unique_ptr<PrinterPage> showPrintDialog(QWidget* parent)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), parent);
    if (dialog.exec() != QDialog::Accepted) {
        return nullptr;
    }
    printer->setFullPage(true);
    return std::make_unique<QtPrinterPage>(std::move(printer));
}

} // namespace quillrow
