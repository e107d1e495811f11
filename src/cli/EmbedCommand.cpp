#include "cli/TagCommands.h"

#include "media/EMediaError.h"
#include "media/JpgTagging.h"
#include "media/MediaKind.h"
#include "media/RecordingFacts.h"
#include "media/TTagDocument.h"
#include "media/WavTagging.h"

#include "io/FileKind.h"
#include "io/FilePaths.h"
#include "io/TFileIdentity.h"
#include "io/TFolderSyncs.h"
#include "io/TSaveOptions.h"

#include <QSet>

#include <map>
#include <memory>
#include <optional>

namespace
{

// The files of one call by identity, so that an output is checked against every input
// with one look-up instead of one per input.
struct TInputs {
    std::optional<TFileIdentity> Document;
    std::map<std::pair<dev_t, ino_t>, int> Files; // identity -> first index with it

    explicit TInputs(const TTagOptions &options) : Document(TFileIdentity::OfPath(options.Sml))
    {
        for (int i = 0; i < options.Files.size(); ++i)
            if (const auto id = TFileIdentity::OfPath(options.Files[i]))
                Files.emplace(std::make_pair(id->Device, id->Inode), i);
    }

    // Refuses a target that is the station document or another input of this call (a
    // target that is its own input is a re-tag in place).
    void CheckTarget(const TTagOptions &options, const QString &source, const QString &target) const
    {
        const auto id = TFileIdentity::OfPath(target);
        if (!id)
            return;
        const auto refuse = [&target](const QString &what) {
            throw EMediaError(
                target, QStringLiteral("is the same file as %1; nothing was written").arg(what),
                EFileError::TKind::SameFile);
        };
        if (Document && id->SameFile(*Document))
            refuse(QStringLiteral("the station document \"%1\"").arg(options.Sml));
        const auto own = TFileIdentity::OfPath(source);
        const auto input = Files.find({id->Device, id->Inode});
        if (input != Files.end() && !(own && own->SameFile(*id)))
            refuse(QStringLiteral("the input \"%1\"").arg(options.Files[input->second]));
    }
};

// Where a file's tagged copy goes: -o, the --output-dir under its own name, or itself.
QString TargetOf(const TTagOptions &options, const QString &source)
{
    if (!options.Output.isEmpty())
        return options.Output;
    if (!options.OutputDir.isEmpty())
        return options.OutputDir + QLatin1Char('/') + BaseNameOf(source);
    return source;
}

// The save options of the call. A recording written in the last moments may still be
// recording: a tag in place would be mixed with the recorder's next blocks. The folders
// the copies land in are flushed once at the end of the call, not after every file.
TSaveOptions SaveOptionsOf(const TTagOptions &options, TFolderSyncs &folders)
{
    TSaveOptions save;
    save.BreakLinks = options.BreakLinks;
    if (!options.EvenIfRecording)
        save.QuietFor = std::chrono::seconds(2);
    save.FolderSyncs = &folders;
    return save;
}

// Tags source into target with the document; throws what the tag throws.
void TagOne(const TTagOptions &options, TTagDocument &document, const QString &source,
            const QString &target, TTagConsole &console, const TSaveOptions &save)
{
    const TMediaKind kind = MediaKindOfFile(source);
    if (kind == TMediaKind::Unknown)
        throw EMediaError(source, QStringLiteral("not a WAV or JPG file"));
    // A picture has no values of its own to fill in: it gets DOC as it is.
    const std::optional<TRecordingFacts> recording =
        options.FillFromRecording && kind == TMediaKind::Wav
            ? std::optional(ReadRecordingFactsOfFile(source))
            : std::nullopt;
    const QString text = document.TextFor(kind, target, recording ? &*recording : nullptr);
    if (kind == TMediaKind::Wav)
        TagWavFile(source, target, text, console.BytesProgress(), save);
    else
        TagJpgFile(source, target, text, console.BytesProgress(), save);
}

} // namespace

int RunEmbed(const TTagOptions &options, TTagConsole &console)
{
    std::unique_ptr<TTagDocument> document;
    try {
        document = std::make_unique<TTagDocument>(options.Sml);
    } catch (const std::exception &e) {
        console.Error({options.Sml}, e);
        return 1;
    }
    if (!options.OutputDir.isEmpty() && !IsFolder(options.OutputDir)) {
        console.Error(options.OutputDir, QStringLiteral("not a folder"));
        return 1;
    }
    TFolderSyncs folders;
    const TSaveOptions save = SaveOptionsOf(options, folders);
    const TInputs inputs(options);

    int status = 0;
    // Two inputs of the same name from different folders would land on one output in
    // --output-dir: the second is refused so the first one's tagged copy is kept.
    QSet<QString> written;
    const int count = static_cast<int>(options.Files.size());
    for (int i = 0; i < count; ++i) {
        const QString &source = options.Files[i];
        const QString target = TargetOf(options, source);
        console.BeginFile(i + 1, count, source);
        try {
            // Compared by what the name stands for on disk, ".." and links resolved.
            const QString output = PhysicalPath(target);
            if (written.contains(output))
                throw EMediaError(
                    source,
                    QStringLiteral("an earlier file of this call was written to %1").arg(target));
            inputs.CheckTarget(options, source, target);
            TagOne(options, *document, source, target, console, save);
            written.insert(output);
        } catch (const ETagDocumentError &e) {
            // The document fails every file alike: said once, and no file is touched.
            console.Error({options.Sml}, e);
            status = 1;
            break;
        } catch (const std::exception &e) {
            console.Error({source, target}, e);
            status = 1;
        }
    }
    // Every new name is on disk before the call ends.
    folders.Sync();
    console.EndProgress();
    return status;
}
