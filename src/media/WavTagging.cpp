#include "media/WavTagging.h"

#include "media/EMediaError.h"
#include "media/EmbeddedText.h"

#include "io/TFileIdentity.h"
#include "sml/DocumentSize.h"

namespace
{

const TFourCC smlId("SML ");

IRiffRW load(const QString &fileName, const TLockRequest &lock = {})
{
    IRiffRW riff = CreateRiffRW();
    riff->SetLockRequest(lock);
    try {
        riff->LoadFromFile(fileName);
    } catch (const std::exception &e) {
        throw EMediaError(fileName, e);
    }
    return riff;
}

const QString NotAWav =
    QStringLiteral("not a WAV recording: it lacks a \"fmt \" or \"data\" chunk");

// Refuses a recording whose header was never finished: its "data" chunk declares no bytes
// and zero bytes (its silence, or the start of audio never counted) follow the last chunk.
// Players take everything after such a header for audio, so a tag written there would be
// played, and the zeros would be lost.
void checkHeaderFinished(const TRiffRW &riff)
{
    const int data = riff.IndexOf(TFourCC("data"));
    if (data < 0 || riff.ChunkSize(data) != 0)
        return;
    for (const TRiffNotice &notice : riff.Notices())
        if (notice.Kind == TRiffNotice::TKind::ZeroTail)
            throw EMediaError(riff.SourceFileName(),
                              QStringLiteral("the recording's header was never finished: its "
                                             "\"data\" chunk declares 0 bytes and %1 bytes "
                                             "follow at offset %2, which players read as audio; "
                                             "nothing was written")
                                  .arg(notice.Size)
                                  .arg(notice.Offset));
}

bool hasFormatAndData(const TRiffRW &riff)
{
    return riff.IndexOf(TFourCC("fmt ")) >= 0 && riff.IndexOf(TFourCC("data")) >= 0;
}

} // namespace

int StationChunkIndex(const TRiffRW &riff)
{
    for (int i = riff.GetChunkCount() - 1; i >= 0; --i)
        if (riff.GetChunkName(i) == smlId)
            return i;
    return -1;
}

QByteArray ReadStationBytes(const TRiffRW &riff, int index)
{
    try {
        CheckDocumentSize(riff.ChunkSize(index));
        return riff.ReadChunk(index);
    } catch (const std::exception &e) {
        throw EMediaError(riff.SourceFileName(), e);
    }
}

TWavSummary InspectWavFile(const QString &fileName)
{
    const IRiffRW riff = CreateRiffRW();
    TWavSummary summary;
    try {
        riff->LoadFromFile(fileName);
    } catch (const std::exception &e) {
        summary.LoadError = QStringLiteral("%1: %2").arg(fileName, QString::fromUtf8(e.what()));
    }
    summary.Form = riff->Form();
    for (int i = 0; i < riff->GetChunkCount(); ++i) {
        summary.Chunks.push_back({riff->GetChunkName(i), riff->ChunkOffset(i), riff->ChunkSize(i)});
        // Tuning chunks are small; one of improbable size is listed, not read.
        constexpr qint64 MostTuning = 4096;
        if (IsReceiverChunk(riff->GetChunkName(i)) && riff->ChunkSize(i) <= MostTuning &&
            summary.LoadError.isEmpty())
            if (auto decoded = DecodeReceiverChunk(riff->GetChunkName(i), riff->ReadChunk(i)))
                summary.Receiver.push_back(std::move(*decoded));
    }
    summary.Notices = riff->Notices();
    summary.HasFormatAndData = hasFormatAndData(*riff);
    if (summary.LoadError.isEmpty())
        summary.Recording = ReadRecordingFacts(*riff);
    const int sml = StationChunkIndex(*riff);
    if (sml >= 0 && summary.LoadError.isEmpty()) {
        summary.DocumentSize = riff->ChunkSize(sml);
        try {
            summary.Document = ReadStationBytes(*riff, sml);
        } catch (const EMediaError &e) {
            summary.DocumentError = e.Reason();
        }
    }
    return summary;
}

std::optional<QByteArray> ReadWavStationBytes(const QString &fileName)
{
    const IRiffRW riff = load(fileName);
    const int sml = StationChunkIndex(*riff);
    if (sml < 0)
        return std::nullopt;
    return ReadStationBytes(*riff, sml);
}

void TagWavFile(const QString &source, const QString &target, const QString &text,
                const TTagProgress &progress, const TSaveOptions &options)
{
    // A re-tag in place holds the recording locked from the load to the end of the save,
    // so a second writer waits instead of mixing its tag into this one; a copy holds it
    // shared, so no writer changes it while it is copied.
    const bool inPlace = SameFile(source, target);
    const IRiffRW riff =
        load(source, {inPlace ? TLockMode::Exclusive : TLockMode::Shared, options.LockWait, true});
    if (!hasFormatAndData(*riff))
        throw EMediaError(source, NotAWav);
    TagWavRiff(*riff, target, text, progress, options);
}

void TagWavRiff(TRiffRW &riff, const QString &target, const QString &text,
                const TTagProgress &progress, const TSaveOptions &options)
{
    if (!hasFormatAndData(riff))
        throw EMediaError(riff.SourceFileName(), NotAWav);
    checkHeaderFinished(riff);
    riff.ReplaceChunk(smlId, EncodeEmbeddedText(text));
    riff.SetProgress(progress);
    riff.SetSaveOptions(options);
    // Saved onto its own source the container re-tags in place; any other name gets
    // a new file written atomically.
    try {
        riff.SaveToFile(target);
    } catch (const std::exception &e) {
        riff.SetProgress({});
        throw EMediaError(target, e);
    }
    riff.SetProgress({});
}
