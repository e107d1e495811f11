// The marker layout of a JPEG picture, as a decoder walks it: header segments by
// their lengths, entropy-coded data skipped up to the next real marker.
#pragma once

#include "media/JpgBytes.h"

#include <QByteArray>
#include <QString>

#include <functional>

struct TJpgLayout {
    // How many comment segments (FF FE) the walk met.
    qint64 Comments = 0;
    // Offset of the FF D9 that ends the picture; -1 when the bytes end before one.
    qint64 EndOfImage = -1;
    // Offset of the APP2 marker of the multi-picture index ("MPF"); -1 when none.
    qint64 MultiPicture = -1;
    // Where the walk stopped: after the end marker, at a problem, or the end of the bytes.
    qint64 End = 0;
    // Empty when the picture can take a new comment; else why not (not a JPEG, a
    // header segment that runs past the end of the file).
    QString Problem;
};

// A comment segment met on the walk: the offset of its FF FE marker, and where the bytes
// between the segment before it and this marker start (fill bytes FF and stray bytes).
struct TJpgComment {
    qint64 Offset = 0;
    qint64 GapStart = 0;
};
using TJpgCommentVisit = std::function<void(const TJpgComment &)>;

// The bytes of the header segment whose marker is at offset marker: marker, length field
// and the data it counts (fewer at the end of the file).
QByteArray ReadSegment(const TJpgBytes &bytes, qint64 marker);

// True when the bytes start like a JPEG picture (FF D8 FF).
bool LooksLikeJpeg(const QByteArray &bytes);

// Walks the markers of the picture whose start marker is at start, telling onComment of
// each comment segment in order. Never fails on the bytes (a file that cannot be read
// throws EFileError): what the walk cannot follow is reported in Problem; a picture cut
// inside its scan data has no EndOfImage and no Problem. Time linear in the bytes walked;
// memory independent of them.
TJpgLayout WalkJpgImage(const TJpgBytes &bytes, qint64 start,
                        const TJpgCommentVisit &onComment = {});

// The walk of the file's (first) picture.
TJpgLayout WalkJpgLayout(const TJpgBytes &bytes, const TJpgCommentVisit &onComment = {});
