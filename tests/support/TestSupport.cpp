/*
 * File helpers the tests share: locating the corpus of real files, whole-file reads and writes
 * that throw naming the path, sparse files, back-dated modification times and writable copies in
 * scratch folders.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>

namespace testsupport
{

QString corpusDir()
{
    const char *env = std::getenv("ORVANE_CORPUS");
    const QString dir = env ? QString::fromLocal8Bit(env) : QString();
    // A folder counts as the corpus only when MANIFEST.md is in it, so a wrong or half-filled
    // ORVANE_CORPUS reads as absent.
    if (!dir.isEmpty() && QFileInfo(dir + "/MANIFEST.md").exists())
        return QDir(dir).absolutePath();
    return {};
}

std::vector<QString> corpusFiles(const QString &subFolder)
{
    std::vector<QString> files;
    const QString root = corpusDir();
    if (root.isEmpty())
        return files;
    const QDir dir(root + "/" + subFolder);
    // Only plain files, sorted by name, so tests see them in the same order on every run.
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
        files.push_back(dir.filePath(name));
    return files;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

void writeSparseFile(const QString &path, qint64 size,
                     const std::vector<std::pair<qint64, QByteArray>> &pieces)
{
    QFile f(path);
    // Resizing first sets the full length; the ranges no piece writes are never touched and stay
    // holes. The && chain stops at the first failed step.
    bool written = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.resize(size);
    for (const auto &[offset, bytes] : pieces)
        written = written && f.seek(offset) && f.write(bytes) == bytes.size();
    if (!written)
        throw std::runtime_error("cannot write " + path.toStdString());
}

void makeQuiet(const QString &path)
{
    // UTIME_OMIT keeps the access time; only the modification time is set, to now minus 3600
    // seconds.
    struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
    ::clock_gettime(CLOCK_REALTIME, &times[1]);
    times[1].tv_sec -= 3600;
    if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
        throw std::runtime_error("cannot set the time of " + path.toStdString());
}

QString copyInto(const QString &source, const QTemporaryDir &dir)
{
    const QString target = dir.filePath(QFileInfo(source).fileName());
    // QFile::copy does not overwrite an existing file, so a copy left by an earlier run is removed
    // first.
    QFile::remove(target);
    if (!QFile::copy(source, target))
        throw std::runtime_error("cannot copy " + source.toStdString());
    // The copy is made writable by its owner even when the source was read-only, so tests can
    // change it in place.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                      QFile::ReadOther);
    return target;
}

} // namespace testsupport
