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

// name made absolute against the current folder and cleaned of "." and ".." parts as
// text. Only for showing names: to compare files or place outputs use PhysicalPath.
QString AbsolutePath(const QString &name);

// What name stands for on disk: links followed (as ResolveLinks), then the folder's
// real path (symbolic links and ".." resolved by the system, as the kernel resolves
// them) and the last part. Two names of one place give the same text, also when the
// file does not exist yet; a folder that does not exist leaves AbsolutePath's text.
QString PhysicalPath(const QString &name);

// The hidden name of a temporary file that a save of fileName (bytes, no folder) writes
// before it goes into place: ".NAME.UNIQUE.orvane-tmp". UNIQUE is random and carries a
// check of the name and of the user, so a leftover can be told from a user's file; NAME
// is shortened between two characters, with a hash of the whole name, when the result
// would pass the folder's name limit.
QByteArray NewTemporaryNameFor(const QByteArray &fileName);
// The same with ".orvane-old": the copy of a file's old contents that a save writing over
// it in place keeps until the new contents are complete.
QByteArray NewBackupNameFor(const QByteArray &fileName);
// True when entry (a name in the folder of fileName) is a temporary name this user's
// saves of fileName make.
bool IsTemporaryNameFor(const QByteArray &entry, const QByteArray &fileName);
// True when entry has the form of any temporary or backup name of a save (for any file
// and user): such a name is never a save's target.
bool LooksLikeTemporaryName(const QByteArray &entry);
