// What the station data sheet says: the document's items as labelled values, grouped in
// sections in the order of the station's chains. Reading never changes the document.
#pragma once

#include <QString>

#include <vector>

class TXMLDocument;

struct TSheetRow {
    QString Label;
    QString Value; // as people read it: numbers short, with their unit; "—" for empty text
};

struct TSheetSection {
    QString Heading;
    std::vector<TSheetRow> Rows; // one row "no values given" for an element without any
};

struct TSheetContent {
    QString TargetName;  // "—" when the document names no target
    QString StationName; // the Location element's text; may be empty
    QString Created;     // the document's CreatedOn date and time; may be empty
    // The title block: the target with its database identifiers, and the observation,
    // the station and the document's versions.
    TSheetSection Target;
    std::vector<TSheetSection> Observation;
    // The antenna chain and the receiver chain, each part shown exactly when the document
    // holds its element, in chain order.
    std::vector<TSheetSection> Antenna, Receiver;
    TSheetSection Files; // the SML, WAV and JPG file names the document records
};

// Reads the sheet's content from the document (activating it, as every reader does).
// Items the document does not hold are left out, never created. Throws what activating
// the document throws.
TSheetContent ReadSheetContent(TXMLDocument &document);
