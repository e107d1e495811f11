// Writing the one output file of extract and sheet (-o).
#pragma once

#include "cli/TTagOptions.h"

#include <QByteArray>

// Writes bytes to options.Output through the file layer (splitting hard links only with
// --break-links). Throws EMediaError naming the output.
void WriteOutputFile(const TTagOptions &options, const QByteArray &bytes);
