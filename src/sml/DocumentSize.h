// How large a station document may be: a few kilobytes in practice; anything beyond the
// limit is refused before it is read whole or parsed, so that no file can make a load
// take gigabytes of memory.
#pragma once

#include <QtGlobal>

constexpr qint64 MaxDocumentBytes = qint64(16) << 20;

// Throws EXMLDocError "The document has N bytes, more than the 16 MiB a station document
// may have" when bytes is over the limit.
void CheckDocumentSize(qint64 bytes);
