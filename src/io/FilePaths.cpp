/*
 * Turns the names given to a save into the file that the save writes, and builds and recognises
 * the hidden names of its temporary and backup files. The path functions work on QString names and
 * reach the system through NativePath, so bytes that are not UTF-8 pass through unchanged. NewName
 * joins a Stem that may be shortened, 8 random hex digits and an 8-digit Check of them.
 * IsTemporaryNameFor recomputes Stem and Check from the entry, so it accepts only names that this
 * user's saves of that file produce. LooksLikeTemporaryName checks only the shape, through
 * UniqueOf.
 */
#include "io/FilePaths.h"

#include "io/EFileError.h"
#include "io/NativePath.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Linux follows at most 40 links in one name; a longer chain is a loop.
constexpr int MaxLinks = 40;
// The longest single name that a temporary name may reach; Stem sizes its room from it.
constexpr qsizetype NameMax = 255;
const QByteArray TemporarySuffix = ".orvane-tmp";
const QByteArray BackupSuffix = ".orvane-old";
// The unique part: 8 random hex digits, then 8 of the check.
constexpr qsizetype RandomDigits = 8;
constexpr qsizetype UniqueDigits = 2 * RandomDigits;
constexpr qsizetype HashDigits = 12;

// Ties the random digits to the effective user and to the full, unshortened name. A name made for
// another user, or for another file with the same stem, therefore fails IsTemporaryNameFor. It
// returns the first 8 lowercase hex digits of a SHA-1.
QByteArray Check(const QByteArray &random, const QByteArray &fileName)
{
    const QByteArray text = "orvane-save/" + random + '/' +
                            QByteArray::number(qulonglong(::geteuid())) + '/' + fileName;
    return QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(RandomDigits);
}

// The part of fileName a temporary name holds: all of it when it fits, else its start
// cut before a character (never inside a UTF-8 sequence) and a hash of the whole name.
QByteArray Stem(const QByteArray &fileName, qsizetype suffix)
{
    // Worked case for the 11-byte ".orvane-tmp": room = 255 - 2 - 16 - 11 = 226. A name of 226
    // bytes or fewer is kept whole. A 300-byte name is cut to 213 bytes, and the '~' and 12 hash
    // digits bring it back to 226.
    const qsizetype room = NameMax - 2 - UniqueDigits - suffix;
    if (fileName.size() <= room)
        return fileName;
    qsizetype cut = room - HashDigits - 1;
    // Steps back over continuation bytes (10xxxxxx) so the cut lands on the first byte of a
    // character.
    while (cut > 0 && (quint8(fileName[cut]) & 0xC0) == 0x80)
        --cut;
    return fileName.left(cut) + '~' +
           QCryptographicHash::hash(fileName, QCryptographicHash::Sha1).toHex().left(HashDigits);
}

QByteArray NewName(const QByteArray &fileName, const QByteArray &suffix)
{
    // A 32-bit value has at most 8 hex digits, and the padding makes it exactly 8, e.g. 0x1a2b
    // becomes "00001a2b". UniqueOf can then find the unique part by its position.
    const QByteArray random = QByteArray::number(QRandomGenerator::system()->generate(), 16)
                                  .rightJustified(RandomDigits, '0');
    return '.' + Stem(fileName, suffix.size()) + '.' + random + Check(random, fileName) + suffix;
}

// Only lowercase digits count, as toHex and QByteArray::number produce; a name with uppercase hex
// is not taken for a leftover.
bool IsHex(const QByteArray &text)
{
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// The unique part of entry when it has the form ".STEM.UNIQUE<suffix>"; empty otherwise.
QByteArray UniqueOf(const QByteArray &entry, const QByteArray &suffix)
{
    // Worked case: ".a.0123456789abcdef.orvane-tmp" has 30 bytes, so end = 19. The '.' sits at 19
    // - 17 = 2 and the unique part is bytes 3 to 18.
    const qsizetype end = entry.size() - suffix.size();
    if (!entry.startsWith('.') || !entry.endsWith(suffix) || end < UniqueDigits + 2 ||
        entry[end - UniqueDigits - 1] != '.')
        return {};
    const QByteArray unique = entry.mid(end - UniqueDigits, UniqueDigits);
    return IsHex(unique) ? unique : QByteArray();
}

} // namespace

