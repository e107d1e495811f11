/*
 * Tells a file's media kind from its first bytes. MediaKindOfFile reads up to 12 bytes and passes
 * them to MediaKindOfBytes, which checks the JPEG signature first, then a RIFF-family header whose
 * form type is WAVE. MediaKindName gives display text for a kind.
 */
#include "media/MediaKind.h"

#include "media/EMediaError.h"
#include "media/JpgLayout.h"

#include "io/TFileHandle.h"

TMediaKind MediaKindOfBytes(const QByteArray &head)
{
    if (LooksLikeJpeg(head))
        return TMediaKind::Jpg;
    const QByteArray id = head.left(4);
    if ((id == "RIFF" || id == "RIFX" || id == "RF64" || id == "BW64") && head.mid(8, 4) == "WAVE")
        return TMediaKind::Wav;
    return TMediaKind::Unknown;
}

TMediaKind MediaKindOfFile(const QString &fileName)
{
    try {
        const TFileHandle file = TFileHandle::Open(fileName);
        QByteArray head(12, '\0');
        // Cut to the bytes actually read, so a file shorter than 12 bytes is not judged by zero
        // padding.
        head.truncate(file.ReadAt(0, head.data(), head.size()));
        return MediaKindOfBytes(head);
    } catch (const EFileError &e) {
        throw EMediaError(fileName, e);
    }
}

QString MediaKindName(TMediaKind kind)
{
    switch (kind) {
    case TMediaKind::Wav:
        return QStringLiteral("WAV");
    case TMediaKind::Jpg:
        return QStringLiteral("JPG");
    case TMediaKind::Unknown:
        break;
    }
    // Reached for Unknown and for any value outside the enum.
    return QStringLiteral("unknown");
}
