#include "media/JpgTagPlan.h"

#include "media/JpgAfcpTrailer.h"
#include "media/JpgComment.h"
#include "media/JpgLayout.h"
#include "media/JpgMultiPicture.h"
#include "media/JpgStationDocument.h"

#include <QString>

#include <algorithm>
#include <stdexcept>

namespace
{

// The block size of the filesystems that clone (XFS, btrfs): a stretch copied to an
// offset that differs from its source offset by whole blocks can share its blocks.
constexpr qint64 CloneBlock = 4096;
// From this length on, the stretch after the new segment is worth aligning.
constexpr qint64 AlignedStretch = qint64(1) << 20;

void sortByOffset(std::vector<TJpgChange> &changes)
{
    std::sort(changes.begin(), changes.end(),
              [](const TJpgChange &a, const TJpgChange &b) { return a.Offset < b.Offset; });
}

QByteArray commentSegment(const QByteArray &comment, bool withEnd)
{
    const qint64 length = comment.size() + 2;
    QByteArray segment("\xFF\xFE", 2);
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(comment);
    if (withEnd)
        segment.append("\xFF\xD9", 2);
    return segment;
}

// Every earlier station document goes, wherever it is. One followed by stray bytes (not
// a marker) is emptied instead: were it removed, the fill bytes before it and the stray
// bytes after it would join into a false marker, and the picture would no longer decode.
std::vector<TJpgChange> documentChanges(const TJpgBytes &picture)
{
    std::vector<TJpgChange> changes;
    VisitStationDocuments(picture, [&](TJpgStationDocument &&old) {
        if (qint64(changes.size()) == MaxStationDocumentsToReplace)
            throw std::runtime_error(QStringLiteral("the picture holds more than %1 station "
                                                    "documents")
                                         .arg(MaxStationDocumentsToReplace)
                                         .toStdString());
        const qint64 end = old.Offset + old.Size + 4;
        if (end < picture.Size() && picture.At(end) != 0xFF)
            changes.push_back({old.Offset + 2, 2 + old.Size, QByteArray("\0\2", 2)});
        else
            changes.push_back({old.Offset - old.FillBefore, old.FillBefore + old.Size + 4, {}});
    });
    return changes;
}

// How many fill bytes make the stretch after a segment of length bytes at insertAt move by
// whole blocks, when that stretch is long enough to be worth it (changes sorted).
qint64 alignmentFill(const std::vector<TJpgChange> &changes, qint64 insertAt, qint64 length,
                     qint64 size)
{
    qint64 shift = length;
    qint64 next = size;
    for (const TJpgChange &change : changes) {
        if (change.Offset < insertAt)
            shift += change.Inserted.size() - change.Removed;
        else
            next = std::min(next, change.Offset);
    }
    if (next - insertAt < AlignedStretch)
        return 0;
    return (CloneBlock - shift % CloneBlock) % CloneBlock;
}

std::vector<TJpgEdit> editsOf(const std::vector<TJpgChange> &changes)
{
    std::vector<TJpgEdit> edits;
    for (const TJpgChange &change : changes)
        if (change.Inserted.size() != change.Removed)
            edits.push_back({change.Offset, change.Inserted.size() - change.Removed});
    return edits;
}

// The offset tables rewritten for the changes: the multi-picture index and an AFCP
// trailer that no change touches.
std::vector<TJpgChange> offsetTableChanges(const TJpgBytes &picture, const TJpgLayout &layout,
                                           const std::vector<TJpgChange> &changes)
{
    const std::vector<TJpgEdit> edits = editsOf(changes);
    std::vector<TJpgChange> tables;
    if (layout.MultiPicture >= 0) {
        const qint64 at = layout.MultiPicture;
        QByteArray index = ReadSegment(picture, at);
        ShiftMultiPictureIndex(index, at, edits, picture.Size());
        tables.push_back({at, index.size(), index});
    }
    if (const auto trailer = FindAfcpTrailer(picture, layout.End)) {
        const bool untouched = std::all_of(changes.begin(), changes.end(), [&](const auto &c) {
            return c.Offset + c.Removed <= trailer->Header;
        });
        if (untouched)
            for (auto &[at, bytes] : ShiftAfcpTrailer(picture, *trailer, edits))
                tables.push_back({at, bytes.size(), bytes});
    }
    return tables;
}

} // namespace

std::vector<TJpgChange> PlanJpgStationDocument(const TJpgBytes &picture, const QByteArray &comment)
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

    std::vector<TJpgChange> changes = documentChanges(picture);
    sortByOffset(changes);
    const bool ended = layout.EndOfImage >= 0;
    const qint64 insertAt = ended ? layout.EndOfImage : picture.Size();
    QByteArray segment = commentSegment(comment, !ended);
    segment.prepend(
        QByteArray(alignmentFill(changes, insertAt, segment.size(), picture.Size()), '\xFF'));
    changes.push_back({insertAt, 0, segment});
    sortByOffset(changes);
    for (TJpgChange &table : offsetTableChanges(picture, layout, changes))
        changes.push_back(std::move(table));
    sortByOffset(changes);
    return changes;
}

qint64 ChangedSize(qint64 size, const std::vector<TJpgChange> &changes)
{
    for (const TJpgChange &change : changes)
        size += change.Inserted.size() - change.Removed;
    return size;
}

void ApplyJpgChanges(qint64 size, const std::vector<TJpgChange> &changes,
                     const std::function<void(qint64 from, qint64 count)> &copy,
                     const std::function<void(const QByteArray &bytes)> &write)
{
    qint64 at = 0;
    for (const TJpgChange &change : changes) {
        if (change.Offset > at)
            copy(at, change.Offset - at);
        if (!change.Inserted.isEmpty())
            write(change.Inserted);
        at = change.Offset + change.Removed;
    }
    if (at < size)
        copy(at, size - at);
}