QString ResolveLinks(const QString &name)
{
    QString current = name;
    // Each pass follows one link, e.g. "/a/l" pointing to "b/f" gives "/a/b/f".
    for (int i = 0; i < MaxLinks; ++i) {
        const QByteArray path = NativePath(current);
        struct stat st {
        };
        // A name that does not exist ends the chain too, so the last link's target is returned
        // before anything is there.
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        // A link whose lstat size is 0 gets a buffer of PATH_MAX bytes.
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
    // Examples: "a/b" gives "a", "/b" gives "/", "b" gives ".", and "a/" gives "a".
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : name.left(slash);
}

QString BaseNameOf(const QString &name)
{
    // With no slash, lastIndexOf gives -1 and the whole name is kept; a trailing slash gives an
    // empty base.
    return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

QString AbsolutePath(const QString &name)
{
    // cleanPath folds ".." as text: "/a/l/../b" becomes "/a/b" even when l is a link.
    if (name.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(name);
    QByteArray cwd(PATH_MAX + 1, '\0');
    if (::getcwd(cwd.data(), size_t(cwd.size())) == nullptr)
        return QDir::cleanPath(name);
    // The size is cut at the terminator so that none of the buffer's zero tail joins the path.
    cwd.truncate(qsizetype(qstrlen(cwd.constData())));
    return QDir::cleanPath(PathFromNative(cwd) + QLatin1Char('/') + name);
}

QString PhysicalPath(const QString &name)
{
    const QString file = ResolveLinks(name);
    const QString base = BaseNameOf(file);
    // "x/..", "x/." and "x/" name a folder themselves: it is resolved whole.
    const bool plain = !base.isEmpty() && base != QLatin1String(".") && base != QLatin1String("..");
    const QString folder = plain ? FolderOf(file) : file;
    const std::unique_ptr<char, decltype(&std::free)> real(
        ::realpath(NativePath(folder).constData(), nullptr), &std::free);
    if (!real)
        return AbsolutePath(file);
    const QString resolved = PathFromNative(QByteArray(real.get()));
    if (!plain)
        return resolved;
    // A folder that resolves to "/" already ends in a slash, so "/x" stays "/x" and does not
    // become "//x".
    return resolved.endsWith(QLatin1Char('/')) ? resolved + base
                                               : resolved + QLatin1Char('/') + base;
}

QByteArray NewTemporaryNameFor(const QByteArray &fileName)
{
    return NewName(fileName, TemporarySuffix);
}

QByteArray NewBackupNameFor(const QByteArray &fileName)
{
    return NewName(fileName, BackupSuffix);
}

bool IsTemporaryNameFor(const QByteArray &entry, const QByteArray &fileName)
{
    const QByteArray unique = UniqueOf(entry, TemporarySuffix);
    if (unique.isEmpty())
        return false;
    const QByteArray stem = Stem(fileName, TemporarySuffix.size());
    // The length test and the stem's position, together with UniqueOf's dot test, demand exactly
    // the layout that NewName gives fileName. The recomputed check then ties the entry to this
    // user and this file.
    return entry.size() == 2 + stem.size() + UniqueDigits + TemporarySuffix.size() &&
           entry.mid(1, stem.size()) == stem &&
           unique.right(RandomDigits) == Check(unique.left(RandomDigits), fileName);
}

bool LooksLikeTemporaryName(const QByteArray &entry)
{
    return !UniqueOf(entry, TemporarySuffix).isEmpty() || !UniqueOf(entry, BackupSuffix).isEmpty();
}
