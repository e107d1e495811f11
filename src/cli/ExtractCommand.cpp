/*
 * Prints the station document embedded in one WAV or JPG file as UTF-8, or writes it to the -o
 * file. The exit status is 0 on success and 3 when the file holds no document. It is 1 for any
 * other failure, including an output that is the input itself.
 */
#include "cli/OutputFile.h"
#include "cli/TagCommands.h"

#include "media/EMediaError.h"
#include "media/EmbeddedText.h"
#include "media/JpgTagging.h"
#include "media/MediaKind.h"
#include "media/WavTagging.h"

#include "io/TAtomicFile.h"
#include "io/TFileIdentity.h"

#include <QRegularExpression>

namespace
{

// The text goes out as UTF-8: a declaration naming another encoding would make the
// next reader decode it wrongly, so it is made to say UTF-8.
QString declaringUtf8(QString text)
{
    // Group 2 is the opening quote, and the back-reference makes the closing quote match it. In
    // <?xml version="1.0" encoding='ISO-8859-1'?>, group 3 is ISO-8859-1; only that text is
    // replaced, so the quotes stay as they were.
    static const QRegularExpression declared(
        QStringLiteral("^(\\s*<\\?xml[^>]*?\\sencoding\\s*=\\s*)([\"'])([^\"']*)\\2"));
    const auto match = declared.match(text);
    // compare is non-zero when the names differ, so "utf-8" in any case is left untouched.
    if (match.hasMatch() && match.captured(3).compare(QLatin1String("UTF-8"), Qt::CaseInsensitive))
        text.replace(match.capturedStart(3), match.capturedLength(3), QStringLiteral("UTF-8"));
    return text;
}

} // namespace

int RunExtract(const TTagOptions &options, TTagConsole &console)
{
    // Only the first file named is read.
    const QString fileName = options.Files.first();
    try {
        const TMediaKind kind = MediaKindOfFile(fileName);
        std::optional<QString> text;
        if (kind == TMediaKind::Wav) {
            if (const auto bytes = ReadWavStationBytes(fileName))
                text = DecodeEmbeddedText(*bytes);
        } else if (kind == TMediaKind::Jpg) {
            if (const auto document = ReadJpgStationDocument(fileName))
                text = document->Text;
        } else {
            throw std::runtime_error("not a WAV or JPG file");
        }
        // Status 3 tells a file without a document apart from a failure.
        if (!text) {
            console.Error(fileName, QStringLiteral("no SML document"));
            return 3;
        }
        const QByteArray bytes = declaringUtf8(*text).toUtf8();
        if (options.Output.isEmpty()) {
            console.Out(bytes);
            return 0;
        }
        // The text must never take the place of the recording or picture it came from.
        if (SameFile(options.Output, fileName))
            throw EMediaError(options.Output,
                              QStringLiteral("is the same file as the input \"%1\"; nothing was "
                                             "written")
                                  .arg(fileName),
                              EFileError::TKind::SameFile);
        WriteOutputFile(options, bytes);
        return 0;
    } catch (const std::exception &e) {
        console.Error({fileName, options.Output}, e);
        return 1;
    }
}
