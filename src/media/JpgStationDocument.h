// The station document carried by a picture: a comment segment that holds an SML
// document, found among the comment segments of the picture's marker walk (FF FE byte
// pairs inside EXIF, ICC or thumbnail data are no segments), of the later pictures its
// multi-picture index lists, and right before the file's last end-of-image marker, where
// older writers put theirs (one after the other when saved several times), also when a
// trailer followed the picture, unless those bytes lie inside a picture appended to the
// file. Any other bytes after the picture are a trailer whose contents (an appended
// archive, another file's pictures) are data: never taken for the picture's document
// nor changed, and apart from the stretch near the last end marker never read, so that a
// picture with a trailer of any size is looked at and tagged quickly.
#pragma once

#include "media/JpgBytes.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

struct TJpgStationDocument {
    qint64 Offset = 0; // of the segment's FF FE marker
    qint64 Size = 0;   // of the comment bytes (the segment is Size + 4 long)
    // Fill bytes (FF) right before the marker, between it and the segment or scan data
    // before it; they belong to no segment.
    qint64 FillBefore = 0;
    // Its place among the comment segments of the first picture's walk, from 1; 0 when it
    // lies elsewhere in the file.
    qint64 Segment = 0;
    QByteArray Bytes; // the comment bytes as stored; empty in FindStationDocuments' list
    QString Text;     // decoded as every embedded text is; empty in that list too
};

// True when the bytes (decoded as embedded text) parse as an XML document whose root
// is KOVA_Station without a namespace. Never fails; never loads anything external.
bool HoldsStationDocument(const QByteArray &bytes);

// Calls visit for every comment segment of the file that holds a station document (with
// Bytes and Text), in the order found: the first picture's, later pictures', then the one
// before the last end marker. Time linear in the size of the pictures walked, not of the
// file; memory independent of both. Never fails on the bytes; throws EFileError when the
// file cannot be read.
void VisitStationDocuments(const TJpgBytes &jpg,
                           const std::function<void(TJpgStationDocument &&)> &visit);

// Where the file's station documents are, in file order, without their bytes. Throws as
// VisitStationDocuments.
std::vector<TJpgStationDocument> FindStationDocuments(const TJpgBytes &jpg);

// The station document the picture carries: the last one in file order (a tag writes
// its document last, and leaves no other). nullopt when there is none. Throws as
// VisitStationDocuments.
std::optional<TJpgStationDocument> FindStationDocument(const TJpgBytes &jpg);
