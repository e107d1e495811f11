#include "io/FileMetadata.h"

#include "io/EFileError.h"
#include "io/NativePath.h"
#include "io/TFileHandle.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <optional>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{

EFileError CannotKeep(const QString &name, const QString &what, int error)
{
    return EFileError(QStringLiteral("Cannot keep the %1 of \"%2\". %3")
                          .arg(what, name, EFileError::SystemReason(error)));
}

// Attributes the kernel or a security module manages: a process may be denied them
// without any user data being lost (the new file gets its own label).
bool SystemManaged(const QByteArray &attribute)
{
    return attribute.startsWith("security.") || attribute.startsWith("trusted.");
}

// The filesystem cannot hold this kind of metadata (FAT or exFAT, also through FUSE, a
// filesystem without extended attributes or ACLs): keeping it is best effort there, as
// it is for cp, and nothing is lost that the file had.
bool CannotHold(int error)
{
    return error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS || error == EPERM;
}

// Calls f(buffer, size) until the buffer is large enough; the bytes, or nullopt with
// errno set.
template <typename F> std::optional<QByteArray> Sized(F f)
{
    QByteArray buffer;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t needed = f(nullptr, 0);
        if (needed < 0)
            return std::nullopt;
        buffer.resize(needed);
        const ssize_t got = f(buffer.data(), size_t(buffer.size()));
        if (got >= 0) {
            buffer.truncate(got);
            return buffer;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

void CopyFileMetadata(const QString &name, const struct stat &st, TFileHandle &file)
{
    // The owner first: changing it clears set-user-ID bits, which the mode then restores.
    if (::fchown(file.Fd(), st.st_uid, st.st_gid) != 0 &&
        ::fchown(file.Fd(), uid_t(-1), st.st_gid) != 0) {
        // Only the superuser may give files away; the file stays the saver's.
    }
    // The new file is this process's own: a refusal comes from the filesystem.
    if (::fchmod(file.Fd(), st.st_mode & 07777) != 0 && !CannotHold(errno))
        throw CannotKeep(name, QStringLiteral("permissions"), errno);

    const QByteArray path = NativePath(name);
    const auto names = Sized(
        [&](char *buffer, size_t size) { return ::listxattr(path.constData(), buffer, size); });
    if (!names) {
        if (errno == ENOENT || CannotHold(errno))
            return; // the filesystem keeps none
        throw CannotKeep(name, QStringLiteral("extended attributes"), errno);
    }
    for (const QByteArray &attribute : names->split('\0')) {
        if (attribute.isEmpty())
            continue;
        const auto value = Sized([&](char *buffer, size_t size) {
            return ::getxattr(path.constData(), attribute.constData(), buffer, size);
        });
        const bool set = value && ::fsetxattr(file.Fd(), attribute.constData(), value->constData(),
                                              size_t(value->size()), 0) == 0;
        if (!set && value && errno != EPERM && CannotHold(errno))
            return; // a file beside it cannot have them: a filesystem without attributes
        if (!set && !SystemManaged(attribute))
            throw CannotKeep(
                name, QStringLiteral("extended attribute \"%1\"").arg(QString::fromUtf8(attribute)),
                errno);
    }
}

void GiveNewFileMode(const QString &name, TFileHandle &file)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(file.Fd(), 0666 & ~mask) != 0 && !CannotHold(errno))
        throw EFileError(QStringLiteral("Cannot write file \"%1\". %2")
                             .arg(name, EFileError::SystemReason(errno)));
}
