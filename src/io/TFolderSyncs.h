// Flushing the folders that saves renamed files into, so that the new names survive a
// crash. A save flushes its folder itself right after its rename; a batch of saves into a
// few folders (orvane-tag writing hundreds of copies into one) can leave that to a
// TFolderSyncs, which flushes each folder once, when the batch asks before it reports
// success. Until then a crash may lose new names, never the files' contents, which every
// save flushes before its rename.
#pragma once

#include <QByteArray>

#include <set>

// Flushes the folder's entries to disk, as far as its filesystem flushes folders at all
// (a failure is not reported: the files themselves are flushed already).
void SyncFolder(const QByteArray &folder);

class TFolderSyncs
{
public:
    TFolderSyncs() = default;
    // Flushes what is still pending (a batch that ended by an error).
    ~TFolderSyncs() { Sync(); }
    TFolderSyncs(const TFolderSyncs &) = delete;
    TFolderSyncs &operator=(const TFolderSyncs &) = delete;

    // A folder (its name as the system takes it) that a save renamed a file into.
    void Add(const QByteArray &folder) { FPending.insert(folder); }
    // Flushes every pending folder once.
    void Sync();
    // The folders not flushed yet.
    const std::set<QByteArray> &Pending() const { return FPending; }

private:
    std::set<QByteArray> FPending;
};
