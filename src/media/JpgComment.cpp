/*
 * Puts a text into a picture as a COM segment and reads one back, both by finding byte pairs with
 * Find2ByteOccuranceStart. The write puts the new segment at the last FF D9 pair, closes it with a
 * fresh FF D9, and writes the whole buffer to the file atomically. The read takes the last FF FE
 * pair as the segment's marker and decodes the bytes its length field counts.
 */
#include "media/JpgComment.h"

#include "media/EMediaError.h"
#include "media/EmbeddedText.h"

#include "io/EFileError.h"
#include "io/TAtomicFile.h"

#include <stdexcept>

bool Find2ByteOccuranceStart(TByteStream *memStream, quint8 Byte1, quint8 Byte2, qint32 &FoundAt)
{
    if (memStream == nullptr)
        return false;
    memStream->SetPosition(0);
    bool found = false;
    quint8 first = 0;
    while (memStream->ReadByte(first)) {
        if (first != Byte1)
            continue;
        // The position has already moved past the first byte, so one is taken off to get the
        // pair's start.
        const qint64 at = memStream->Position() - 1;
        quint8 second = 0;
        if (memStream->ReadByte(second) && second == Byte2) {
            FoundAt = static_cast<qint32>(at);
            found = true;
        }
    }
    return found;
}

void AddCommentToStream(const QString &FileName, std::unique_ptr<TByteStream> &msJPG,
                        const TByteStream &comment)
{
    // The picture buffer is ours from here on and is released on every path.
    const std::unique_ptr<TByteStream> picture = std::move(msJPG);
    if (!picture)
        throw std::invalid_argument("AddCommentToStream: no picture bytes");
    const qint64 count = comment.Size();
    if (count > MaxJpegCommentBytes)
        throw EMediaError(FileName, QStringLiteral("Comment of %1 bytes is too long for a JPEG "
                                                   "comment segment (at most %2 bytes)")
                                        .arg(count)
                                        .arg(MaxJpegCommentBytes));
    // The length field counts its own two bytes: a 10-byte comment gives a length of 12, written
    // big-endian as 00 0C.
    const qint64 length = count + 2;
    QByteArray segment;
    // The segment is the marker (2 bytes), the length field plus the comment (length bytes) and
    // the closing FF D9 (2 bytes).
    segment.reserve(length + 4);
    segment.append('\xFF').append('\xFE');
    segment.append(static_cast<char>((length >> 8) & 0xFF))
        .append(static_cast<char>(length & 0xFF));
    segment.append(comment.Bytes());
    segment.append('\xFF').append('\xD9');

    qint32 eoiFoundAt = 0;
    // When no pair is found, the scan has left the position at the end, so the segment is
    // appended.
    if (Find2ByteOccuranceStart(picture.get(), 0xFF, 0xD9, eoiFoundAt))
        picture->SetPosition(eoiFoundAt);
    picture->Write(segment);
    try {
        WriteFileAtomically(FileName, picture->Bytes());
    } catch (const EFileError &e) {
        throw EMediaError(FileName, e);
    }
}

QString ExtractComment(TByteStream &msJPG)
{
    qint32 comFoundAt = 0;
    if (!Find2ByteOccuranceStart(&msJPG, 0xFF, 0xFE, comFoundAt))
        return {};
    // Steps past the FF FE marker to its length field.
    msJPG.SetPosition(static_cast<qint64>(comFoundAt) + 2);
    const QByteArray lengthBytes = msJPG.ReadExact(2);
    // Sixteen-bit arithmetic: a length of 0 or 1 asks for 65534 or 65535 bytes.
    const quint16 length = static_cast<quint16>((static_cast<quint8>(lengthBytes[0]) << 8) |
                                                static_cast<quint8>(lengthBytes[1]));
    const quint16 count = static_cast<quint16>(length - 2);
    return DecodeEmbeddedText(msJPG.ReadExact(count));
}
