/*
 * Checks each WAV file given against the station document embedded in it, and prints one line for
 * each file whose document contradicts the recording's own values. JPG files always pass. A file
 * of any other kind is reported as an error, and the loop goes on to the next file.
 */
#include "cli/StationDocumentOf.h"
#include "cli/TagCommands.h"

#include "media/EMediaError.h"
#include "media/EmbeddedText.h"
#include "media/MediaKind.h"
#include "media/RecordingComparison.h"
#include "media/WavTagging.h"

#include "sml/TXMLDocument.h"

namespace
{

// What the recording's document contradicts, one "name: document X, recording Y" each;
// empty when it contradicts nothing or the recording carries no document.
QStringList Contradictions(const QString &fileName)
{
    const TWavSummary summary = InspectWavFile(fileName);
    // A load or document error is thrown, so that RunCheck reports it against this file.
    if (!summary.LoadError.isEmpty())
        throw EMediaError(fileName, summary.LoadError);
    if (!summary.DocumentError.isEmpty())
        throw EMediaError(fileName, summary.DocumentError);
    // A file lacking either the document or the recording values has nothing to compare, so it
    // passes.
    if (!summary.Document || !summary.Recording)
        return {};
    TXMLDocument document(StationDocumentReadOptions);
    LoadEmbeddedStationDocument(fileName, DecodeEmbeddedText(*summary.Document), document);
    QStringList out;
    for (const TRecordingDifference &d : CompareWithRecording(document, *summary.Recording))
        if (d.Contradicts())
            out << d.Name + QStringLiteral(": ") + d.Text();
    return out;
}

} // namespace

int RunCheck(const TTagOptions &options, TTagConsole &console)
{
    // Becomes 1 when any file had contradictions or failed; it never goes back to 0.
    int status = 0;
    for (const QString &fileName : options.Files) {
        try {
            const TMediaKind kind = MediaKindOfFile(fileName);
            if (kind == TMediaKind::Unknown)
                throw EMediaError(fileName, QStringLiteral("not a WAV or JPG file"));
            // A picture has no recording values to contradict.
            const QStringList found =
                kind == TMediaKind::Wav ? Contradictions(fileName) : QStringList();
            // A file without contradictions prints nothing.
            if (found.isEmpty())
                continue;
            console.Out(LineName(fileName) + QStringLiteral(": ") +
                        Printable(found.join(QStringLiteral("; "))) + QLatin1Char('\n'));
            status = 1;
        } catch (const std::exception &e) {
            console.Error({fileName}, e);
            status = 1;
        }
    }
    return status;
}
