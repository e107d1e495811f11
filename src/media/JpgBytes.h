// The bytes of a picture as the marker walk and the tagger read them: held in memory, or
// read from the picture's file through one window of bounded size, so that a picture of
// any size (a large trailer included) is looked at in little memory. The searches skip
// the holes of a sparse file without reading them (a hole holds no FF byte).
#pragma once

#include <QByteArray>

#include <limits>

class TFileHandle;

class TJpgBytes
{
public:
    // Bytes held in memory (shared, not copied).
    explicit TJpgBytes(QByteArray bytes);
    // The bytes of an open file, as long as it was when this was made; the file must
    // outlive this. Throws EFileError when it cannot be queried.
    explicit TJpgBytes(const TFileHandle &file);

    qint64 Size() const { return FSize; }
    // The byte at offset (0 <= offset < Size()). Throws EFileError when it cannot be read.
    quint8 At(qint64 offset) const;
    // Up to count bytes from offset, fewer at the end.
    QByteArray Read(qint64 offset, qint64 count) const;

    // The offset of the first FF byte in [from, to), or to when there is none.
    qint64 NextFF(qint64 from, qint64 to) const;
    // The offset of the first occurrence of pattern (which starts with an FF byte) that
    // starts in [from, to); -1 when there is none.
    qint64 IndexOf(const QByteArray &pattern, qint64 from,
                   qint64 to = std::numeric_limits<qint64>::max()) const;
    // The offset of the last occurrence of pattern (which starts with an FF byte) that
    // starts at or after from; -1 when there is none. Reads from the end backwards.
    qint64 LastIndexOf(const QByteArray &pattern, qint64 from) const;

private:
    // Makes the window hold [offset, offset + want) (at least a byte), clipped at the end:
    // starting there, or after a step back ending there.
    void Load(qint64 offset, qint64 want) const;
    bool InWindow(qint64 offset) const
    {
        return offset >= FWindowAt && offset < FWindowAt + FWindow.size();
    }
    // The first offset at or after from that is not in a hole of the file (Size() when
    // only holes follow).
    qint64 SkipHole(qint64 from) const;
    // The end of the last data before end, at least from: [result, end) is a hole.
    qint64 DataEnd(qint64 from, qint64 end) const;

    const TFileHandle *FFile = nullptr;
    qint64 FSize = 0;
    mutable QByteArray FWindow;
    mutable qint64 FWindowAt = 0;
};
