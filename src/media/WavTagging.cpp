#include "media/WavTagging.h"

#include "media/EMediaError.h"
#include "media/EmbeddedText.h"

#include "io/OpenWriters.h"
#include "io/TFileIdentity.h"
#include "sml/DocumentSize.h"

#include <algorithm>
#include <ctime>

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

EMediaError MayStillBeRecording(const QString &fileName, const QString &why)
{
    return EMediaError(fileName,
                       QStringLiteral("may still be recording: %1; nothing was written").arg(why));
}

// An ID3v1 tag appended after the form: 128 bytes from "TAG" on.
bool IsId3v1(const TRiffNotice &trailer)
{
    return trailer.Size == 128 && QByteArray(trailer.ChunkID.Data(), 3) == "TAG";
}

// A recorder appends audio to its "data" chunk, the file's last, and updates the RIFF and
// data sizes after each block: between the two, bytes that are no chunk follow the audio
// and the sizes count fewer bytes than the file holds. Throws for a recording left so.
void CheckSizesMatchLength(const TRiffRW &riff)
{
    const int data = riff.IndexOf(TFourCC("data"));
    if (data < 0 || data + 1 != riff.GetChunkCount())
        return;
    const qint64 dataEnd = riff.ChunkOffset(data) + 8 + riff.ChunkSize(data);
    const auto length = TFileIdentity::OfPath(riff.SourceFileName());
    if (!length)
        return;
    bool shortHeader = false;
    bool afterAudio = false;
    bool trailerAfterAudio = false;
    using TKind = TRiffNotice::TKind;
    for (const TRiffNotice &notice : riff.Notices()) {
        const bool atAudioEnd = notice.Offset == dataEnd || notice.Offset == dataEnd + 1;
        shortHeader =
            shortHeader || (notice.Kind == TKind::HeaderSize && notice.Size < length->Size - 8);
        afterAudio =
            afterAudio ||
            (atAudioEnd && (notice.Kind == TKind::ZeroTail || notice.Kind == TKind::StrayBytes ||
                            notice.Kind == TKind::NotChunks || notice.Kind == TKind::PastEnd));
        // Bytes after the audio that its sizes leave out are a trailer or audio not counted
        // yet; a few stray bytes and an ID3v1 tag are no audio.
        trailerAfterAudio = trailerAfterAudio || (atAudioEnd && notice.Kind == TKind::Trailer &&
                                                  notice.Size >= 8 && !IsId3v1(notice));
    }
    if ((shortHeader && afterAudio) || trailerAfterAudio)
        throw MayStillBeRecording(
            riff.SourceFileName(),
            QStringLiteral("its sizes count %1 bytes of audio, but %2 bytes follow its header")
                .arg(riff.ChunkSize(data))
                .arg(length->Size - riff.ChunkOffset(data) - 8));
}

// A recording that ends with its audio and changed less than quiet ago, or that another
// process has open for writing, may be one that a recorder is still writing.
void CheckQuiet(const TRiffRW &riff, std::chrono::milliseconds quiet)
{
    const int data = riff.IndexOf(TFourCC("data"));
    const auto now = TFileIdentity::OfPath(riff.SourceFileName());
    if (quiet.count() <= 0 || data < 0 || data + 1 != riff.GetChunkCount() || !now)
        return;
    struct timespec clock {
    };
    ::clock_gettime(CLOCK_REALTIME, &clock);
    const qint64 ago = (qint64(clock.tv_sec) - now->Modified.tv_sec) * 1000 +
                       (clock.tv_nsec - now->Modified.tv_nsec) / 1000000;
    if (ago < quiet.count())
        throw MayStillBeRecording(riff.SourceFileName(),
                                  QStringLiteral("it was written %1 s ago and ends with its audio")
                                      .arg(double(std::max<qint64>(ago, 0)) / 1000, 0, 'f', 1));
    // A recorder that pauses longer between blocks still has its file open for writing.
    if (const TLockHolder writer = OpenWriterOf(*now); writer.Process)
        throw MayStillBeRecording(
            riff.SourceFileName(),
            QStringLiteral("%1 has it open for writing and it ends with its audio")
                .arg(writer.Text()));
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

// The index of the last "data" chunk when it is empty, -1 otherwise: players take such a
// chunk for audio that runs to the end of the file, whatever chunks follow it.
int emptyLastData(const TRiffRW &riff)
{
    for (int i = riff.GetChunkCount() - 1; i >= 0; --i)
        if (riff.GetChunkName(i) == TFourCC("data"))
            return riff.ChunkSize(i) == 0 ? i : -1;
    return -1;
}

// The document goes last, but right before an empty last "data" chunk, which keeps the
// chunks that followed it and nothing else: after it the document would be played as
// audio. With another "data" chunk before that one, the recording is refused.
void placeDocument(TRiffRW &riff, const QByteArray &bytes)
{
    const bool beforeData = emptyLastData(riff) >= 0;
    int dataChunks = 0;
    for (int i = 0; i < riff.GetChunkCount(); ++i)
        dataChunks += riff.GetChunkName(i) == TFourCC("data") ? 1 : 0;
    if (beforeData && dataChunks > 1)
        throw EMediaError(riff.SourceFileName(),
                          QStringLiteral("its last \"data\" chunk is empty and follows another "
                                         "one; players would take a document after it for "
                                         "audio; nothing was written"));
    riff.ReplaceChunk(smlId, bytes);
    if (beforeData)
        riff.MoveChunk(riff.GetChunkCount() - 1, emptyLastData(riff));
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
        summary.LoadError = QString::fromUtf8(e.what());
    }
    summary.Form = riff->Form();
    // A file refused for its header id (big-endian RIFX) says its own form.
    for (const TRiffNotice &notice : riff->Notices())
        if (notice.Kind == TRiffNotice::TKind::HeaderId && !summary.LoadError.isEmpty())
            summary.Form = notice.ChunkID;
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
    const IRiffRW riff = CreateRiffRW();
    riff->SetLockRequest(
        {inPlace ? TLockMode::Exclusive : TLockMode::Shared, options.LockWait, true});
    try {
        riff->LoadFromFile(source);
    } catch (const std::exception &e) {
        // A recording caught between a block and its sizes does not load: say why.
        if (inPlace)
            CheckSizesMatchLength(*riff);
        throw EMediaError(source, e);
    }
    if (!hasFormatAndData(*riff))
        throw EMediaError(source, NotAWav);
    if (inPlace)
        CheckQuiet(*riff, options.QuietFor);
    TagWavRiff(*riff, target, text, progress, options);
}

void TagWavRiff(TRiffRW &riff, const QString &target, const QString &text,
                const TTagProgress &progress, const TSaveOptions &options)
{
    if (!hasFormatAndData(riff))
        throw EMediaError(riff.SourceFileName(), NotAWav);
    checkHeaderFinished(riff);
    if (!riff.SourceFileName().isEmpty() && SameFile(riff.SourceFileName(), target))
        CheckSizesMatchLength(riff);
    placeDocument(riff, EncodeEmbeddedText(text));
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
