// A station document read from an SML file, turned into the text that tagging a
// recording or picture writes, exactly as the window's "Tag && Save" writes it.
#pragma once

#include "media/EMediaError.h"
#include "media/MediaKind.h"
#include "media/RecordingFacts.h"

#include "sml/TXMLDocument.h"

#include <QString>

#include <memory>

// A failure of the station document itself, naming its file: no recording or picture can
// be tagged with it.
class ETagDocumentError : public EMediaError
{
public:
    using EMediaError::EMediaError;
};

class TTagDocument
{
public:
    // Loads the SML file. Throws ETagDocumentError ("<file>: <reason>") when it cannot be
    // read, does not parse or its root is not KOVA_Station.
    explicit TTagDocument(const QString &smlFileName);

    // The text to embed into writtenFile: the title block's Files element records the
    // SML file's full path as SML and writtenFile's full path as WAV or JPG (after
    // kind), the other media name keeps the SML file's value (so one file of a batch
    // never records another), then the document is re-indented for display. With the
    // recording's facts, the text also says what the recording says (FillFromRecording);
    // the loaded document keeps its own values for the next file. Throws on an Unknown
    // kind, and ETagDocumentError naming the SML file when the text would be larger than
    // a station document may be (the indentation and CR LF line breaks can take a
    // document just under the limit over it).
    QString TextFor(TMediaKind kind, const QString &writtenFile,
                    const TRecordingFacts *recording = nullptr);

private:
    QString FGivenName;   // as given, for messages
    QString FSmlFileName; // absolute
    QString FWavFileName; // as the SML file holds them
    QString FJpgFileName;
    std::unique_ptr<TXMLDocument> FDocument;
};
