#include "io/FilePaths.h"

#include "io/EFileError.h"
#include "io/NativePath.h"

#include <QCryptographicHash>
#include <QDir>

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Linux follows at most 40 links in one name; a longer chain is a loop.
constexpr int MaxLinks = 40;
constexpr qsizetype NameMax = 255;
const QByteArray TemporarySuffix = ".orvane-tmp";

} // namespace

QString ResolveLinks(const QString &name)
{
    QString current = name;
    for (int i = 0; i < MaxLinks; ++i) {
        const QByteArray path = NativePath(current);
        struct stat st {
        };
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        QByteArray target(qsizetype(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            return current;
        target.truncate(n);
        const QString next = PathFromNative(target);
        current =
            next.startsWith(QLatin1Char('/')) ? next : FolderOf(current) + QLatin1Char('/') + next;
    }
    throw EFileError(
        QStringLiteral("Cannot open file \"%1\". %2").arg(name, EFileError::SystemReason(ELOOP)));
}

QString FolderOf(const QString &name)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : name.left(slash);
}

QString BaseNameOf(const QString &name)
{
    return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

QString AbsolutePath(const QString &name)
{
    if (name.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(name);
    QByteArray cwd(PATH_MAX + 1, '\0');
    if (::getcwd(cwd.data(), size_t(cwd.size())) == nullptr)
        return QDir::cleanPath(name);
    cwd.truncate(qsizetype(qstrlen(cwd.constData())));
    return QDir::cleanPath(PathFromNative(cwd) + QLatin1Char('/') + name);
}

QByteArray TemporaryNameFor(const QByteArray &fileName)
{
    const qsizetype room = NameMax - 1 - TemporarySuffix.size();
    QByteArray stem = fileName;
    if (stem.size() > room) {
        const QByteArray hash =
            QCryptographicHash::hash(fileName, QCryptographicHash::Sha1).toHex().left(12);
        stem = fileName.left(room - hash.size() - 1) + '~' + hash;
    }
    return '.' + stem + TemporarySuffix;
}
