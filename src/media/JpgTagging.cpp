#include "media/JpgTagging.h"

#include "media/EMediaError.h"
#include "media/EmbeddedText.h"
#include "media/JpgComment.h"
#include "media/JpgLayout.h"

#include "io/TAtomicFile.h"
#include "io/TSourceFile.h"

#include <stdexcept>

QByteArray InsertJpgComment(const QByteArray &picture, const QByteArray &comment)
{
    if (comment.size() > MaxJpegCommentBytes)
        throw std::runtime_error(QStringLiteral("the document has %1 bytes, more than a JPEG "
                                                "comment can hold (%2)")
                                     .arg(comment.size())
                                     .arg(MaxJpegCommentBytes)
                                     .toStdString());
    const TJpgLayout layout = WalkJpgLayout(picture);
    if (!layout.Problem.isEmpty())
        throw std::runtime_error(layout.Problem.toStdString());

    const qint64 length = comment.size() + 2;
    QByteArray segment;
    segment.reserve(length + 4);
    segment.append('\xFF').append('\xFE');
    segment.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xFF));
    segment.append(comment);

    QByteArray out;
    out.reserve(picture.size() + segment.size() + 2);
    if (layout.EndOfImage >= 0) {
        out.append(picture.left(layout.EndOfImage));
        out.append(segment);
        out.append(picture.mid(layout.EndOfImage));
    } else {
        out.append(picture);
        out.append(segment);
        out.append("\xFF\xD9", 2);
    }
    return out;
}

TJpgSource OpenJpgSource(const QString &fileName, const TLockRequest &lock)
{
    TJpgSource source;
    try {
        source.File = TSourceFile::Open(fileName, lock);
        source.Bytes = source.File.ReadAll();
    } catch (const EFileError &e) {
        throw EMediaError(fileName, e);
    }
    if (!LooksLikeJpeg(source.Bytes))
        throw EMediaError(fileName, QStringLiteral("not a JPEG picture"));
    return source;
}

std::optional<TJpgStationDocument> ReadJpgStationDocument(const QString &fileName)
{
    return FindStationDocument(OpenJpgSource(fileName).Bytes);
}

void TagJpgFile(const QString &source, const QString &target, const QString &text,
                const TTagProgress &progress, const TSaveOptions &options)
{
    // Read and written under one lock when the picture is tagged in place, so that a
    // second writer neither reads it half-tagged nor writes over this one's tag.
    const bool inPlace = SameFile(source, target);
    TJpgSource picture = OpenJpgSource(
        source, {inPlace ? TLockMode::Exclusive : TLockMode::Shared, options.LockWait, true});
    TagJpgPicture(picture, target, text, progress, options);
}

void TagJpgPicture(TJpgSource &source, const QString &target, const QString &text,
                   const TTagProgress &progress, const TSaveOptions &options)
{
    QByteArray tagged;
    try {
        tagged = InsertJpgComment(source.Bytes, EncodeEmbeddedText(text));
    } catch (const std::runtime_error &e) {
        throw EMediaError(source.File.Name(), e);
    }
    if (progress)
        progress(0, tagged.size());
    try {
        if (source.File.IsTarget(target))
            source.File.Lock(TLockMode::Exclusive, options.LockWait);
        WriteFileAtomically(target, tagged, &source.File, options);
    } catch (const EFileError &e) {
        throw EMediaError(target, e);
    }
    if (progress)
        progress(tagged.size(), tagged.size());
}
