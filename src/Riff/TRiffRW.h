// A RIFF file as an ordered list of named chunks.
//
// Loading reads only the chunk headers; a chunk's bytes stay in the source file
// until someone asks for them, and saving copies untouched chunks straight from
// the source. Chunks of odd length are followed by a zero pad byte on disk that
// their length does not count. Saving onto the source file itself appends the
// changed tail and never rewrites the chunks in front of it (see TRiffInPlace.cpp).
// The code is split by concern: the chunk list (TRiffRW.cpp), reading (TRiffRead.cpp),
// planning a save (TRiffPlan.cpp, InPlacePlan.cpp), writing a new file
// (TRiffWrite.cpp) and writing in place (TRiffInPlace.cpp, TInPlaceWriter.cpp).
#pragma once

#include "Riff/InPlacePlan.h"
#include "Riff/TFourCC.h"
#include "Riff/TRiffNotice.h"
#include "io/TSaveOptions.h"
#include "io/TSourceFile.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TRiffRW;
class TInPlaceWriter;
class TFileHandle;

// The reference-counted handle callers hold; the container dies with the last one.
using IRiffRW = std::shared_ptr<TRiffRW>;

// A new, empty container: no chunks, form type four zero bytes.
IRiffRW CreateRiffRW();

class TRiffRW
{
public:
    // Called while a save copies bytes: bytes written so far, bytes to write in all.
    using TProgress = std::function<void(qint64 done, qint64 total)>;
    // Called after each durable step of a save, with the step's name, and with
    // "write" after every single write of a save onto the source (a test seam).
    using TStepHook = std::function<void(const char *step)>;

    TRiffRW();
    ~TRiffRW();
    TRiffRW(const TRiffRW &) = delete;
    TRiffRW &operator=(const TRiffRW &) = delete;

    // The form of the file: "RIFF", or "RF64" / "BW64" (the 64-bit forms, whose sizes over
    // 4 GiB are kept in a first "ds64" chunk). A new container is "RIFF".
    TFourCC Form() const { return FForm; }
    // The form type, e.g. "WAVE"; four zero bytes in a new container.
    TFourCC GetFourCC() const;
    void SetFourCC(const TFourCC &value);
    int GetChunkCount() const;
    // The chunk's bytes, read from the source file on first use and held from then
    // on; the caller may change them. Valid until the chunk is deleted or the
    // container cleared, reloaded or destroyed. "Index out of range" unless
    // 0 <= Index < count; an error when the source file changed since the load.
    QByteArray &GetChunk(int Index);
    // The chunk's id; "Index out of range" as GetChunk.
    TFourCC GetChunkName(int Index) const;
    // Removes every chunk and forgets the source file; the form type stays.
    void Clear();
    // Replaces the contents with the file's chunk list (headers only), taking the lock
    // set by SetLockRequest and holding it until the container is cleared or reloaded.
    // Throws on an unreadable or malformed file (EFileError for the open, ERiffError for
    // the contents, also for a file of more than 100000 chunks, which no recording has);
    // the chunks read completely before the failure stay, and Notices() says what was
    // found.
    void LoadFromFile(const QString &Filename);
    // Writes the container as a RIFF file. To another file: through a temporary file
    // in the target's folder, flushed and renamed over the target, so a failure
    // leaves an existing target as it was. Onto its own source file (the same path or
    // the same file through another name): only while no other program changed or
    // replaced it since the load, under an exclusive lock (the lock the load took comes
    // back afterwards), in place, crash-safe, without rewriting the unchanged chunks in
    // front (a retired tail may stay as one "JUNK" chunk, which then appears in the
    // chunk list); a hard-linked source is always saved in place or refused (see
    // TSaveOptions); when the system refuses a write in place (a filesystem that cannot
    // grow a file so, a full disk), the file is put back and written anew instead. Before
    // each write the file must be as the load saw it plus this
    // save's own writes: another program's write (a recorder appending, a copy over
    // it) makes the save take back its writes and throw. Throws ERiffError when a size
    // does not fit the 32-bit fields or a write fails, or (before writing anything) when
    // the file would hold more than the 100000 chunks a load accepts; EFileError when the
    // source changed, is busy or cannot be replaced.
    void SaveToFile(const QString &Filename);
    // Index of the first chunk with this id; -1 when there is none.
    int IndexOf(const TFourCC &ChunkFourCC) const;
    // Appends an empty chunk and returns its bytes; "Chunk already exists" (and no
    // change) when the id is present.
    QByteArray &AddChunk(const TFourCC &ChunkFourCC);
    // Removes the chunk; "Index out of range" (and no change) unless 0 <= Index < count.
    void DeleteChunk(int Index);
    // Removes the first chunk with this id; nothing when there is none.
    void DeleteChunk(const TFourCC &ChunkFourCC);

