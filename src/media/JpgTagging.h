// Tagging JPG pictures with the station document, shared by the window and the
// command-line tagger so that both write and read exactly the same bytes.
#pragma once

#include "media/JpgStationDocument.h"
#include "media/TagProgress.h"

#include "io/TSaveOptions.h"
#include "io/TSourceFile.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The picture with comment as its one station document: every comment segment holding
// a station document is removed (in the picture, in later pictures of the file and
// before a trailer's end marker), and a new segment goes just before the picture's own
// end-of-image marker, or is appended with a new marker when the picture is cut short
// in its scan data. Every other byte is kept, other comments and trailers included; a
// multi-picture index is updated so it still finds the later pictures. Throws
// std::runtime_error for a non-JPEG, a header segment that runs past the end, or a
// comment longer than one segment can hold.
QByteArray ReplaceJpgStationDocument(const QByteArray &picture, const QByteArray &comment);

// The station document of the picture file; nullopt when it carries none. Throws
// EMediaError when the file cannot be read or is no JPEG.
std::optional<TJpgStationDocument> ReadJpgStationDocument(const QString &fileName);

// A picture read whole to be tagged later: the file as opened (checked again before a
// save over it) and its bytes.
struct TJpgSource {
    TSourceFile File;
    QByteArray Bytes;
};

// Opens and reads the picture, taking the lock asked for. Throws EMediaError when the
// file cannot be read, is busy or is no JPEG.
TJpgSource OpenJpgSource(const QString &fileName, const TLockRequest &lock = {});

// Writes source with the text (as embedded text: UTF-8, CR LF) in a new comment
// segment to target, which may be source itself (it is then locked while it is read
// and written). The write is atomic: on any failure EMediaError is thrown and target
// is left as it was.
void TagJpgFile(const QString &source, const QString &target, const QString &text,
                const TTagProgress &progress = {}, const TSaveOptions &options = {});

// The same for a picture already read: writes its bytes with the text in a new comment
// segment to target, atomically, over the source file only while it is as it was read.
// Throws as TagJpgFile.
void TagJpgPicture(TJpgSource &source, const QString &target, const QString &text,
                   const TTagProgress &progress = {}, const TSaveOptions &options = {});
