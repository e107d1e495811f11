/*
 * Searches /proc for another process that has a given file open with write access. OpenWriterOf
 * walks the numeric entries of /proc, and ProcessWrites stats each descriptor link of a process to
 * compare device and inode. OpenForWriting then reads the matching fdinfo entry for the access
 * mode. A process whose descriptor folder cannot be opened counts as not writing.
 */
#include "io/OpenWriters.h"

#include <QByteArray>
#include <QFile>

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using TDir = std::unique_ptr<DIR, int (*)(DIR *)>;

TDir OpenDir(const QByteArray &path)
{
    return TDir(::opendir(path.constData()), ::closedir);
}

// A decimal name (a process id, a descriptor number); -1 for any other.
long long NumberOf(const char *name)
{
    char *end = nullptr;
    const long long number = std::strtoll(name, &end, 10);
    // Examples: "4711" gives 4711, while "self", "." and "" give -1, because the parse must be
    // non-empty and stop at the terminator.
    return *name && !*end ? number : -1;
}

// Whether the descriptor's open mode (the "flags:" line of its fdinfo, in octal) writes.
bool OpenForWriting(const QByteArray &fdinfo)
{
    QFile info(QString::fromLocal8Bit(fdinfo));
    if (!info.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : info.readAll().split('\n'))
        if (line.startsWith("flags:"))
            return (line.mid(6).trimmed().toLongLong(nullptr, 8) & O_ACCMODE) != O_RDONLY;
    return false;
}

bool ProcessWrites(long long process, const TFileIdentity &file)
{
    const QByteArray base = "/proc/" + QByteArray::number(process);
    const TDir fds = OpenDir(base + "/fd");
    if (!fds)
        return false;
    while (const dirent *entry = ::readdir(fds.get())) {
        if (NumberOf(entry->d_name) < 0)
            continue;
        struct stat st {
        };
        // stat follows the descriptor's link to the open file itself, so its device and inode
        // compare directly with the file's identity.
        if (::stat((base + "/fd/" + entry->d_name).constData(), &st) == 0 &&
            st.st_dev == file.Device && st.st_ino == file.Inode &&
            OpenForWriting(base + "/fdinfo/" + entry->d_name))
            return true;
    }
    return false;
}

} // namespace

TLockHolder OpenWriterOf(const TFileIdentity &file)
{
    const TDir processes = OpenDir("/proc");
    const long long self = ::getpid();
    // When /proc cannot be opened the loop never runs, and no writer is found.
    while (processes) {
        const dirent *entry = ::readdir(processes.get());
        if (!entry)
            break;
        const long long process = NumberOf(entry->d_name);
        // The first matching process ends the search. This process is skipped so that the
        // program's own open file is never reported.
        if (process > 0 && process != self && ProcessWrites(process, file))
            return {ProgramNameOf(process), process, true};
    }
    return {};
}
