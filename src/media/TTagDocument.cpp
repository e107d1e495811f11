/*
 * Loads a station document once and turns it, per media file, into the text to embed. TextFor sets
 * the Files paths for that file, optionally fills in the recording's facts on a copy, re-indents
 * the text and checks its encoded size.
 */
#include "media/TTagDocument.h"

#include "media/EmbeddedText.h"
#include "media/RecordingComparison.h"
#include "media/StationRoot.h"

#include "io/FilePaths.h"
#include "sml/DocumentSize.h"
#include "sml/FormatXMLData.h"
#include "sml/KOVA_SML.h"

#include <stdexcept>

TTagDocument::TTagDocument(const QString &smlFileName)
    : FGivenName(smlFileName), FSmlFileName(AbsolutePath(smlFileName)),
      FDocument(std::make_unique<TXMLDocument>(StationDocumentReadOptions))
{
    try {
        FDocument->LoadFromFile(smlFileName);
        CheckStationRoot(smlFileName, *FDocument);
        const auto files = GetKOVA_Station(*FDocument)->Get_TitleBlock()->Get_Files();
        FWavFileName = files->Get_WAV();
        FJpgFileName = files->Get_JPG();
    } catch (const EMediaError &e) {
        throw ETagDocumentError(smlFileName, e.Reason(), e.Kind());
    } catch (const std::exception &e) {
        throw ETagDocumentError(smlFileName, e);
    }
}

QString TTagDocument::TextFor(TMediaKind kind, const QString &writtenFile,
                              const TRecordingFacts *recording)
{
    if (kind == TMediaKind::Unknown)
        throw std::invalid_argument("TTagDocument::TextFor: no media kind");
    // The recording's values go into a copy, so no file of a batch gets another's.
    TXMLDocument copy(StationDocumentReadOptions);
    // The copy is rebuilt from the serialised XML. Without a recording, the loaded document itself
    // gets the Files paths, and each call sets all three of them again.
    if (recording)
        copy.LoadFromXML(FDocument->XML().join(QStringLiteral("\n")));
    TXMLDocument &document = recording ? copy : *FDocument;
    const auto files = GetKOVA_Station(document)->Get_TitleBlock()->Get_Files();
    const QString written = AbsolutePath(writtenFile);
    files->Set_SML(FSmlFileName);
    files->Set_WAV(kind == TMediaKind::Wav ? written : FWavFileName);
    files->Set_JPG(kind == TMediaKind::Jpg ? written : FJpgFileName);
    if (recording)
        FillFromRecording(document, *recording);
    // The text is joined with CR LF before FormatXMLData re-indents it.
    QString text = FormatXMLData(document.XML().join(QStringLiteral("\r\n")));
    try {
        // The size is checked on the encoded bytes, which are what gets embedded, not on the
        // QString's length.
        CheckDocumentSize(EncodeEmbeddedText(text).size());
    } catch (const std::exception &e) {
        throw ETagDocumentError(FGivenName, e);
    }
    return text;
}
