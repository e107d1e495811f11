/*
 * Mounts a throwaway filesystem of a chosen kind in a temporary directory for tests, and measures
 * how much of a file shares extents with others. The constructor requires root and creates "mnt"
 * and "under" directories. Except for tmpfs and noxattr, it builds an image with the matching mkfs
 * tool. Mount then picks the driver: tmpfs, bindfs over "under", a kernel loop mount, or a FUSE
 * fallback for vfat and exfat. FDriver records which driver was chosen. FReason stays empty on
 * success and otherwise holds why the mount failed, and the destructor unmounts only when FMounted
 * is set. SharedBytes is separate: it sums the file's extents that FIEMAP flags as shared.
 */
#include "ScratchMount.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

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
    // Merging the channels lets the returned message carry whatever the tool printed on either
    // stream.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return program + QStringLiteral(" did not finish");
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return {};
    return program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll()).trimmed();
}

QString Tool(const QString &name)
{
    // Only these four directories are searched, not PATH, so tools in sbin directories are found
    // even when PATH omits them.
    return QStandardPaths::findExecutable(name,
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                           QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
}

// The kernel has a driver for the filesystem (built in or loaded).
bool KernelHas(const QString &type)
{
    QFile list(QStringLiteral("/proc/filesystems"));
    if (!list.open(QIODevice::ReadOnly))
        return false;
    // A line such as "nodev\ttmpfs" becomes "nodev tmpfs", and its last field, "tmpfs", is
    // compared with type.
    for (const QByteArray &line : list.readAll().split('\n'))
        if (line.simplified().split(' ').last() == type.toUtf8())
            return true;
    return false;
}

} // namespace

TScratchMount::TScratchMount(const QString &type, int sizeMiB) : FSizeMiB(sizeMiB)
{
    if (::geteuid() != 0) {
        FReason = QStringLiteral("mounting a scratch %1 needs the superuser").arg(type);
        return;
    }
    QDir(FDir.path()).mkdir(QStringLiteral("mnt"));
    QDir(FDir.path()).mkdir(QStringLiteral("under"));
    // tmpfs needs no backing image, and noxattr mounts bindfs over the "under" directory instead
    // of an image.
    const bool imageless = type == QLatin1String("tmpfs") || type == QLatin1String("noxattr");
    const QString image = imageless ? QString() : MakeImage(type, sizeMiB);
    // MakeImage has already set FReason to the cause.
    if (!imageless && image.isEmpty())
        return;
    FReason = Mount(type, image);
    FMounted = FReason.isEmpty();
    if (!FMounted)
        FReason = QStringLiteral("cannot mount a scratch %1: %2").arg(type, FReason);
}

QString TScratchMount::MakeImage(const QString &type, int sizeMiB)
{
    const QString mkfs = Tool(QStringLiteral("mkfs.") + type);
    if (mkfs.isEmpty()) {
        FReason = QStringLiteral("mkfs.%1 is not installed").arg(type);
        return {};
    }
    const QString image = FDir.filePath(QStringLiteral("image"));
    QFile file(image);
    // The shift converts MiB to bytes: 64 becomes 67108864.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(sizeMiB) << 20)) {
        FReason = QStringLiteral("cannot make the %1 image").arg(type);
        return {};
    }
    file.close();
    // Every type except vfat and exfat gets -q.
    const QStringList quiet = type == QLatin1String("vfat") || type == QLatin1String("exfat")
                                  ? QStringList()
                                  : QStringList{QStringLiteral("-q")};
    if (const QString error = Run(mkfs, quiet + QStringList{image}); !error.isEmpty()) {
        FReason = error;
        return {};
    }
    return image;
}

// Mounts the kind at Path(); empty when it is mounted, else why not.
QString TScratchMount::Mount(const QString &type, const QString &image)
{
    FDriver = type;
    // The size is given in KiB, so 64 MiB becomes "size=65536k"; "scratch" is the mount's source
    // name.
    if (type == QLatin1String("tmpfs"))
        return Run(QStringLiteral("mount"),
                   {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                    QStringLiteral("size=%1k").arg(FSizeMiB * 1024), QStringLiteral("scratch"),
                    Path()});
    if (type == QLatin1String("noxattr")) {
        FDriver = QStringLiteral("bindfs --xattr-none (FUSE)");
        if (Tool(QStringLiteral("bindfs")).isEmpty())
            return QStringLiteral("bindfs is not installed");
        return Run(QStringLiteral("bindfs"), {QStringLiteral("--xattr-none"),
                                              FDir.filePath(QStringLiteral("under")), Path()});
    }
    // xfs and btrfs go to the loop mount even when /proc/filesystems does not list them.
    if (KernelHas(type) || type == QLatin1String("xfs") || type == QLatin1String("btrfs"))
        return Run(QStringLiteral("mount"),
                   {QStringLiteral("-o"), QStringLiteral("loop"), image, Path()});
    // No driver in the kernel: the FUSE one, as a desktop without it would use.
    if (type == QLatin1String("vfat")) {
        FDriver = QStringLiteral("vfat through FUSE (fusefat)");
        if (Tool(QStringLiteral("fusefat")).isEmpty())
            return QStringLiteral("the kernel has no vfat and fusefat is not installed");
        return Run(QStringLiteral("fusefat"), {QStringLiteral("-s"), QStringLiteral("-o"),
                                               QStringLiteral("rw+"), image, Path()});
    }
    // Any other type the kernel lacks ends up here and is mounted through exfat-fuse.
    FDriver = QStringLiteral("exfat through FUSE (exfat-fuse)");
    if (Tool(QStringLiteral("mount.exfat-fuse")).isEmpty())
        return QStringLiteral("the kernel has no exfat and exfat-fuse is not installed");
    return Run(QStringLiteral("mount"),
               {QStringLiteral("-t"), QStringLiteral("exfat-fuse"), QStringLiteral("-o"),
                QStringLiteral("loop"), image, Path()});
}

TScratchMount::~TScratchMount()
{
    // Unmounting is retried up to 50 times, 20 ms apart, which gives a FUSE mount about one second
    // to let go.
    if (!FMounted)
        return;
    // A FUSE daemon may still hold the mount for a moment after the last file closed.
    for (int attempt = 0; attempt < 50 && !Run(QStringLiteral("umount"), {Path()}).isEmpty();
         ++attempt)
        QThread::msleep(20);
}

qint64 SharedBytes(const QString &name)
{
    // -1 means the file could not be opened; 0 can mean either no shared extents or an ioctl
    // failure.
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY);
    if (fd < 0)
        return -1;
    ::fsync(fd);
    // The buffer holds 256 extents, so only the first 256 extents of a file are ever summed.
    std::vector<char> buffer(sizeof(fiemap) + 256 * sizeof(fiemap_extent));
    auto *map = reinterpret_cast<fiemap *>(buffer.data());
    map->fm_start = 0;
    // The range covers the whole file, starting at offset 0.
    map->fm_length = ~0ULL;
    // FIEMAP_FLAG_SYNC asks the kernel to flush the file before mapping it, so delayed allocations
    // show up as real extents.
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
