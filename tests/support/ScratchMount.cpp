#include "ScratchMount.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <vector>

namespace testsupport
{

namespace
{

// Runs a program; empty when it succeeded, else what it said.
QString Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return program + QStringLiteral(" did not finish");
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return {};
    return program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll()).trimmed();
}

} // namespace

TScratchMount::TScratchMount(const QString &type, int sizeMiB)
{
    if (::geteuid() != 0) {
        FReason = QStringLiteral("mounting a scratch %1 needs the superuser").arg(type);
        return;
    }
    QDir(FDir.path()).mkdir(QStringLiteral("mnt"));
    QStringList arguments;
    if (type == QLatin1String("tmpfs")) {
        arguments = {QStringLiteral("-t"),      QStringLiteral("tmpfs"),
                     QStringLiteral("-o"),      QStringLiteral("size=%1k").arg(sizeMiB * 1024),
                     QStringLiteral("scratch"), Path()};
    } else {
        const QString mkfs = QStandardPaths::findExecutable(
            QStringLiteral("mkfs.") + type, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (mkfs.isEmpty()) {
            FReason = QStringLiteral("mkfs.%1 is not installed").arg(type);
            return;
        }
        const QString image = FDir.filePath(QStringLiteral("image"));
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(sizeMiB) << 20)) {
            FReason = QStringLiteral("cannot make the %1 image").arg(type);
            return;
        }
        file.close();
        if (const QString error = Run(mkfs, {QStringLiteral("-q"), image}); !error.isEmpty()) {
            FReason = error;
            return;
        }
        arguments = {QStringLiteral("-o"), QStringLiteral("loop"), image, Path()};
    }
    FReason = Run(QStringLiteral("mount"), arguments);
    FMounted = FReason.isEmpty();
    if (!FMounted)
        FReason = QStringLiteral("cannot mount a scratch %1: %2").arg(type, FReason);
}

TScratchMount::~TScratchMount()
{
    if (FMounted)
        Run(QStringLiteral("umount"), {Path()});
}

qint64 SharedBytes(const QString &name)
{
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY);
    if (fd < 0)
        return -1;
    ::fsync(fd);
    std::vector<char> buffer(sizeof(fiemap) + 256 * sizeof(fiemap_extent));
    auto *map = reinterpret_cast<fiemap *>(buffer.data());
    map->fm_start = 0;
    map->fm_length = ~0ULL;
    map->fm_flags = FIEMAP_FLAG_SYNC;
    map->fm_extent_count = 256;
    qint64 shared = 0;
    if (::ioctl(fd, FS_IOC_FIEMAP, map) == 0)
        for (unsigned i = 0; i < map->fm_mapped_extents; ++i)
            if (map->fm_extents[i].fe_flags & FIEMAP_EXTENT_SHARED)
                shared += qint64(map->fm_extents[i].fe_length);
    ::close(fd);
    return shared;
}

} // namespace testsupport
