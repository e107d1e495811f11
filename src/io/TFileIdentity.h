// Which file a name stands for, and in what state: device and inode say which file,
// size and modification time say whether its contents moved since.
#pragma once

#include <QString>

#include <optional>
#include <sys/stat.h>

struct TFileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    qint64 Size = 0;
    struct timespec Modified {
    };
    // The status change time: every write, truncation or change of owner, mode or
    // attributes moves it, and no program can set it back.
    struct timespec StatusChanged {
    };
    nlink_t Links = 1;

    static TFileIdentity Of(const struct stat &st);
    // The file the name stands for now (symbolic links followed); nullopt when there is none.
    static std::optional<TFileIdentity> OfPath(const QString &name);

    // The same file (device and inode), whatever its state.
    bool SameFile(const TFileIdentity &other) const
    {
        return Device == other.Device && Inode == other.Inode;
    }
    // The same file with the same size and modification time: its bytes as before, as far
    // as a reader can tell (a new name or mode moves only the status change time).
    bool SameContents(const TFileIdentity &other) const
    {
        return SameFile(other) && Size == other.Size && SameTime(Modified, other.Modified);
    }
    // The same file with the same size, modification and status change time: nothing
    // wrote it, and no program set its time back after writing it.
    bool SameState(const TFileIdentity &other) const
    {
        return SameFile(other) && Size == other.Size && SameTime(Modified, other.Modified) &&
               SameTime(StatusChanged, other.StatusChanged);
    }
    static bool SameTime(const struct timespec &a, const struct timespec &b)
    {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    }
};

// True when both names stand for one existing file (through any path or link).
bool SameFile(const QString &a, const QString &b);
