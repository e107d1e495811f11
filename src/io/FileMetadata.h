// What a file keeps when a save replaces it with a new one: owner and group (as far as
// the process may set them), permission bits, extended attributes and ACLs.
#pragma once

#include <QString>

#include <sys/stat.h>

class TFileHandle;

// Gives file the owner, group and mode of st and every extended attribute of the file
// named name (ACLs are attributes too). Throws EFileError naming name when the mode or
// an attribute that carries user data or access rights cannot be set; labels the
// system manages itself (security.*, trusted.*) are kept where the process may.
void CopyFileMetadata(const QString &name, const struct stat &st, TFileHandle &file);
