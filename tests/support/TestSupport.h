// Helpers shared by the tests: readable Qt strings in failure output, the message of an
// error, the corpus of real files and scratch folders.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <exception>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Failure output and streamed messages show Qt strings as quoted text.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline std::ostream &operator<<(std::ostream &os, const QString &text)
{
    return os << text.toStdString();
}

namespace testsupport
{

// The message of the error of type E that f raises; "" when it raises none (an error of
// another type passes through).
template <class E = std::exception, class F> std::string errorOf(F &&f)
{
    try {
        f();
    } catch (const E &e) {
        return e.what();
    }
    return {};
}

// Folder of real WAV and JPEG files ("wav/", "jpg/", MANIFEST.md); empty when absent.
QString corpusDir();

// Every file of the corpus sub-folder ("wav" or "jpg"), sorted; empty when absent.
std::vector<QString> corpusFiles(const QString &subFolder);

// Reads a whole file; throws std::runtime_error naming the file on failure.
QByteArray readFile(const QString &path);

// Writes a whole file; throws std::runtime_error naming the file on failure.
void writeFile(const QString &path, const QByteArray &bytes);

// Writes a file of size bytes that holds pieces (offset, bytes) and holes (reading as
// zeros, taking no disk space) everywhere else; throws std::runtime_error on failure.
void writeSparseFile(const QString &path, qint64 size,
                     const std::vector<std::pair<qint64, QByteArray>> &pieces);

// Sets the file's modification time an hour back: a recording that a recorder finished
// long ago, which a tag in place does not take for one still being recorded.
void makeQuiet(const QString &path);

// Copies a file into dir and returns the copy's path.
QString copyInto(const QString &source, const QTemporaryDir &dir);

} // namespace testsupport

// Skips the current test when the corpus is not there.
#define ORVANE_REQUIRE_CORPUS()                                                                    \
    do {                                                                                           \
        if (testsupport::corpusDir().isEmpty())                                                    \
            GTEST_SKIP() << "corpus of real files not found (set ORVANE_CORPUS or place it in "    \
                            "../shared/corpus)";                                                   \
    } while (0)
