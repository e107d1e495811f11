/*
 * Copies the break-links choice into the save options and writes the output atomically, rethrowing
 * a file-layer error as EMediaError naming the output.
 */
#include "cli/OutputFile.h"

#include "media/EMediaError.h"

#include "io/TAtomicFile.h"

void WriteOutputFile(const TTagOptions &options, const QByteArray &bytes)
{
    TSaveOptions save;
    save.BreakLinks = options.BreakLinks;
    try {
        WriteFileAtomically(options.Output, bytes, nullptr, save);
    } catch (const EFileError &e) {
        throw EMediaError(options.Output, e);
    }
}
