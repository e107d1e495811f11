// Tagging JPG pictures with the station document, shared by the window and the
// command-line tagger so that both write and read exactly the same bytes.
#pragma once

#include "media/JpgBytes.h"
#include "media/JpgStationDocument.h"
#include "media/TagProgress.h"

#include "io/TSaveOptions.h"
#include "io/TSourceFile.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The picture with comment as its one station document, as PlanJpgStationDocument
// plans it, made in memory (for small pictures: tests and checks). Every other byte is
// kept, other comments and trailers included. Throws std::runtime_error as the plan does.
QByteArray ReplaceJpgStationDocument(const QByteArray &picture, const QByteArray &comment);

// The station document of the picture file, read through a bounded window; nullopt when it
// carries none. Throws EMediaError when the file cannot be read or is no JPEG.
std::optional<TJpgStationDocument> ReadJpgStationDocument(const QString &fileName);

// A picture opened to be looked at and tagged later: the file as opened (checked again
// before it is read for a save, and before a save over it). Its bytes are read from the
// file when they are needed, never held whole.
struct TJpgSource {
    TSourceFile File;
    // The picture's bytes as the walk and the tagger read them; valid while File is open.
    TJpgBytes Bytes() const { return TJpgBytes(File.Handle()); }
};

// Opens the picture, taking the lock asked for. Throws EMediaError when the file cannot be
// read, is busy or does not start like a JPEG.
TJpgSource OpenJpgSource(const QString &fileName, const TLockRequest &lock = {});

// Writes source with the text (as embedded text: UTF-8, CR LF) in a new comment
// segment to target, which may be source itself (it is then locked while it is read
// and written). The write is atomic: on any failure EMediaError is thrown and target
// is left as it was.
void TagJpgFile(const QString &source, const QString &target, const QString &text,
                const TTagProgress &progress = {}, const TSaveOptions &options = {});

// The same for a picture already opened: writes it with the text in a new comment segment
// to target, atomically, copying the unchanged bytes from the file in the kernel (blocks
// shared where the filesystem clones, holes kept). Refused (EMediaError) when the file
// changed since it was opened; over the source file only while it is as it was opened.
void TagJpgPicture(TJpgSource &source, const QString &target, const QString &text,
                   const TTagProgress &progress = {}, const TSaveOptions &options = {});
