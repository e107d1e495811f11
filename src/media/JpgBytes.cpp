#include "media/JpgBytes.h"

#include "io/TFileHandle.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace
{

// How much of a file the window holds: large enough that a walk makes few reads, small
// enough that the memory of a look at any picture stays small.
constexpr qint64 Window = qint64(1) << 20;

} // namespace

TJpgBytes::TJpgBytes(QByteArray bytes) : FSize(bytes.size()), FWindow(std::move(bytes)) {}

TJpgBytes::TJpgBytes(const TFileHandle &file) : FFile(&file), FSize(file.Stat().st_size) {}

void TJpgBytes::Load(qint64 offset, qint64 want) const
{
    if (!FFile)
        return; // the whole picture is in memory
    want = std::max<qint64>(want, 1);
    qint64 count = std::max(want, Window);
    // Walks read forwards, the search for older documents near the end backwards: a step
    // back gets a window that ends where the asked bytes end, holding the steps before it.
    const qint64 start = offset < FWindowAt ? std::max<qint64>(0, offset + want - count) : offset;
    count = std::min(count, FSize - start);
    FWindow.resize(count);
    const qint64 got = FFile->ReadAt(start, FWindow.data(), count);
    // A file cut short meanwhile reads as zeros; a save checks the file before it writes.
    std::fill(FWindow.begin() + got, FWindow.end(), '\0');
    FWindowAt = start;
}

quint8 TJpgBytes::At(qint64 offset) const
{
    if (!InWindow(offset))
        Load(offset, 1);
    return static_cast<quint8>(FWindow[offset - FWindowAt]);
}

QByteArray TJpgBytes::Read(qint64 offset, qint64 count) const
{
    count = std::max<qint64>(0, std::min(count, FSize - offset));
    if (count == 0)
        return {};
    if (InWindow(offset) && InWindow(offset + count - 1))
        return FWindow.mid(offset - FWindowAt, count);
    QByteArray bytes(count, Qt::Uninitialized);
    bytes.truncate(FFile->ReadAt(offset, bytes.data(), count));
    return bytes;
}

qint64 TJpgBytes::SkipHole(qint64 from) const
{
    if (!FFile)
        return from;
    const off_t data = ::lseek(FFile->Fd(), off_t(from), SEEK_DATA);
    if (data < 0)
        return errno == ENXIO ? FSize : from; // ENXIO: only a hole follows
    return std::min(qint64(data), FSize);
}

qint64 TJpgBytes::DataEnd(qint64 from, qint64 end) const
{
    if (!FFile || end <= from)
        return end;
    // Whether [at, end) holds no data: SEEK_DATA finds none before end.
    const auto holeFrom = [&](qint64 at) {
        const off_t data = ::lseek(FFile->Fd(), off_t(at), SEEK_DATA);
        return data < 0 ? errno == ENXIO : qint64(data) >= end;
    };
    if (!holeFrom(end - 1))
        return end;
    // The smallest offset from which only a hole runs to end, in a few dozen look-ups.
    qint64 low = from, high = end - 1;
    while (low < high) {
        const qint64 middle = low + (high - low) / 2;
        if (holeFrom(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

qint64 TJpgBytes::NextFF(qint64 from, qint64 to) const
{
    to = std::min(to, FSize);
    while (from < to) {
        if (!InWindow(from)) {
            from = SkipHole(from);
            if (from >= to)
                return to;
            Load(from, 0);
        }
        const qint64 end = std::min(to, FWindowAt + FWindow.size());
        const char *start = FWindow.constData() + (from - FWindowAt);
        if (const void *hit = std::memchr(start, 0xFF, size_t(end - from)))
            return from + (static_cast<const char *>(hit) - start);
        from = end;
    }
    return to;
}

qint64 TJpgBytes::IndexOf(const QByteArray &pattern, qint64 from, qint64 to) const
{
    const qint64 length = pattern.size();
    // Candidates start in [start, end - length]: only bytes before end are looked at.
    const qint64 end = to >= FSize - length + 1 ? FSize : to + length - 1;
    qint64 start = std::max<qint64>(from, 0);
    while (start + length <= end) {
        if (!InWindow(start) || !InWindow(start + length - 1)) {
            start = SkipHole(start);
            if (start + length > end)
                break;
            Load(start, length);
        }
        const char *base = FWindow.constData() + (start - FWindowAt);
        const qint64 available = std::min(FWindowAt + FWindow.size(), end) - start;
        if (const void *hit =
                ::memmem(base, size_t(available), pattern.constData(), size_t(length)))
            return start + (static_cast<const char *>(hit) - base);
        // The last length - 1 bytes may start a match that runs into the next window.
        start += std::max<qint64>(1, available - length + 1);
    }
    return -1;
}

qint64 TJpgBytes::LastIndexOf(const QByteArray &pattern, qint64 from) const
{
    const qint64 length = pattern.size();
    from = std::max<qint64>(from, 0);
    qint64 end = FSize - length + 1; // candidates start in [from, end)
    while (end > from) {
        end = DataEnd(from, end);
        if (end <= from)
            break;
        const qint64 start = std::max(from, end - Window);
        // The window holds every candidate of [start, end) whole.
        if (!InWindow(start) || !InWindow(end + length - 2))
            Load(start, end - start + length - 1);
        const char *base = FWindow.constData() + (start - FWindowAt);
        for (qint64 i = end - start; i > 0;) {
            const void *hit = ::memrchr(base, 0xFF, size_t(i));
            if (!hit)
                break;
            i = static_cast<const char *>(hit) - base;
            if (std::memcmp(base + i, pattern.constData(), size_t(length)) == 0)
                return start + i;
        }
        end = start;
    }
    return -1;
}
