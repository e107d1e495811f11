#include "cli/TagCommands.h"

#include "media/EMediaError.h"
#include "media/JpgTagging.h"
#include "media/MediaKind.h"
#include "media/RecordingFacts.h"
#include "media/TTagDocument.h"
#include "media/WavTagging.h"

#include "io/FilePaths.h"
#include "io/NativePath.h"
#include "io/TFileIdentity.h"

#include <QSet>

#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace
{

bool IsFolder(const QString &name)
{
    struct stat st {
    };
    return ::stat(NativePath(name).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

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
    TSaveOptions save;
    save.BreakLinks = options.BreakLinks;
    // A recording written in the last moments may still be recording: a tag in place
    // would be mixed with the recorder's next blocks.
    if (!options.EvenIfRecording)
        save.QuietFor = std::chrono::seconds(2);
    const TInputs inputs(options);

    int status = 0;
    // Two inputs of the same name from different folders would land on one output in
    // --output-dir: the second is refused so the first one's tagged copy is kept.
    QSet<QString> written;
    const int count = static_cast<int>(options.Files.size());
    for (int i = 0; i < count; ++i) {
        const QString &source = options.Files[i];
        const QString target = !options.Output.isEmpty() ? options.Output
                               : !options.OutputDir.isEmpty()
                                   ? options.OutputDir + QLatin1Char('/') + BaseNameOf(source)
                                   : source;
        console.BeginFile(i + 1, count, source);
        try {
            // Compared by what the name stands for on disk, ".." and links resolved.
            const QString output = PhysicalPath(target);
            if (written.contains(output))
                throw EMediaError(
                    source,
                    QStringLiteral("an earlier file of this call was written to %1").arg(target));
            inputs.CheckTarget(options, source, target);
            const TMediaKind kind = MediaKindOfFile(source);
            if (kind == TMediaKind::Unknown)
                throw EMediaError(source, QStringLiteral("not a WAV or JPG file"));
            // A picture has no values of its own to fill in: it gets DOC as it is.
            const std::optional<TRecordingFacts> recording =
                options.FillFromRecording && kind == TMediaKind::Wav
                    ? std::optional(ReadRecordingFactsOfFile(source))
                    : std::nullopt;
            const QString text = document->TextFor(kind, target, recording ? &*recording : nullptr);
            if (kind == TMediaKind::Wav)
                TagWavFile(source, target, text, console.BytesProgress(), save);
            else
                TagJpgFile(source, target, text, console.BytesProgress(), save);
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
    console.EndProgress();
    return status;
}
