// Print, Print Setup and Export PDF of the station sheet: the pages are collected first, so
// the sheet shows what the pages show; a cancel writes and collects nothing; the PDF file is
// written through the file layer, never over one of the open files; the page setup holds
// for the next Print and Export.
#include "SessionTest.h"

#include "support/PdfTools.h"

#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>

using testsupport::readFile;
using testsupport::writeFile;

namespace
{

class SheetCommands : public SessionTest
{
protected:
    void SetUp() override
    {
        ORVANE_REQUIRE_PDF_TOOLS();
        SessionTest::SetUp();
    }

    // The page sizes of a PDF file, in points.
    static std::vector<std::pair<int, int>> PageSizes(const QString &pdf)
    {
        std::vector<pdftools::TPage> pages;
        pdftools::Words(pdf, &pages);
        std::vector<std::pair<int, int>> sizes;
        for (const pdftools::TPage &page : pages)
            sizes.emplace_back(qRound(page.Width), qRound(page.Height));
        return sizes;
    }
    void Export(const QString &path)
    {
        script.ChooseSave(path);
        Run([&] { session->ExportPDFCommand(); });
    }
    // A print dialog answered with a printer that writes the pages into pdf, left in the
    // orientation given (else as offered).
    void PrintInto(const QString &pdf,
                   std::optional<QPageLayout::Orientation> orientation = std::nullopt)
    {
        script.AnswerPrint([pdf, orientation](const QPageLayout &layout) {
            TPrintTarget target;
            auto writer = std::make_unique<QPdfWriter>(pdf);
            writer->setPageLayout(layout);
            if (orientation)
                writer->setPageOrientation(*orientation);
            target.Printer = std::move(writer);
            return std::optional(std::move(target));
        });
        Run([&] { session->PrintCommand(); });
    }
};

const std::pair<int, int> A4Portrait{595, 842};
const std::pair<int, int> LetterPortrait{612, 792};

} // namespace

TEST_F(SheetCommands, PrintShowsThePagesOnThePrinterTheDialogGives)
{
    {
        // Print and Export PDF wait for a document.
        TFakeView otherView;
        TScriptedDialogs otherScript;
        const TStationSession fresh(otherScript, otherView);
        EXPECT_FALSE(fresh.Group(TFileGroup::SML).CanPrint);
        EXPECT_FALSE(otherView.State(TFileGroup::SML).CanPrint);
    }
    EXPECT_TRUE(session->Group(TFileGroup::SML).CanPrint);
    // A target typed on the Station page, not yet saved.
    view.Target = QStringLiteral("Altair");
    const int collected = view.CollectSteps;
    script.CancelPrint();
    Run([&] { session->PrintCommand(); });
    EXPECT_EQ(view.CollectSteps, collected) << "a cancelled print collects nothing";
    EXPECT_EQ(DocumentTarget(), QStringLiteral("String"));

    const QString pdf = PathOf("printed.pdf");
    PrintInto(pdf);
    ASSERT_TRUE(errors.empty()) << LastError().toStdString();
    // The dialog was offered the sheet's pages, and the printer got the collected pages.
    EXPECT_EQ(script.Asked().back().Layout, session->SheetPageLayout());
    EXPECT_EQ(DocumentTarget(), QStringLiteral("Altair"));
    EXPECT_TRUE(pdftools::Text(pdf).contains(QStringLiteral("Altair")));
    EXPECT_EQ(PageSizes(pdf), (std::vector{A4Portrait, A4Portrait}));
    EXPECT_EQ(view.StatusPanel(5), QStringLiteral("... Station sheet printed: 2 pages"));

    // A printer left in landscape gets the sheet in portrait, on its two pages.
    const QString turned = PathOf("turned.pdf");
    PrintInto(turned, QPageLayout::Landscape);
    EXPECT_EQ(PageSizes(turned), (std::vector{A4Portrait, A4Portrait}));

    // A printer that cannot be painted on is reported, and so is the panel.
    script.AnswerPrint([](const QPageLayout &) {
        TPrintTarget target;
        target.Printer = std::make_unique<QPdfWriter>(QStringLiteral("/nonexistent/folder/x.pdf"));
        return std::optional(std::move(target));
    });
    Run([&] { session->PrintCommand(); });
    EXPECT_FALSE(errors.empty());
    EXPECT_EQ(view.StatusPanel(5), QStringLiteral("... Station sheet not printed"));
}

