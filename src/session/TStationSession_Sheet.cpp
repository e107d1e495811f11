// The session's station data sheet: Print, Print Setup and Export PDF. The sheet shows the
// document as the pages hold it, so both collect the pages first; the PDF file is written
// through the file layer as every other file.
#include "session/TStationSession.h"

#include "io/TAtomicFile.h"
#include "sheet/StationSheet.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPageSize>

namespace
{

QString SizeName(const QPageSize &size)
{
    return size.id() == QPageSize::Letter ? QStringLiteral("Letter") : QStringLiteral("A4");
}

// The sheet's pages nearest to those chosen: their size when the sheet is made for it (A4
// or Letter; else the size of fallback), in portrait (on which the sheet takes one or two
// pages) and with the sheet's own margins.
QPageLayout SheetLayoutLike(const QPageLayout &chosen, const QPageLayout &fallback)
{
    const QPageSize::PageSizeId id = chosen.pageSize().id();
    return StationSheetPageLayout(
        id == QPageSize::A4 || id == QPageSize::Letter ? chosen.pageSize() : fallback.pageSize());
}

// Runs a step that prints or writes; when it fails, status panel 5 says so before the error
// goes on to be reported.
template <class TStep>
auto Reporting(IStationView &view, const QString &failed, const TStep &step) -> decltype(step())
{
    try {
        return step();
    } catch (const std::exception &) {
        view.SetStatusPanel(5, failed);
        throw;
    }
}

QString PagesText(int pages)
{
    return pages == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(pages);
}

} // namespace

QPageLayout TStationSession::DefaultSheetLayout()
{
    const bool us = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
    return StationSheetPageLayout(QPageSize(us ? QPageSize::Letter : QPageSize::A4));
}

void TStationSession::PrintSetupCommand()
{
    QPageLayout chosen = FSheetLayout;
    if (!FDialogs.PageSetupDialog(chosen))
        return;
    const QPageLayout taken = SheetLayoutLike(chosen, FSheetLayout);
    if (!taken.pageSize().isEquivalentTo(chosen.pageSize()) ||
        chosen.orientation() != taken.orientation())
        FDialogs.MessageDlg(QStringLiteral("The station sheet is made for A4 and Letter pages in "
                                           "portrait; it goes on %1 pages in portrait.")
                                .arg(SizeName(taken.pageSize())),
                            TMsgDlgButtons::OK);
    FSheetLayout = taken;
}

void TStationSession::PrintCommand()
{
    if (!FDocument->Active())
        return;
    std::optional<TPrintTarget> target = FDialogs.PrintDialog(FSheetLayout);
    if (!target)
        return;
    if (!target->Printer) {
        ExportSheet(target->File, SheetLayoutLike(target->Layout, FSheetLayout).pageSize());
        return;
    }
    FView.SetStatusPanel(5, QStringLiteral("Start Printing the station sheet"));
    const int pages = Reporting(FView, QStringLiteral("... Station sheet not printed"), [&] {
        RebindSequence();
        CollectSequence();
        // Whatever paper the dialog chose, the sheet is laid out on it in portrait.
        target->Printer->setPageOrientation(QPageLayout::Portrait);
        const int count = PaintStationSheet(*FDocument, *target->Printer);
        // The job goes to the printer when its device is done with.
        target->Printer.reset();
        return count;
    });
    FView.SetStatusPanel(5, QStringLiteral("... Station sheet printed: ") + PagesText(pages));
}

void TStationSession::ExportPDFCommand()
{
    if (!FDocument->Active())
        return;
    TFileDialogSpec spec;
    spec.Title = QStringLiteral("Export Station Sheet as PDF");
    spec.Filter = QStringLiteral("PDF Files (*.pdf)|*.pdf");
    spec.DefaultExt = QStringLiteral("pdf");
    // Beside the SML file, named after it; the home folder for the default document.
    const QFileInfo sml(FSMLFileName);
    spec.InitialDir = FSMLFileName.isEmpty() ? QDir::homePath() : sml.absolutePath();
    spec.FileName = QDir(spec.InitialDir)
                        .filePath((FSMLFileName.isEmpty() ? QStringLiteral("station")
                                                          : sml.completeBaseName()) +
                                  QStringLiteral("-sheet.pdf"));
    const QString chosen = FDialogs.SaveFileName(spec);
    if (!chosen.isEmpty())
        ExportSheet(chosen, FSheetLayout.pageSize());
}

void TStationSession::ExportSheet(const QString &fileName, const QPageSize &size)
{
    FView.SetStatusPanel(5, QStringLiteral("Start Exporting PDF"));
    const bool written = Reporting(FView, QStringLiteral("... PDF export failed"), [&] {
        RebindSequence();
        CollectSequence();
        if (!TargetIsFree(fileName, {{FSMLFileName, QStringLiteral("the open SML file")},
                                     {FRecording ? FRecording->SourceFileName() : QString(),
                                      QStringLiteral("the open WAV recording")},
                                     {FPicture ? FPicture->File.Name() : QString(),
                                      QStringLiteral("the open JPG picture")}}))
            return false;
        const QByteArray pdf = StationSheetPdf(*FDocument, size);
        return SaveAllowingLinkSplit([&](const TSaveOptions &options) {
            WriteFileAtomically(fileName, pdf, nullptr, options);
        });
    });
    FView.SetStatusPanel(5, written ? QStringLiteral("... PDF export complete")
                                    : QStringLiteral("... No PDF exported"));
}
