/*
 * For each named file, builds a JSON object of facts: its kind and embedded SML document, and also
 * the RIFF chunks, notices, receiver values and recording facts for a WAV, or the comment segments
 * for a JPG. describeWav and describeJpg fill the facts, and describeDocument adds the document's
 * items to the same object. The file is then printed either as an element of a JSON array or as
 * lines. A failing file gets an "error" fact and a line on standard error, and the loop goes on to
 * the next file. The status is 1 if any file failed, and output is flushed after each file.
 */
#include "cli/ShownFile.h"
#include "cli/StationDocumentOf.h"
#include "cli/TagCommands.h"

#include "media/EMediaError.h"
#include "media/EmbeddedText.h"
#include "media/JpgLayout.h"
#include "media/JpgStationDocument.h"
#include "media/JpgTagging.h"
#include "media/MediaKind.h"
#include "media/RecordingComparison.h"
#include "media/StationRoot.h"
#include "media/WavTagging.h"

#include "io/NativePath.h"
#include "sml/KOVA_SML.h"

#include <QJsonArray>
#include <QJsonObject>

namespace
{

// Maps each notice kind to the name scripts see in "kind"; a value outside the listed cases
// becomes "other".
QString noticeKind(TRiffNotice::TKind kind)
{
    using K = TRiffNotice::TKind;
    switch (kind) {
    case K::HeaderId:
        return QStringLiteral("headerId");
    case K::HeaderSize:
        return QStringLiteral("headerSize");
    case K::MissingPad:
        return QStringLiteral("missingPad");
    case K::RepeatedId:
        return QStringLiteral("repeatedId");
    case K::PastEnd:
        return QStringLiteral("pastEnd");
    case K::TooLarge:
        return QStringLiteral("tooLarge");
    case K::ZeroTail:
        return QStringLiteral("zeroTail");
    case K::StrayBytes:
        return QStringLiteral("strayBytes");
    case K::NonZeroPad:
        return QStringLiteral("nonZeroPad");
    case K::NotChunks:
        return QStringLiteral("notChunks");
    case K::Ds64:
        return QStringLiteral("ds64");
    case K::TooManyChunks:
        return QStringLiteral("tooManyChunks");
    case K::Trailer:
        return QStringLiteral("trailer");
    }
    return QStringLiteral("other");
}

QString chunkId(const TFourCC &id)
{
    return id.Display();
}

// What the recording says about itself; a value it does not give is left out.
QJsonObject recordingJson(const TRecordingFacts &facts)
{
    QJsonObject out;
    // JSON numbers are doubles, so each present 64-bit value is converted; an absent optional adds
    // no key.
    const auto number = [&out](const char *key, const std::optional<qint64> &value) {
        if (value)
            out[QLatin1String(key)] = static_cast<double>(*value);
    };
    number("sampleRate", facts.SampleRate);
    number("bitsPerSample", facts.BitsPerSample);
    number("channels", facts.Channels);
    number("centerFrequency", facts.CenterFrequency);
    number("bandwidth", facts.Bandwidth);
    if (facts.StartTime)
        out[QStringLiteral("startTime")] = *facts.StartTime;
    if (!facts.TuningChunk.isEmpty())
        out[QStringLiteral("tuningChunk")] = facts.TuningChunk;
    // "notes" is always written, as an empty array when there are none.
    out[QStringLiteral("notes")] = QJsonArray::fromStringList(facts.Notes);
    return out;
}

// Where the document says otherwise than the recording.
QJsonArray differencesJson(TXMLDocument &document, const TRecordingFacts &facts)
{
    QJsonArray out;
    // A missing value becomes JSON null rather than an absent key, so every difference object has
    // the same members.
    const auto text = [](const std::optional<QString> &value) {
        return value ? QJsonValue(*value) : QJsonValue();
    };
    for (const TRecordingDifference &d : CompareWithRecording(document, facts))
        out.append(QJsonObject{{QStringLiteral("name"), d.Name},
                               {QStringLiteral("element"), d.Element},
                               {QStringLiteral("attribute"), d.Attribute},
                               {QStringLiteral("document"), text(d.DocumentText)},
                               {QStringLiteral("value"), text(d.Value)},
                               {QStringLiteral("contradicts"), d.Contradicts()},
                               {QStringLiteral("text"), d.Text()}});
    return out;
}

// Loads the embedded document as the window does (decoded as every embedded text is,
// from a WAV chunk or a picture comment) and reads the items a script wants to see, and
// how it compares with the recording's own values when there are some.
void describeDocument(QJsonObject &out, const QString &fileName, const QByteArray &bytes,
                      const std::optional<TRecordingFacts> &recording = std::nullopt)
{
    // Set before parsing, so a document that fails to load still reports that it exists and its
    // size.
    out[QStringLiteral("hasSml")] = true;
    out[QStringLiteral("smlBytes")] = static_cast<double>(bytes.size());
    TXMLDocument document;
    try {
        // Any step from here may throw; the catch keeps the keys already set and adds smlLoads
        // false with the reason, so the file itself is still shown.
        LoadEmbeddedDocument(document, DecodeEmbeddedText(bytes));
        CheckStationRoot(fileName, document);
        const auto station = GetKOVA_Station(document);
        const auto title = station->Get_TitleBlock();
        out[QStringLiteral("smlLoads")] = true;
        out[QStringLiteral("targetName")] = title->Get_Target()->Get_TargetName();
        out[QStringLiteral("createdDate")] = title->Get_CreatedOn()->Get_Date();
        out[QStringLiteral("createdTime")] = title->Get_CreatedOn()->Get_Time();
        const auto files = title->Get_Files();
        out[QStringLiteral("smlFile")] = files->Get_SML();
        out[QStringLiteral("wavFile")] = files->Get_WAV();
        out[QStringLiteral("jpgFile")] = files->Get_JPG();
        if (recording)
            out[QStringLiteral("differences")] = differencesJson(document, *recording);
    } catch (const std::exception &e) {
        // An EMediaError gives its reason without the file name; other exceptions give their
        // what() text. simplified folds line breaks into single spaces so the error stays on one
        // line.
        const auto *media = dynamic_cast<const EMediaError *>(&e);
        out[QStringLiteral("smlLoads")] = false;
        out[QStringLiteral("smlError")] =
            (media ? media->Reason() : QString::fromUtf8(e.what())).simplified();
    }
}

void describeWav(TShownFile &shown, const QString &fileName)
{
    // The chunk list moves into TShownFile rather than Facts so that it can be written entry by
    // entry.
    TWavSummary summary = InspectWavFile(fileName);
    shown.Chunks = std::move(summary.Chunks);
    QJsonObject &out = shown.Facts;
    out[QStringLiteral("form")] = summary.Form.Display();
    QJsonArray receiver;
    for (const TReceiverChunk &chunk : summary.Receiver) {
        QJsonObject values;
        for (const auto &[name, value] : chunk.Values)
            values[name] = value.typeId() == QMetaType::LongLong ? QJsonValue(value.toDouble())
                                                                 : QJsonValue(value.toString());
        receiver.append(QJsonObject{{QStringLiteral("id"), chunkId(chunk.Id)},
                                    {QStringLiteral("values"), values}});
    }
    // "receiver" is left out when no receiver chunk was read, whereas "notices" below is always
    // present.
    if (!receiver.isEmpty())
        out[QStringLiteral("receiver")] = receiver;
    QJsonArray notices;
    for (const TRiffNotice &notice : summary.Notices)
        notices.append(QJsonObject{{QStringLiteral("kind"), noticeKind(notice.Kind)},
                                   {QStringLiteral("id"), chunkId(notice.ChunkID)},
                                   {QStringLiteral("offset"), static_cast<double>(notice.Offset)},
                                   {QStringLiteral("size"), static_cast<double>(notice.Size)},
                                   {QStringLiteral("text"), notice.Text}});
    out[QStringLiteral("notices")] = notices;
    out[QStringLiteral("validWav")] = summary.HasFormatAndData;
    if (summary.Recording)
        out[QStringLiteral("recording")] = recordingJson(*summary.Recording);
    // A file that does not load still shows the chunks read before the failure and
    // what was noticed there.
    if (!summary.LoadError.isEmpty())
        throw EMediaError(fileName, summary.LoadError);
    if (summary.Document) {
        describeDocument(out, fileName, *summary.Document, summary.Recording);
    } else if (!summary.DocumentError.isEmpty()) {
        out[QStringLiteral("hasSml")] = true;
        out[QStringLiteral("smlBytes")] = static_cast<double>(summary.DocumentSize);
        out[QStringLiteral("smlLoads")] = false;
        out[QStringLiteral("smlError")] = summary.DocumentError;
    }
}

void describeJpg(QJsonObject &out, const QString &fileName)
{
    // Read through a bounded window: a picture of any size is looked at in little memory.
    const TJpgSource source = OpenJpgSource(fileName);
    const TJpgBytes bytes = source.Bytes();
    const TJpgLayout layout = WalkJpgLayout(bytes);
    const auto document = FindStationDocument(bytes);
    out[QStringLiteral("commentSegments")] = static_cast<double>(layout.Comments);
    // documentSegment is null by default and stays null when no document is found or its segment
    // number is not positive.
    out[QStringLiteral("documentSegment")] = QJsonValue();
    if (!layout.Problem.isEmpty())
        out[QStringLiteral("layoutProblem")] = layout.Problem;
    // Without a station document, hasSml keeps the false that RunShow set.
    if (!document)
        return;
    out[QStringLiteral("documentOffset")] = static_cast<double>(document->Offset);
    if (document->Segment > 0)
        out[QStringLiteral("documentSegment")] = static_cast<double>(document->Segment);
    // A picture has no recording facts, so no differences are computed.
    describeDocument(out, fileName, document->Bytes);
}

} // namespace

