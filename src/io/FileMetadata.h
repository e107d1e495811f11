// What a file keeps when a save replaces it with a new one: owner and group (as far as
// the process may set them), permission bits, extended attributes and ACLs.
#pragma once

#include <QString>

#include <sys/stat.h>

class TFileHandle;

// Gives file the owner, group and mode of st and every extended attribute of the file
// named name (ACLs are attributes too). Throws EFileError naming name when the mode or
// an attribute that carries user data or access rights cannot be set; labels the
// system manages itself (security.*, trusted.*) are kept where the process may, and
// what the filesystem cannot hold (mode and owner on FAT, attributes where it has none:
// ENOTSUP, ENOSYS, EPERM) is left as the filesystem gives it.
void CopyFileMetadata(const QString &name, const struct stat &st, TFileHandle &file);

// Gives a new file (no file was replaced) the mode a program's new files get (0666 less
// the umask), as far as the filesystem holds modes. Throws EFileError naming name.
void GiveNewFileMode(const QString &name, TFileHandle &file);
