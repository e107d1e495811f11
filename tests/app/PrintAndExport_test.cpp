// The station sheet from the window: Print (Ctrl+P) onto a printer of Qt Print Support, here
// one that prints into a PDF file, Export PDF through the file dialog, and Print Setup kept
// for both; what is typed on the pages and not yet saved is what is on the sheet. The print
// dialog's "Print to File" is handed to the program to write.
#include "app/PrintDialogs.h"
#include "app/TfrmOrvane.h"
#include "support/Controls.h"
#include "support/PdfTools.h"
#include "support/TScriptedDialogs.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

#include <memory>

namespace
{

class PrintAndExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ORVANE_REQUIRE_PDF_TOOLS();
        auto dialogs = std::make_unique<TScriptedDialogs>();
        script = dialogs.get();
        window = std::make_unique<TfrmOrvane>(std::move(dialogs),
                                              dir.filePath(QStringLiteral("Orvane.conf")));
        // A target typed on the Station page and not saved.
        Ctl<QLineEdit>(*window, "edTargetName")->setText(QStringLiteral("Altair"));
    }
    void TearDown() override
    {
        if (script) {
            EXPECT_TRUE(script->Finished()) << "a scripted answer was never asked for";
        }
        window.reset();
    }
    QString PathOf(const QString &name) const { return dir.filePath(name); }
    QAction &Item(const char *name) const { return *Ctl<QAction>(*window, name); }

    QTemporaryDir dir;
    TScriptedDialogs *script = nullptr;
    std::unique_ptr<TfrmOrvane> window;
};

} // namespace

TEST_F(PrintAndExport, CtrlPPrintsTheSheetOfThePagesOnThePrinterChosen)
{
    EXPECT_EQ(Item("FilePrintItem").shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    EXPECT_TRUE(Item("FilePrintItem").isEnabled());
    EXPECT_TRUE(Item("mnuExportPDF").isEnabled());

    script->CancelPrint();
    Item("FilePrintItem").trigger();
    EXPECT_EQ(window->StatusPanel(5), QString());

    // The printer the dialog hands over: Qt's own, printing into a PDF file.
    const QString pdf = PathOf("printed.pdf");
    script->AnswerPrint([pdf](const QPageLayout &layout) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        printer->setPageLayout(layout);
        TPrintTarget target;
        target.Printer = std::move(printer);
        return std::optional(std::move(target));
    });
    Item("FilePrintItem").trigger();
    EXPECT_TRUE(script->Messages().empty()) << script->Messages().front().toStdString();
    const QString text = pdftools::Text(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Altair")));
    EXPECT_TRUE(text.contains(QStringLiteral("page 2 of 2")));
    EXPECT_EQ(window->StatusPanel(5), QStringLiteral("... Station sheet printed: 2 pages"));
}

TEST_F(PrintAndExport, ExportPDFAndPrintSetup)
{
    // Letter chosen in the page setup holds for the export and for the next print dialog.
    script->ChoosePageSetup(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                        QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    Item("mnuPrintSetup").trigger();
    EXPECT_EQ(script->Asked().back().Layout.pageSize().id(), QPageSize::A4);

    script->ChooseSave(QString());
    Item("mnuExportPDF").trigger();
    const QString pdf = PathOf("sheet.pdf");
    script->ChooseSave(pdf);
    Item("mnuExportPDF").trigger();
    EXPECT_TRUE(script->Messages().empty()) << script->Messages().front().toStdString();
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_TRUE(pdftools::Text(pdf).contains(QStringLiteral("Altair")));
    std::vector<pdftools::TPage> pages;
    pdftools::Words(pdf, &pages);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(qRound(pages[0].Width), 612);
    EXPECT_EQ(window->StatusPanel(5), QStringLiteral("... PDF export complete"));

    script->CancelPrint();
    Item("FilePrintItem").trigger();
    EXPECT_EQ(script->Asked().back().Layout.pageSize().id(), QPageSize::Letter);
}

TEST(PrintDialogs, PrintToFileIsLeftToTheProgram)
{
    // "Print to File" leaves a PDF printer with a file name: the program writes that file.
    auto toFile = std::make_unique<QPrinter>();
    toFile->setOutputFormat(QPrinter::PdfFormat);
    toFile->setOutputFileName(QStringLiteral("/tmp/sheet.pdf"));
    toFile->setPageSize(QPageSize(QPageSize::Letter));
    const TPrintTarget file = PrintTargetOf(std::move(toFile));
    EXPECT_FALSE(file.Printer);
    EXPECT_EQ(file.File, QStringLiteral("/tmp/sheet.pdf"));
    EXPECT_EQ(file.Layout.pageSize().id(), QPageSize::Letter);

    // A printer is painted on.
    auto printer = std::make_unique<QPrinter>();
    printer->setOutputFormat(QPrinter::NativeFormat);
    QPrinter *const device = printer.get();
    const TPrintTarget printed = PrintTargetOf(std::move(printer));
    EXPECT_EQ(printed.Printer.get(), device);
    EXPECT_TRUE(printed.File.isEmpty());
}
