/*
 * Answers what a name is on disk by stat, following links, using its native bytes.
 */
#include "io/FileKind.h"

#include "io/NativePath.h"

#include <cerrno>
#include <sys/stat.h>

namespace
{

// The status of name; errno tells why there is none.
bool statusOf(const QString &name, struct stat &st)
{
    return ::stat(NativePath(name).constData(), &st) == 0;
}

} // namespace

bool IsRegularFile(const QString &name)
{
    struct stat st {
    };
    return statusOf(name, st) && S_ISREG(st.st_mode);
}

bool IsFolder(const QString &name)
{
    struct stat st {
    };
    return statusOf(name, st) && S_ISDIR(st.st_mode);
}

bool IsGone(const QString &name)
{
    struct stat st {
    };
    // Only ENOENT or ENOTDIR counts as gone; EACCES and other stat failures leave the name not
    // gone.
    return !statusOf(name, st) && (errno == ENOENT || errno == ENOTDIR);
}