TEST_F(SheetCommands, ExportPDFWritesTheSheetWhereTheUserSays)
{
    view.Target = QStringLiteral("Altair");
    const int collected = view.CollectSteps;
    Export(QString());
    EXPECT_EQ(view.CollectSteps, collected) << "a cancelled export collects nothing";
    const TFileDialogSpec &spec = script.Asked().back().Spec;
    EXPECT_EQ(spec.Title, QStringLiteral("Export Station Sheet as PDF"));
    EXPECT_EQ(spec.Filter, QStringLiteral("PDF Files (*.pdf)|*.pdf"));
    EXPECT_EQ(spec.DefaultExt, QStringLiteral("pdf"));
    EXPECT_EQ(QFileInfo(spec.FileName).fileName(), QStringLiteral("station-sheet.pdf"));

    // An existing file is replaced whole, through the file layer (its mode stays).
    const QString pdf = PathOf("sheet.pdf");
    writeFile(pdf, QByteArray(100000, 'x'));
    QFile(pdf).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    Export(pdf);
    ASSERT_TRUE(errors.empty()) << LastError().toStdString();
    EXPECT_TRUE(readFile(pdf).startsWith("%PDF"));
    EXPECT_EQ(QFile(pdf).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_TRUE(pdftools::Text(pdf).contains(QStringLiteral("Altair")));
    EXPECT_EQ(view.StatusPanel(5), QStringLiteral("... PDF export complete"));
    EXPECT_FALSE(QFileInfo::exists(PathOf(".sheet.pdf.orvane-tmp")));

    // A folder that cannot be written: the error is reported, and so is the panel.
    Export(PathOf("missing/sheet.pdf"));
    EXPECT_FALSE(errors.empty());
    EXPECT_EQ(view.StatusPanel(5), QStringLiteral("... PDF export failed"));

    // Never over the open SML file; the name proposed is the SML file's.
    const QString sml = PathOf("vega.sml");
    writeFile(sml, StationDocument(QStringLiteral("Vega")));
    script.Answer(TModalResult::No).ChooseOpen(sml); // the typed target is given up
    Run([&] { session->OpenSMLCommand(); });
    NewMessages();
    script.ChooseSave(sml).Answer(TModalResult::OK);
    Run([&] { session->ExportPDFCommand(); });
    const auto asked = script.Asked();
    EXPECT_EQ(asked[asked.size() - 2].Spec.FileName, PathOf("vega-sheet.pdf"));
    EXPECT_EQ(NewMessages(), std::vector<QString>{QStringLiteral(
                                 "vega.sml is the open SML file.\r\nNothing was saved.")});
    EXPECT_EQ(readFile(sml), StationDocument(QStringLiteral("Vega")));
    EXPECT_EQ(view.StatusPanel(5), QStringLiteral("... No PDF exported"));
}

TEST_F(SheetCommands, PrintSetupHoldsForTheNextPrintAndExport)
{
    const QPageLayout before = session->SheetPageLayout();
    EXPECT_EQ(before.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(before.orientation(), QPageLayout::Portrait);
    script.ChoosePageSetup(std::nullopt);
    Run([&] { session->PrintSetupCommand(); });
    EXPECT_EQ(session->SheetPageLayout(), before);

    // Letter in landscape, with margins of the dialog's: the sheet takes the paper, and
    // keeps its portrait and its own margins, saying so.
    script.ChoosePageSetup(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                       QMarginsF(1, 1, 1, 1), QPageLayout::Millimeter));
    script.Answer(TModalResult::OK);
    Run([&] { session->PrintSetupCommand(); });
    const QString portrait = QStringLiteral("The station sheet is made for A4 and Letter pages in "
                                            "portrait; it goes on Letter pages in portrait.");
    EXPECT_EQ(NewMessages(), std::vector<QString>{portrait});
    EXPECT_EQ(session->SheetPageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(session->SheetPageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(session->SheetPageLayout().margins(QPageLayout::Millimeter),
              before.margins(QPageLayout::Millimeter));

    const QString exported = PathOf("exported.pdf");
    Export(exported);
    EXPECT_EQ(PageSizes(exported), (std::vector{LetterPortrait, LetterPortrait}));
    const QString printed = PathOf("printed.pdf");
    PrintInto(printed);
    EXPECT_EQ(script.Asked().back().Layout, session->SheetPageLayout());
    EXPECT_EQ(PageSizes(printed), PageSizes(exported));

    // A page size the sheet is not made for: said so, and the size stays.
    script.ChoosePageSetup(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(),
                                       QPageLayout::Millimeter));
    script.Answer(TModalResult::OK);
    Run([&] { session->PrintSetupCommand(); });
    EXPECT_EQ(NewMessages(), std::vector<QString>{portrait});
    EXPECT_EQ(session->SheetPageLayout().pageSize().id(), QPageSize::Letter);

    // A4 in portrait is taken without a word.
    script.ChoosePageSetup(before);
    Run([&] { session->PrintSetupCommand(); });
    EXPECT_TRUE(NewMessages().empty());
    EXPECT_EQ(session->SheetPageLayout(), before);
}

TEST_F(SheetCommands, PrintingIntoAFileWritesItThroughTheFileLayer)
{
    // "Print to File" in the dialog: the program writes the file itself, on the paper the
    // dialog was left with, in portrait.
    const QString pdf = PathOf("to-file.pdf");
    script.AnswerPrint([pdf](const QPageLayout &) {
        TPrintTarget target;
        target.File = pdf;
        target.Layout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                    QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        return std::optional(std::move(target));
    });
    Run([&] { session->PrintCommand(); });
    ASSERT_TRUE(errors.empty()) << LastError().toStdString();
    EXPECT_EQ(PageSizes(pdf), (std::vector{LetterPortrait, LetterPortrait}));
    EXPECT_EQ(view.StatusPanel(5), QStringLiteral("... PDF export complete"));
}
