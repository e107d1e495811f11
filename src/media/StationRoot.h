// Whether a loaded document is a station document: its root is KOVA_Station in no
// namespace. Said in one place for the tagger's SML file and every embedded document.
#pragma once

#include <QString>

class TXMLDocument;

// Throws EMediaError naming the file when the loaded document's root is not KOVA_Station
// (in no namespace): "not a station document: its root element is "foo"".
void CheckStationRoot(const QString &fileName, TXMLDocument &document);
