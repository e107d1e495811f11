#include "media/JpgLayout.h"

#include <algorithm>

namespace
{

// Markers that stand alone, without a length field: TEM, RST0..RST7, SOI.
bool standsAlone(quint8 marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

// From inside entropy-coded data to the next marker that is not a stuffed zero or a
// restart marker: the offset of its first fill byte (or of the marker itself when it has
// none), or the size when the data runs to the end.
qint64 skipScanData(const TJpgBytes &bytes, qint64 i)
{
    const qint64 n = bytes.Size();
    while (true) {
        i = bytes.NextFF(i, n);
        if (i + 1 >= n)
            return n;
        const quint8 next = bytes.At(i + 1);
        if (next != 0x00 && (next < 0xD0 || next > 0xD7))
            return i;
        i += 2;
    }
}

bool startsPicture(const TJpgBytes &bytes, qint64 start)
{
    return start >= 0 && start + 3 <= bytes.Size() && bytes.At(start) == 0xFF &&
           bytes.At(start + 1) == 0xD8 && bytes.At(start + 2) == 0xFF;
}

QString pastTheEnd(qint64 offset)
{
    return QStringLiteral("segment at offset %1 runs past the end of the file").arg(offset);
}

} // namespace

QByteArray ReadSegment(const TJpgBytes &bytes, qint64 marker)
{
    return bytes.Read(marker, 2 + ((bytes.At(marker + 2) << 8) | bytes.At(marker + 3)));
}

bool LooksLikeJpeg(const QByteArray &bytes)
{
    return bytes.size() >= 3 && bytes.startsWith("\xFF\xD8\xFF");
}

TJpgLayout WalkJpgImage(const TJpgBytes &bytes, qint64 start, const TJpgCommentVisit &onComment)
{
    TJpgLayout layout;
    const qint64 n = bytes.Size();
    layout.End = n;
    if (!startsPicture(bytes, start)) {
        layout.Problem = QStringLiteral("not a JPEG picture");
        layout.End = std::min(n, std::max<qint64>(start, 0) + 2);
        return layout;
    }
    qint64 i = start + 2;
    while (true) {
        // Bytes between segments that are no marker are skipped, as decoders do.
        const qint64 gap = i;
        i = bytes.NextFF(i, n);
        while (i + 1 < n && bytes.At(i + 1) == 0xFF)
            ++i;
        if (i + 1 >= n)
            return layout;
        const quint8 marker = bytes.At(i + 1);
        if (marker == 0xD9) {
            layout.EndOfImage = i;
            layout.End = i + 2;
            return layout;
        }
        if (marker == 0x00 || standsAlone(marker)) {
            i += 2;
            continue;
        }
        if (i + 4 > n) {
            layout.Problem = pastTheEnd(i);
            layout.End = i;
            return layout;
        }
        const qint64 length = (bytes.At(i + 2) << 8) | bytes.At(i + 3);
        const qint64 end = i + 2 + length;
        if (length < 2 || end > n) {
            layout.Problem = length < 2
                                 ? QStringLiteral("segment at offset %1 has a bad length").arg(i)
                                 : pastTheEnd(i);
            layout.End = i + 2;
            return layout;
        }
        if (marker == 0xFE) {
            ++layout.Comments;
            if (onComment)
                onComment({i, gap});
        }
        if (marker == 0xE2 && layout.MultiPicture < 0 && length >= 6 &&
            bytes.Read(i + 4, 4) == QByteArrayLiteral("MPF\0"))
            layout.MultiPicture = i;
        i = marker == 0xDA ? skipScanData(bytes, end) : end;
    }
}

TJpgLayout WalkJpgLayout(const TJpgBytes &bytes, const TJpgCommentVisit &onComment)
{
    if (!startsPicture(bytes, 0)) {
        TJpgLayout layout;
        layout.Problem = QStringLiteral("not a JPEG picture");
        return layout;
    }
    return WalkJpgImage(bytes, 0, onComment);
}
