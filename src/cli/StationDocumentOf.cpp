/*
 * Loads the station document a file holds into a TXMLDocument. A file whose kind is not recognised
 * from its content is parsed as SML directly. A WAV or JPG instead has its embedded text extracted
 * and parsed. Both paths end in CheckStationRoot, so a loaded document always has the expected
 * root.
 */
#include "cli/StationDocumentOf.h"

#include "media/EMediaError.h"
#include "media/EmbeddedText.h"
#include "media/JpgTagging.h"
#include "media/MediaKind.h"
#include "media/StationRoot.h"
#include "media/WavTagging.h"

#include "sml/KOVA_SML.h"

namespace
{

// An embedded document's text; nullopt when the file carries none.
std::optional<QString> EmbeddedText(const QString &fileName, TMediaKind kind)
{
    // WAV bytes still need decoding, whereas the JPG reader already yields the text.
    if (kind == TMediaKind::Wav) {
        if (const auto bytes = ReadWavStationBytes(fileName))
            return DecodeEmbeddedText(*bytes);
    } else if (const auto document = ReadJpgStationDocument(fileName)) {
        return document->Text;
    }
    return std::nullopt;
}

} // namespace

bool LoadStationDocumentOf(const QString &fileName, TXMLDocument &document)
{
    const TMediaKind kind = MediaKindOfFile(fileName);
    if (kind == TMediaKind::Unknown) {
        // Not told by its first bytes, so it has to be XML.
        try {
            document.LoadFromFile(fileName);
        } catch (const std::exception &e) {
            // The parse error is wrapped so that the message names the file and says why it was
            // taken as XML.
            throw EMediaError(fileName, QStringLiteral("neither a WAV or JPG file nor an SML "
                                                       "document: ") +
                                            QString::fromUtf8(e.what()));
        }
        CheckStationRoot(fileName, document);
        return true;
    }
    const std::optional<QString> text = EmbeddedText(fileName, kind);
    if (!text)
        return false;
    LoadEmbeddedStationDocument(fileName, *text, document);
    return true;
}

void LoadEmbeddedStationDocument(const QString &fileName, const QString &text,
                                 TXMLDocument &document)
{
    try {
        LoadEmbeddedDocument(document, text);
    } catch (const std::exception &e) {
        throw EMediaError(fileName, QStringLiteral("its SML document does not load: ") +
                                        QString::fromUtf8(e.what()));
    }
    CheckStationRoot(fileName, document);
}
