/*
 * Runs Qt's print and page setup dialogs on a fresh high-resolution QPrinter built from a page
 * layout, each fitted to the screen before it runs. The print dialog's accepted printer becomes a
 * print target. The page setup copies the printer's layout back only when accepted.
 */
#include "app/PrintDialogs.h"

#include "app/ScreenFit.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace
{

std::unique_ptr<QPrinter> PrinterFor(const QPageLayout &layout)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageLayout(layout);
    return printer;
}

} // namespace

TPrintTarget PrintTargetOf(std::unique_ptr<QPrinter> printer)
{
    TPrintTarget target;
    target.Layout = printer->pageLayout();
    // A PDF output with a file name becomes File, and the printer is destroyed on return; anything
    // else, including a PDF with no file name, keeps the printer in Printer.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
        target.File = printer->outputFileName();
    else
        target.Printer = std::move(printer);
    return target;
}

std::optional<TPrintTarget> RunPrintDialog(const QPageLayout &layout, QWidget *parent)
{
    std::unique_ptr<QPrinter> printer = PrinterFor(layout);
    QPrintDialog dialog(printer.get(), parent);
    // One sheet of one or two pages: there is nothing to choose a part of.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    FitToScreen(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return PrintTargetOf(std::move(printer));
}

bool RunPageSetupDialog(QPageLayout &layout, QWidget *parent)
{
    const std::unique_ptr<QPrinter> printer = PrinterFor(layout);
    QPageSetupDialog dialog(printer.get(), parent);
    FitToScreen(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    layout = printer->pageLayout();
    return true;
}
