// A small filesystem of a chosen kind mounted for one test (tmpfs to fill a disk,
// XFS or btrfs to see blocks shared). Needs the superuser and the mkfs tools; a test
// skips with Reason() where the machine does not allow it.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testsupport
{

class TScratchMount
{
public:
    // type: "tmpfs", "xfs" or "btrfs"; sizeMiB: the filesystem's size.
    TScratchMount(const QString &type, int sizeMiB);
    ~TScratchMount();
    TScratchMount(const TScratchMount &) = delete;
    TScratchMount &operator=(const TScratchMount &) = delete;

    bool IsMounted() const { return FMounted; }
    // Why it is not mounted.
    const QString &Reason() const { return FReason; }
    // The mounted folder.
    QString Path() const { return FDir.filePath(QStringLiteral("mnt")); }

private:
    QTemporaryDir FDir;
    bool FMounted = false;
    QString FReason;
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
