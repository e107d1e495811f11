#include "sheet/SheetStyle.h"

namespace
{

struct TStyleRow {
    TSheetStyle Style;
    qreal Points;
    QFont::Weight Weight;
    QRgb Colour;
};

// Colours of the block diagram, so the sheet and its drawing read as one.
constexpr TStyleRow Styles[] = {
    {TSheetStyle::Kicker, 8, QFont::Bold, 0x800000},
    {TSheetStyle::Title, 17, QFont::Bold, 0x102030},
    {TSheetStyle::Subtitle, 8.5, QFont::Normal, 0x333333},
    {TSheetStyle::Part, 9.5, QFont::Bold, 0xffffff},
    {TSheetStyle::Heading, 8, QFont::Bold, 0x1f3a5f},
    {TSheetStyle::Label, 7.5, QFont::Normal, 0x5a6470},
    {TSheetStyle::Value, 7.5, QFont::Normal, 0x000000},
    {TSheetStyle::Footer, 6.5, QFont::Normal, 0x777777},
};

} // namespace

TSheetLook LookOf(TSheetStyle style)
{
    for (const TStyleRow &row : Styles)
        if (row.Style == style) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setStyleHint(QFont::SansSerif);
            font.setPointSizeF(row.Points);
            font.setWeight(row.Weight);
            // Spaced letters; and any spacing at all keeps "fi" and "fl" from becoming one
            // ligature glyph, so text taken from a PDF reads as it was written.
            if (style == TSheetStyle::Kicker)
                font.setLetterSpacing(QFont::PercentageSpacing, 112);
            else
                font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64);
            return {font, QColor(row.Colour)};
        }
    return LookOf(TSheetStyle::Value);
}

QColor SheetAccent()
{
    return QColor(0x800000);
}

QColor SheetBand()
{
    return QColor(0x1f3a5f);
}

QColor SheetRule()
{
    return QColor(0x9fb6cf);
}
