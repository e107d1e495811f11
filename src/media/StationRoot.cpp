/*
 * Refuses a loaded document that is not a station document. GetKOVA_Station throwing
 * EIntfCastError means the root is another element, and a KOVA_Station root with any namespace URI
 * is refused as well; both become an EMediaError naming the file.
 */
#include "media/StationRoot.h"

#include "media/EMediaError.h"

#include "sml/EIntfCastError.h"
#include "sml/KOVA_SML.h"

void CheckStationRoot(const QString &fileName, TXMLDocument &document)
{
    IXMLKOVA_Station station;
    try {
        station = GetKOVA_Station(document);
    } catch (const EIntfCastError &) {
        // The message quotes the actual root element's name.
        throw EMediaError(fileName, QStringLiteral("not a station document: its root element is "
                                                   "\"%1\"")
                                        .arg(document.DocumentElement()->NodeName()));
    }
    if (!station->NamespaceURI().isEmpty())
        throw EMediaError(fileName, QStringLiteral("not a station document: its root element "
                                                   "KOVA_Station is in the namespace \"%1\"")
                                        .arg(station->NamespaceURI()));
}
