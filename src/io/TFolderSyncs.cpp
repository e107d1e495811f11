/*
 * Flushes a folder by opening it as a directory and fsyncing it, ignoring failure; Sync flushes
 * each pending folder once, then empties the set.
 */
#include "io/TFolderSyncs.h"

#include <fcntl.h>
#include <unistd.h>

void SyncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void TFolderSyncs::Sync()
{
    for (const QByteArray &folder : FPending)
        SyncFolder(folder);
    FPending.clear();
}
