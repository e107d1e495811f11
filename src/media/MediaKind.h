// What kind of media a file holds, told by its first bytes, not its name.
#pragma once

#include <QByteArray>
#include <QString>

enum class TMediaKind { Unknown, Wav, Jpg };

// WAV: a RIFF, RIFX, RF64 or BW64 header with form type WAVE; JPG: FF D8 FF. Unknown
// otherwise.
TMediaKind MediaKindOfBytes(const QByteArray &head);

// Reads the file's first bytes. Throws EMediaError when the file cannot be opened (a
// folder, pipe or device is refused at once).
TMediaKind MediaKindOfFile(const QString &fileName);

// "WAV", "JPG" or "unknown".
QString MediaKindName(TMediaKind kind);
