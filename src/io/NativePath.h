// File names as the system stores them (bytes) and as the program shows them (text).
//
// Linux file names are bytes; most are UTF-8 but some are not (files copied from old
// media, other systems' encodings). To keep every name usable, a byte that is not part
// of valid UTF-8 travels inside a QString as the lone surrogate U+DC80 + byte, the way
// Python's "surrogateescape" does, and turns back into the same byte on the way out.
// Every file operation of the program takes its name through NativePath().
#pragma once

#include <QByteArray>
#include <QString>

// The bytes of a file name given as text: UTF-8, escaped bytes restored.
QByteArray NativePath(const QString &path);

// The text of a file name given as bytes (e.g. a command-line argument): valid UTF-8
// decoded, every other byte escaped. NativePath(PathFromNative(b)) == b for all b.
QString PathFromNative(const QByteArray &bytes);

// True when the name holds escaped bytes (its bytes are not valid UTF-8).
bool HasEscapedBytes(const QString &path);

// The name for people and for JSON: escaped bytes shown as U+FFFD.
QString DisplayPath(const QString &path);

// The name's bytes with '%' and every byte outside printable ASCII written as %XX,
// e.g. "caf%E9.wav": lossless, for scripts that must find the file again.
QString PercentEncodedPath(const QString &path);
