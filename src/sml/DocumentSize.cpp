/*
 * Refuses documents over the size limit.
 */
#include "sml/DocumentSize.h"

#include "sml/EXMLDocError.h"

void CheckDocumentSize(qint64 bytes)
{
    // Exactly 16 MiB still passes; one byte more throws.
    if (bytes > MaxDocumentBytes)
        throw EXMLDocError(QStringLiteral("The document has %1 bytes, more than the 16 MiB a "
                                          "station document may have")
                               .arg(bytes));
}