    // The chunk's data length, without reading its bytes; "Index out of range" as GetChunk.
    qint64 ChunkSize(int Index) const;
    // File offset of the chunk's header in the source file; -1 for a chunk that is
    // not (or no longer) there, such as an added one. "Index out of range" as GetChunk.
    qint64 ChunkOffset(int Index) const;
    // A copy of the chunk's bytes; unlike GetChunk it does not keep bytes it had to
    // read from the source. Same errors as GetChunk.
    QByteArray ReadChunk(int Index) const;
    // Removes every chunk with this id and appends one new last chunk holding data.
    void ReplaceChunk(const TFourCC &ChunkFourCC, const QByteArray &data);
    // Moves the chunk at From to index To, the others keeping their order; its bytes stay
    // where they are until a save. "Index out of range" (and no change) unless both are
    // indices of chunks.
    void MoveChunk(int From, int To);

    // What the last load noticed (missing pad bytes, repeated ids, a wrong header, and
    // the reason a load was refused), in file order; empty after Clear. A repeated id is
    // noticed at its first repeat, and at most 1000 notices about single chunks are kept.
    const std::vector<TRiffNotice> &Notices() const;
    // The file the chunks were loaded from (after a save onto it, that file); empty when none.
    QString SourceFileName() const;

    void SetProgress(TProgress progress);
    void SetStepHook(TStepHook hook);
    // The lock the next load takes (none by default: a reader does not need one).
    void SetLockRequest(const TLockRequest &request);
    // How saves treat hard links and other writers; the step hook stays as set.
    void SetSaveOptions(const TSaveOptions &options);

private:
    struct TChunkInfo;
    struct TSource;
    struct TDs64Sizes;
    struct TSaveItem;
    struct TOutput;

    TChunkInfo &At(int Index) const;
    QByteArray ReadSource(const TChunkInfo &chunk) const;
    bool SameAsSource(const TChunkInfo &chunk) const;
    void Step(const char *name) const;

    // Reading (TRiffRead.cpp).
    void OpenSource(const QString &Filename);
    TDs64Sizes ReadDs64(const TFourCC &headerId);
    void NoticeHeaderSize(const TFourCC &headerId, qint64 declared);
    void ReadChunks(TDs64Sizes &sizes);
    bool ReadChunkAt(qint64 &position, TDs64Sizes &sizes, std::unordered_map<quint32, int> &seen);
    void NoticeChunk(TRiffNotice notice);
    bool EndOfChunks(qint64 position, const char *head, qint64 got);
    void NoticeStrayBytes(qint64 position, const char *head, qint64 got);
    bool TakeTrailer(qint64 position);
    void ReadPad(TChunkInfo &chunk, qint64 &position);
    [[noreturn]] void Refuse(TRiffNotice notice);

    // Planning (TRiffPlan.cpp).
    TOutput Plan() const;
    void PlanDs64(TOutput &out) const;
    static qint64 FileLength(const std::vector<TSaveItem> &items, bool padLast);
    TInPlacePlan PlanInPlace(const TOutput &output) const;

    // Writing a new file (TRiffWrite.cpp).
    void SaveNewFile(const QString &Filename, bool ontoSource);
    qint64 ClonePrefix(const TOutput &output, TFileHandle &out,
                       const std::function<void(qint64)> &report) const;
    std::vector<qint64> WriteItems(const TOutput &output, TFileHandle &out, size_t cloned,
                                   const std::function<void(qint64)> &report) const;
    void AdoptNewFile(TOutput &output, const std::vector<qint64> &offsets, TFileHandle file);

    // Writing in place (TRiffInPlace.cpp).
    bool SaveInPlace();
    std::vector<qint64> CarryOut(const TInPlacePlan &plan, const TOutput &output,
                                 TInPlaceWriter &writer, const std::vector<TChunkInfo *> &tail);
    std::vector<qint64> AppendTail(const TInPlacePlan &plan, const TOutput &output,
                                   TInPlaceWriter &writer, const std::vector<TChunkInfo *> &tail);
    std::vector<qint64> WriteTail(TInPlaceWriter &writer, const std::vector<TChunkInfo *> &tail,
                                  qint64 at, qint64 tailBytes);
    QByteArray Promote(const TOutput &output, TInPlaceWriter &writer);
    void ListSaved(const TInPlacePlan &plan, const TOutput &output,
                   const std::vector<TChunkInfo *> &tail, const std::vector<qint64> &offsets,
                   bool retired);

    TFourCC FFourCC;
    TFourCC FForm{"RIFF"};
    qint64 FSampleCount = 0; // the sample count "ds64" holds (64-bit forms)
    std::vector<std::unique_ptr<TChunkInfo>> FChunks;
    std::unique_ptr<TSource> FSource;
    std::vector<TRiffNotice> FNotices;
    TProgress FProgress;
    TLockRequest FLockRequest;
    TSaveOptions FSaveOptions;
};
