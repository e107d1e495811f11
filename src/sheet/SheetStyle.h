// The type styles of the station data sheet: one font and colour per kind of text.
#pragma once

#include <QColor>
#include <QFont>

enum class TSheetStyle {
    Kicker,   // the small line above the title
    Title,    // the target's name
    Subtitle, // station and creation time beside the title
    Part,     // "Antenna chain", on a band
    Heading,  // a section: "LNA · low-noise amplifier"
    Label,    // a row's label
    Value,    // a row's value
    Footer    // the line at the foot of every page
};

struct TSheetLook {
    QFont Font;
    QColor Colour;
};

// The style's font (sizes in points, so every device gets the same sheet) and colour.
TSheetLook LookOf(TSheetStyle style);

// The colours of the sheet's rules and bands.
QColor SheetAccent(); // the title rule
QColor SheetBand();   // behind part titles
QColor SheetRule();   // under headings, above the footer
