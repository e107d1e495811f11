// The print dialog and the page setup of the program, on a QPrinter of Qt Print Support
// (real printers through CUPS where it is installed).
#pragma once

#include "session/IUserDialogs.h"

#include <QPageLayout>

#include <memory>
#include <optional>

class QPrinter;
class QWidget;

// The printer the print dialog left as where the pages go: the printer itself, or, when
// it prints into a PDF file, that file and its pages, so that the program writes the file
// through its file layer instead of the printer writing it.
TPrintTarget PrintTargetOf(std::unique_ptr<QPrinter> printer);

// The print dialog on a printer set up for pages of layout; nullopt when cancelled.
std::optional<TPrintTarget> RunPrintDialog(const QPageLayout &layout, QWidget *parent);

// The page setup dialog on layout; false (layout as it was) when cancelled.
bool RunPageSetupDialog(QPageLayout &layout, QWidget *parent);
