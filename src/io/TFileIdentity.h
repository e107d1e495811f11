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
    nlink_t Links = 1;

    static TFileIdentity Of(const struct stat &st);
    // The file the name stands for now (symbolic links followed); nullopt when there is none.
    static std::optional<TFileIdentity> OfPath(const QString &name);

    // The same file (device and inode), whatever its state.
    bool SameFile(const TFileIdentity &other) const
    {
        return Device == other.Device && Inode == other.Inode;
    }
    // The same file with the same size and modification time.
    bool SameState(const TFileIdentity &other) const
    {
        return SameFile(other) && Size == other.Size && Modified.tv_sec == other.Modified.tv_sec &&
               Modified.tv_nsec == other.Modified.tv_nsec;
    }
};

// True when both names stand for one existing file (through any path or link).
bool SameFile(const QString &a, const QString &b);
