// The layout of the station data sheet: text lines, rules, bands and the diagram placed on
// numbered pages of one paint device, measured in its own units so that what is measured
// is what is painted. Text wraps at word boundaries (anywhere inside a word longer than its
// column, such as a file path) and is never cut: a block that does not fit the rest of a
// page goes to the next one, a block taller than a whole page continues there line by line.
#pragma once

#include "sheet/SheetContent.h"
#include "sheet/SheetStyle.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QPaintDevice;

struct TSheetItem {
    enum class TKind { Text, Rule, Band, Diagram };
    TKind Kind = TKind::Text;
    int Page = 0;
    QRectF Rect;                            // a Rule runs along the rectangle's top edge
    TSheetStyle Style = TSheetStyle::Value; // of a Text
    QString Text;                           // one line
    bool RightAligned = false;
    QColor Colour; // of a Rule or a Band
};

// Where the flow stands: a page and a height on it (from the top of the paint area).
struct TSheetPosition {
    int Page = 0;
    qreal Y = 0;
};

// The later of two positions.
TSheetPosition Later(const TSheetPosition &a, const TSheetPosition &b);

class TSheetPages
{
public:
    // The pages are the device's paint area (its width and height); the foot of each
    // page is kept for the footer.
    explicit TSheetPages(const QPaintDevice &device);

    qreal Width() const { return FWidth; }
    qreal Height() const { return FHeight; }
    // The bottom of the flow on every page, above the footer.
    qreal Bottom() const { return FBottom; }
    // Millimetres in device units.
    qreal Mm(qreal millimetres) const;
    qreal LineHeight(TSheetStyle style) const;
    // The text broken into lines no wider than width (line breaks in it kept).
    QStringList Wrap(const QString &text, TSheetStyle style, qreal width) const;

    void Add(TSheetItem item);
    const std::vector<TSheetItem> &Items() const { return FItems; }
    // Pages used so far (at least one).
    int Count() const { return FCount; }

private:
    const QPaintDevice &FDevice;
    qreal FWidth;
    qreal FHeight;
    qreal FBottom;
    std::vector<TSheetItem> FItems;
    int FCount = 1;
};

// A vertical strip of the pages that blocks fill from top to bottom, page after page.
class TSheetColumn
{
public:
    // A column from start down to the pages' Bottom(), or to bottom when it is given (the
    // footer's).
    TSheetColumn(TSheetPages &pages, qreal x, qreal width, TSheetPosition start,
                 std::optional<qreal> bottom = std::nullopt);

    // A title on a band, kept with what follows.
    void Part(const QString &title);
    // A heading and its rows, the label of each in a column labelWidth wide. Nothing for a
    // section without heading.
    void Section(const TSheetSection &section, qreal labelWidth);
    // A heading and the block diagram, the column's width wide, kept together.
    void Diagram(const QString &heading);
    // Lines of text in one style, right-aligned or not, kept together.
    void Lines(const QString &text, TSheetStyle style, bool right = false);
    // Empty space; none at the top of a page.
    void Space(qreal height);
    // A rule across the column, thickness high.
    void Rule(qreal thickness, const QColor &colour);

    TSheetPosition At() const { return FAt; }

private:
    // Moves to the next page unless height fits below the current position (or the
    // position is the top of a page already).
    void Ensure(qreal height);
    void Text(const QString &text, TSheetStyle style, qreal x, qreal width, bool right = false);
    void Row(const TSheetRow &row, qreal labelWidth);

    TSheetPages &FPages;
    qreal FX;
    qreal FWidth;
    qreal FBottom;
    TSheetPosition FAt;
};
