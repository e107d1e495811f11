/*
 * Builds TFileIdentity values from a stat result or from a name looked up now, and compares two
 * names by device and inode.
 */
#include "io/TFileIdentity.h"

#include "io/NativePath.h"

TFileIdentity TFileIdentity::Of(const struct stat &st)
{
    TFileIdentity id;
    id.Device = st.st_dev;
    id.Inode = st.st_ino;
    id.Size = st.st_size;
    id.Modified = st.st_mtim;
    id.StatusChanged = st.st_ctim;
    id.Links = st.st_nlink;
    return id;
}

std::optional<TFileIdentity> TFileIdentity::OfPath(const QString &name)
{
    struct stat st {
    };
    // An empty name or a failed stat, such as a missing file, gives nullopt.
    if (name.isEmpty() || ::stat(NativePath(name).constData(), &st) != 0)
        return std::nullopt;
    return Of(st);
}

bool SameFile(const QString &a, const QString &b)
{
    const auto x = TFileIdentity::OfPath(a);
    const auto y = TFileIdentity::OfPath(b);
    // False when either name has no file, so two missing names never match.
    return x && y && x->SameFile(*y);
}
