// Runs the built orvane-tag as a script would and collects what it says.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// status stays -1 when the tool did not exit normally, for example when a signal ended it.
struct TRun {
    int status = -1;
    QByteArray out, err;
};

inline TRun run(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(ORVANE_TAG_PATH), arguments);
    // A time-out fails the test after two minutes but still returns whatever was read.
    EXPECT_TRUE(process.waitForFinished(120000)) << arguments.join(' ').toStdString();
    TRun result;
    // A crash therefore gives -1 and can never pass as status 0.
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// The same with arguments given as bytes (file names that are not UTF-8 included).
inline TRun runBytes(const QList<QByteArray> &arguments)
{
    // Output goes to files instead of pipes, so the child needs no reader while it runs. The
    // folder is removed when this function returns.
    QTemporaryDir outputs;
    const QByteArray out = QFile::encodeName(outputs.filePath(QStringLiteral("out")));
    const QByteArray err = QFile::encodeName(outputs.filePath(QStringLiteral("err")));
    // argv points into the argument QByteArrays and must end with nullptr, as execv requires.
    std::vector<const char *> argv{ORVANE_TAG_PATH};
    for (const QByteArray &argument : arguments)
        argv.push_back(argument.constData());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int o = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = ::open(err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(o, 1);
        ::dup2(e, 2);
        ::execv(ORVANE_TAG_PATH, const_cast<char *const *>(argv.data()));
        // Reached only if execv fails. _exit skips the copied process's exit handlers, and 127 is
        // the usual code for a program that could not be run.
        _exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    TRun result;
    // As in run(), an end by signal gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    QFile o(QFile::decodeName(out)), e(QFile::decodeName(err));
    if (o.open(QIODevice::ReadOnly))
        result.out = o.readAll();
    if (e.open(QIODevice::ReadOnly))
        result.err = e.readAll();
    return result;
}
