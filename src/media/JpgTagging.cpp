#include "media/JpgTagging.h"

#include "media/EMediaError.h"
#include "media/EmbeddedText.h"
#include "media/JpgComment.h"
#include "media/JpgLayout.h"
#include "media/JpgMultiPicture.h"

#include "io/TAtomicFile.h"
#include "io/TSourceFile.h"

#include <algorithm>
#include <stdexcept>

QByteArray ReplaceJpgStationDocument(const QByteArray &picture, const QByteArray &comment)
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
    const bool ended = layout.EndOfImage >= 0;
    if (!ended)
        segment.append("\xFF\xD9", 2);

    // The earlier station documents go, wherever they are; the new one goes just before
    // the first picture's end marker (or, in a picture cut short, at the end).
    // A document segment followed by stray bytes (not a marker) is emptied instead: were
    // it removed, the fill bytes before it and the stray bytes after it would join into
    // a false marker, and the picture would no longer decode.
    QByteArray source = picture;
    std::vector<TJpgEdit> edits;
    for (const TJpgStationDocument &old : FindStationDocuments(picture)) {
        const qint64 end = old.Offset + old.Bytes.size() + 4;
        if (end < picture.size() && static_cast<quint8>(picture[end]) != 0xFF) {
            source[old.Offset + 2] = '\0';
            source[old.Offset + 3] = '\2';
            edits.push_back({old.Offset + 4, -old.Bytes.size()});
        } else {
            edits.push_back({old.Offset, -(old.Bytes.size() + 4)});
        }
    }
    const qint64 insertAt = ended ? layout.EndOfImage : picture.size();
    edits.push_back({insertAt, segment.size()});
    std::sort(edits.begin(), edits.end(),
              [](const TJpgEdit &a, const TJpgEdit &b) { return a.Offset < b.Offset; });

    if (layout.MultiPicture >= 0)
        ShiftMultiPictureIndex(source, layout.MultiPicture, edits);
    QByteArray out;
    out.reserve(picture.size() + segment.size());
    qint64 copied = 0;
    for (const TJpgEdit &edit : edits) {
        out.append(source.constData() + copied, edit.Offset - copied);
        if (edit.Delta > 0) {
            out.append(segment);
            copied = edit.Offset;
        } else {
            copied = edit.Offset - edit.Delta;
        }
    }
    out.append(source.constData() + copied, source.size() - copied);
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
        tagged = ReplaceJpgStationDocument(source.Bytes, EncodeEmbeddedText(text));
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
