// A small filesystem of a chosen kind mounted for one test: tmpfs to fill a disk, XFS or
// btrfs to see blocks shared, FAT and exFAT (the kernel's driver where the machine has
// it, else the FUSE driver) for a USB stick, and "noxattr", a folder mounted through
// FUSE without extended attributes. Needs the superuser and the tools (scripts/deps.sh
// installs them); a test skips with Reason() where the machine cannot mount one.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testsupport
{

class TScratchMount
{
public:
    // type: "tmpfs", "xfs", "btrfs", "vfat", "exfat" or "noxattr"; sizeMiB: its size.
    TScratchMount(const QString &type, int sizeMiB);
    ~TScratchMount();
    TScratchMount(const TScratchMount &) = delete;
    TScratchMount &operator=(const TScratchMount &) = delete;

    bool IsMounted() const { return FMounted; }
    // Why it is not mounted.
    const QString &Reason() const { return FReason; }
    // The mounted folder.
    QString Path() const { return FDir.filePath(QStringLiteral("mnt")); }
    // How it was mounted, e.g. "vfat through FUSE (fusefat)".
    const QString &Driver() const { return FDriver; }

private:
    QString MakeImage(const QString &type, int sizeMiB);
    QString Mount(const QString &type, const QString &image);

    QTemporaryDir FDir;
    int FSizeMiB = 0;
    bool FMounted = false;
    QString FReason;
    QString FDriver;
};

// The bytes of the file that share their disk blocks with another file (FIEMAP's shared
// extents, after a flush); -1 when the file cannot be opened.
qint64 SharedBytes(const QString &name);

} // namespace testsupport

// Skips the current test unless the mount is there.
#define ORVANE_REQUIRE_MOUNT(mount)                                                                \
    do {                                                                                           \
        if (!(mount).IsMounted())                                                                  \
            GTEST_SKIP() << (mount).Reason().toStdString();                                        \
    } while (0)
