// What tagging a picture changes in its bytes, as a short list of changes between which
// every byte is copied as it is: a tagged copy of a picture of any size is written from
// its source with kernel copies of the unchanged stretches and writes of the few changed
// bytes.
#pragma once

#include "media/JpgBytes.h"

#include <QByteArray>

#include <functional>
#include <vector>

// At Offset (in the picture as it stands), Removed bytes are replaced by Inserted.
struct TJpgChange {
    qint64 Offset = 0;
    qint64 Removed = 0;
    QByteArray Inserted;
};

// Most station documents a picture to be tagged may hold: a tag leaves one, so a picture
// with more was made to be hostile, and its list of changes would grow without bound.
constexpr qint64 MaxStationDocumentsToReplace = 100000;

// The changes, in file order and apart, that make picture carry comment as its one
// station document: every comment segment holding a station document is removed (with the
// fill bytes before it), or emptied when stray bytes follow it; the new segment goes just
// before the picture's own end-of-image marker, or is appended with a new marker when the
// picture is cut short in its scan data; a multi-picture index and an AFCP trailer are
// rewritten so that their offsets still find their data. When a long stretch follows the
// new segment, fill bytes (FF) before it make the stretch move by whole blocks of 4 KiB,
// so that a filesystem that clones shares its blocks with the source. Throws
// std::runtime_error (the reason) for a non-JPEG, a header segment that runs past the
// end, a comment longer than one segment can hold, or too many station documents; throws
// EFileError when the file cannot be read.
std::vector<TJpgChange> PlanJpgStationDocument(const TJpgBytes &picture, const QByteArray &comment);

// The size of a picture of size bytes once the changes are applied.
qint64 ChangedSize(qint64 size, const std::vector<TJpgChange> &changes);

// Produces the changed picture of size bytes in order: copy(from, count) for each stretch
// kept as it is, write(bytes) for each change.
void ApplyJpgChanges(qint64 size, const std::vector<TJpgChange> &changes,
                     const std::function<void(qint64 from, qint64 count)> &copy,
                     const std::function<void(const QByteArray &bytes)> &write);
