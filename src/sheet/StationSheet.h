// The station data sheet: the document's title block, antenna chain and receiver chain
// (with exactly the optional parts it holds), the three file names and the block diagram,
// on one or two pages of a printer or a PDF writer, for filing with observation reports.
#pragma once

#include <QByteArray>

class QPageLayout;
class QPageSize;
class QPagedPaintDevice;
class TXMLDocument;

// The page layout the sheet is made for: the page size, portrait, margins of 15 mm.
QPageLayout StationSheetPageLayout(const QPageSize &size);

// Paints the sheet of the document onto the device, in the device's page layout: on its
// current page, calling newPage() before each further page. Returns the number of pages.
// Reads the document without changing it. Throws std::runtime_error when the device cannot
// be painted on or refuses a new page, and what reading the document throws.
int PaintStationSheet(TXMLDocument &document, QPagedPaintDevice &device);

// The sheet as the bytes of a PDF file of pages of that size (StationSheetPageLayout),
// titled "Station data sheet". Needs a GUI application (for its fonts). Throws as
// PaintStationSheet.
QByteArray StationSheetPdf(TXMLDocument &document, const QPageSize &size);