int RunShow(const TTagOptions &options, TTagConsole &console)
{
    int status = 0;
    TShowOutput output(console);
    if (options.Json)
        output.Add(QByteArray("[\n"));
    bool first = true;
    for (const QString &fileName : options.Files) {
        // Starts with kind "unknown" and hasSml false, so a file that fails before it is
        // classified still yields a complete entry; Chunks stays empty unless describeWav fills
        // it.
        TShownFile shown{fileName,
                         {{QStringLiteral("file"), DisplayPath(fileName)},
                          {QStringLiteral("kind"), QStringLiteral("unknown")},
                          {QStringLiteral("hasSml"), false}},
                         std::nullopt};
        QJsonObject &out = shown.Facts;
        // A name that is not UTF-8 shows with U+FFFD in "file"; its bytes are kept here.
        if (HasEscapedBytes(fileName))
            out[QStringLiteral("fileBytes")] = PercentEncodedPath(fileName);
        try {
            const TMediaKind kind = MediaKindOfFile(fileName);
            out[QStringLiteral("kind")] = MediaKindName(kind);
            if (kind == TMediaKind::Wav)
                describeWav(shown, fileName);
            else if (kind == TMediaKind::Jpg)
                describeJpg(out, fileName);
            else
                throw std::runtime_error("not a WAV or JPG file");
        } catch (const std::exception &e) {
            const auto *media = dynamic_cast<const EMediaError *>(&e);
            QString reason = media ? media->Reason() : QString::fromUtf8(e.what());
            if (reason.startsWith(fileName + QLatin1String(": ")))
                reason = reason.mid(fileName.size() + 2);
            out[QStringLiteral("error")] = DisplayPath(reason.simplified());
            console.Error({fileName}, e);
            status = 1;
        }
        if (options.Json)
            WriteShownJson(output, shown, first);
        else
            WriteShownText(output, shown);
        output.Flush(); // each file as soon as it is shown
        first = false;
    }
    if (options.Json)
        output.Add(QByteArray(first ? "]\n" : "\n]\n"));
    return status;
}
