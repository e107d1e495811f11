// The station document carried by a picture: a comment segment that holds an SML
// document, found among the comment segments of the picture's marker walk (FF FE byte
// pairs inside EXIF, ICC or thumbnail data are no segments), of later pictures in the
// file, and right before the file's last end-of-image marker, where older writers put
// it when a trailer followed the picture.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

struct TJpgStationDocument {
    qint64 Offset = 0; // of the segment's FF FE marker
    QByteArray Bytes;  // the comment bytes as stored (the segment is Bytes.size() + 4 long)
    QString Text;      // decoded as every embedded text is
};

// True when the bytes (decoded as embedded text) parse as an XML document whose root
// is KOVA_Station without a namespace. Never fails; never loads anything external.
bool HoldsStationDocument(const QByteArray &bytes);

// Every comment segment of the file that holds a station document, in file order. Time
// linear in the size of the file. Never fails.
std::vector<TJpgStationDocument> FindStationDocuments(const QByteArray &jpg);

// The station document the picture carries: the last one in file order (a tag writes
// its document last, and leaves no other). nullopt when there is none; never fails.
std::optional<TJpgStationDocument> FindStationDocument(const QByteArray &jpg);
