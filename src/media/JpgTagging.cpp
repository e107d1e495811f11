#include "media/JpgTagging.h"

#include "media/EMediaError.h"
#include "media/EmbeddedText.h"
#include "media/JpgLayout.h"
#include "media/JpgTagPlan.h"

#include "io/EFileError.h"
#include "io/TAtomicFile.h"
#include "io/TSourceFile.h"

#include <optional>

QByteArray ReplaceJpgStationDocument(const QByteArray &picture, const QByteArray &comment)
{
    const TJpgBytes bytes(picture);
    const std::vector<TJpgChange> changes = PlanJpgStationDocument(bytes, comment);
    QByteArray out;
    out.reserve(ChangedSize(picture.size(), changes));
    ApplyJpgChanges(
        picture.size(), changes,
        [&](qint64 from, qint64 count) { out.append(picture.constData() + from, count); },
        [&](const QByteArray &inserted) { out.append(inserted); });
    return out;
}

TJpgSource OpenJpgSource(const QString &fileName, const TLockRequest &lock)
{
    TJpgSource source;
    QByteArray head(3, '\0');
    try {
        source.File = TSourceFile::Open(fileName, lock);
        head.truncate(source.File.Handle().ReadAt(0, head.data(), head.size()));
    } catch (const EFileError &e) {
        throw EMediaError(fileName, e);
    }
    if (!LooksLikeJpeg(head))
        throw EMediaError(fileName, QStringLiteral("not a JPEG picture"));
    return source;
}

std::optional<TJpgStationDocument> ReadJpgStationDocument(const QString &fileName)
{
    const TJpgSource source = OpenJpgSource(fileName);
    try {
        return FindStationDocument(source.Bytes());
    } catch (const EFileError &e) {
        throw EMediaError(fileName, e);
    }
}

void TagJpgFile(const QString &source, const QString &target, const QString &text,
                const TTagProgress &progress, const TSaveOptions &options)
{
    // Read and written under one lock when the picture is tagged in place, so that a
    // second writer neither reads it half-tagged nor writes over this one's tag.
    const bool inPlace = SameFile(source, target);
    TJpgSource picture = OpenJpgSource(
        source, {inPlace ? TLockMode::Exclusive : TLockMode::Shared, options.LockWait, true});
    TagJpgPicture(picture, target, text, progress, options);
}

namespace
{

// Writes the changed picture into the temporary file: the kept stretches copied from the
// source in the kernel, the changes written.
void writeChanged(TAtomicFile &temp, const TFileHandle &source, qint64 size,
                  const std::vector<TJpgChange> &changes, const TTagProgress &progress)
{
    TFileHandle &out = temp.File();
    const qint64 total = ChangedSize(size, changes);
    if (progress)
        progress(0, total);
    qint64 written = 0;
    const auto check = [&](bool done) {
        if (!done)
            throw EFileError(
                QStringLiteral("Cannot write file \"%1\". %2").arg(temp.Target(), out.LastError()));
    };
    const auto report = [&](qint64 done) {
        if (progress)
            progress(done, total);
    };
    ApplyJpgChanges(
        size, changes,
        [&](qint64 from, qint64 count) {
            check(out.CopyFrom(source, from, written, count,
                               [&](qint64 done) { report(written + done); }) == count);
            written += count;
        },
        [&](const QByteArray &bytes) {
            check(out.WriteAt(written, bytes.constData(), bytes.size()) == bytes.size());
            written += bytes.size();
            report(written);
        });
    report(written); // a hole at the end is copied without a report
}

} // namespace

void TagJpgPicture(TJpgSource &source, const QString &target, const QString &text,
                   const TTagProgress &progress, const TSaveOptions &options)
{
    // One writer at a time over the picture (the lock it held comes back afterwards); and
    // what is read for the copy must be the picture as it was opened.
    std::optional<TSourceFile::TExclusive> exclusive;
    try {
        if (source.File.IsTarget(target))
            exclusive.emplace(source.File, options.LockWait);
        source.File.CheckContentUnchanged();
    } catch (const EFileError &e) {
        throw EMediaError(target, e);
    }
    const TJpgBytes bytes = source.Bytes();
    std::vector<TJpgChange> changes;
    try {
        changes = PlanJpgStationDocument(bytes, EncodeEmbeddedText(text));
    } catch (const std::runtime_error &e) {
        throw EMediaError(source.File.Name(), e);
    }
    try {
        TAtomicFile temp(target, &source.File, options);
        writeChanged(temp, source.File.Handle(), bytes.Size(), changes, progress);
        // Bytes copied from a picture that changed meanwhile would make a mixed file.
        source.File.CheckContentUnchanged();
        temp.Commit();
    } catch (const EFileError &e) {
        throw EMediaError(target, e);
    }
}
