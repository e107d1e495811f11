/*
 * Renders the station document of the first named file as a PDF sheet and writes it to the output
 * file. It returns 0 on success and 3 when the file carries no document. It returns 1 on any
 * thrown error, reported with the input and output as the candidate subjects.
 */
#include "cli/OutputFile.h"
#include "cli/StationDocumentOf.h"
#include "cli/TOffscreenGui.h"
#include "cli/TagCommands.h"

#include "media/EMediaError.h"

#include "io/TAtomicFile.h"
#include "io/TFileIdentity.h"
#include "sheet/StationSheet.h"
#include "sml/TXMLDocument.h"

#include <QPageSize>

int RunSheet(const TTagOptions &options, TTagConsole &console)
{
    const QString fileName = options.Files.first();
    try {
        // The sheet must never take the place of the file it describes.
        if (SameFile(options.Output, fileName))
            throw EMediaError(options.Output,
                              QStringLiteral("is the same file as the input \"%1\"; nothing was "
                                             "written")
                                  .arg(fileName),
                              EFileError::TKind::SameFile);
        // Created before the PDF is laid out, since fonts need an application; it lives until the
        // function returns.
        const TOffscreenGui gui;
        TXMLDocument document(StationDocumentReadOptions);
        if (!LoadStationDocumentOf(fileName, document)) {
            console.Error(fileName, QStringLiteral("no SML document"));
            return 3;
        }
        // Any page value other than "letter" gives A4.
        const QByteArray pdf = StationSheetPdf(
            document,
            QPageSize(options.Page == QLatin1String("letter") ? QPageSize::Letter : QPageSize::A4));
        WriteOutputFile(options, pdf);
        return 0;
    } catch (const std::exception &e) {
        console.Error({fileName, options.Output}, e);
        return 1;
    }
}
