// Tagging WAV recordings with the station document, shared by the window and the
// command-line tagger: the document travels as the last RIFF chunk "SML ", every
// other chunk passes through byte for byte.
#pragma once

#include "media/ReceiverChunks.h"
#include "media/RecordingFacts.h"
#include "media/TagProgress.h"

#include "io/TSaveOptions.h"

#include "Riff/TRiffNotice.h"
#include "Riff/TRiffRW.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

struct TWavChunkEntry {
    TFourCC Id;
    qint64 Offset = 0; // of the chunk header in the file
    qint64 Size = 0;   // declared data length, pad byte not counted
};

struct TWavSummary {
    TFourCC Form{"RIFF"}; // "RIFF", or "RF64" / "BW64" (sizes over 4 GiB in "ds64")
    std::vector<TWavChunkEntry> Chunks;
    std::vector<TRiffNotice> Notices;
    bool HasFormatAndData = false;        // "fmt " and "data" both present
    std::optional<QByteArray> Document;   // the bytes of the station's "SML " chunk
    qint64 DocumentSize = -1;             // its size, -1 without one
    QString DocumentError;                // why its bytes were not read (too large)
    std::vector<TReceiverChunk> Receiver; // the recorder's tuning chunks, decoded
    // What the recording says about itself; none when the file did not load.
    std::optional<TRecordingFacts> Recording;
    // Why the file did not load (the reason alone: the caller names the file); Chunks and
    // Notices then hold what was read before the failure (a chunk that runs past the end among
    // them).
    QString LoadError;
};

// The index of the chunk holding the station's document: the last "SML " chunk (a tag
// is always written last; older files may hold earlier ones). -1 when there is none.
int StationChunkIndex(const TRiffRW &riff);

// The bytes of the chunk at index as a station document. Throws EMediaError when they
// are more than a station document may have (they are not read then) or cannot be read.
QByteArray ReadStationBytes(const TRiffRW &riff, int index);

// The chunk list of a WAV file, what its load noticed, and its "SML " bytes (read
// alone, the audio is not read). A file that does not load gives its LoadError.
TWavSummary InspectWavFile(const QString &fileName);

// The "SML " chunk's bytes; nullopt when the recording has none. Throws as InspectWavFile.
std::optional<QByteArray> ReadWavStationBytes(const QString &fileName);

// Writes source with the text (as embedded text: UTF-8, CR LF) as its one, last
// "SML " chunk to target. target == source re-tags in place, crash-safe, without
// rewriting the audio and under a lock held from the load to the end of the save;
// another target is written atomically. Refuses a file without "fmt " and "data", and
// in place a recording that may still be recording: one whose sizes count fewer bytes
// than follow its header (a recorder between a block and its size update), or that ends
// with its audio and was written less than options.QuietFor ago or is open for writing in
// another process (both looked at only when QuietFor is set).
// Throws EMediaError; target is then left loadable with its old contents.
void TagWavFile(const QString &source, const QString &target, const QString &text,
                const TTagProgress &progress = {}, const TSaveOptions &options = {});

// The same for a container already loaded: replaces its "SML " chunks with one last
// chunk holding the text and writes it to target (in place when target is its
// source; a recording whose sizes count fewer bytes than it holds is refused there).
// The container keeps the new chunk. Throws as TagWavFile.
void TagWavRiff(TRiffRW &riff, const QString &target, const QString &text,
                const TTagProgress &progress = {}, const TSaveOptions &options = {});
