/*
 * Finds which other process holds an advisory lock on a file by reading /proc/locks, and names
 * that process from its /proc comm entry. LockHolderOf matches each entry's device and inode
 * against a stat result through SameFile. TLockHolder::Text formats what was found for messages.
 */
#include "io/LockHolder.h"

#include <QFile>
#include <QList>

#include <sys/sysmacros.h>
#include <unistd.h>

QString ProgramNameOf(qint64 process)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(process));
    if (!comm.open(QIODevice::ReadOnly))
        return QString();
    // comm ends in a newline, and trimmed drops it. A process that is gone gives an empty name.
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

namespace
{

// The device and inode of a /proc/locks entry ("fd:01:1234567", major and minor in hex).
bool SameFile(const QByteArray &field, const struct stat &st)
{
    const QList<QByteArray> parts = field.split(':');
    if (parts.size() != 3)
        return false;
    bool ok = true;
    const auto number = [&ok](const QByteArray &text, int base) {
        bool good = false;
        const qulonglong value = text.toULongLong(&good, base);
        // A single bad number clears ok, so all three fields must parse.
        ok = ok && good;
        return value;
    };
    const qulonglong major = number(parts[0], 16), minor = number(parts[1], 16);
    const qulonglong inode = number(parts[2], 10);
    // A filesystem on an anonymous device (subvolumes, tmpfs) may list another one: the
    // inode decides then.
    return ok && inode == qulonglong(st.st_ino) &&
           ((major == ::major(st.st_dev) && minor == ::minor(st.st_dev)) ||
            ::major(st.st_dev) == 0);
}

} // namespace

QString TLockHolder::Text() const
{
    if (Process <= 0)
        return QString();
    const QString process = QStringLiteral("process %1").arg(Process);
    return Program.isEmpty() ? process : Program + QStringLiteral(", ") + process;
}

TLockHolder LockHolderOf(const struct stat &st)
{
    TLockHolder holder;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return holder;
    // "1: FLOCK  ADVISORY  WRITE 4711 fd:01:1234567 0 EOF"; waiters are marked "->".
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Fewer than six fields skips the blank text after the last newline. Waiter lines carry
        // "->" at index 1, which shifts every later field.
        if (fields.size() < 6 || fields[1] == "->")
            continue;
        const qint64 process = fields[4].toLongLong();
        // This process's own locks are skipped, so a save never reports itself as the holder.
        if (process <= 0 || process == ::getpid() || !SameFile(fields[5], st))
            continue;
        holder.Process = process;
        holder.Writer = fields[3] == "WRITE";
        holder.Program = ProgramNameOf(process);
        // A writer ends the search. Otherwise each later reader overwrites the one before, so a
        // writer is preferred, and among readers the last one listed wins.
        if (holder.Writer)
            break;
    }
    return holder;
}
