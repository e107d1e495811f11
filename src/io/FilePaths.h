// Path arithmetic for saves, on names as the program carries them (see NativePath.h):
// no Qt file classes, so names that are not UTF-8 survive.
#pragma once

#include <QByteArray>
#include <QString>

// The file a save to name writes: symbolic links followed to the end of the chain, also
// when the last link points at a file that does not exist yet (it is created there).
// Throws EFileError for a loop of links.
QString ResolveLinks(const QString &name);

// The folder part of name ("." when it has none) and its last part.
QString FolderOf(const QString &name);
QString BaseNameOf(const QString &name);

// name made absolute against the current folder and cleaned of "." and ".." parts.
QString AbsolutePath(const QString &name);

// The hidden name of the temporary file a save of fileName (bytes, no folder) writes
// before renaming it into place: ".NAME.orvane-tmp", shortened with a hash of the whole
// name when NAME is too long for the folder's name limit, so every target has one
// recognisable temporary name.
QByteArray TemporaryNameFor(const QByteArray &fileName);
