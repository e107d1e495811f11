// The station document a file holds, whatever the file is: an SML file's own, or the one
// embedded in a WAV recording or JPG picture (the kind told by the content).
#pragma once

#include <QString>

class TXMLDocument;

// Loads the file's station document into document; false when a WAV or JPG file carries
// none. Throws EMediaError naming the file when it cannot be read, is neither a recording,
// a picture nor an XML document, or its document's root is not KOVA_Station (in no
// namespace).
bool LoadStationDocumentOf(const QString &fileName, TXMLDocument &document);

// Loads the document text embedded in fileName. Throws EMediaError naming the file when it
// does not load (an empty text included: it is no document) or its root is not KOVA_Station.
void LoadEmbeddedStationDocument(const QString &fileName, const QString &text,
                                 TXMLDocument &document);
