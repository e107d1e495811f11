#include "ScratchMount.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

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

} // namespace testsupport
