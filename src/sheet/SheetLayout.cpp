/*
 * Lays the data sheet out on pages as a list of positioned items (text, rules, bands and the block
 * diagram) for a paint device to draw. TSheetPages holds the device's measures, wraps text and
 * collects the items while counting pages. Each TSheetColumn writes down one column from a start
 * position and moves to the next page when a block would cross its bottom. Keep-together checks
 * run before anything is drawn, so a section heading stays with its first row and a part's band
 * stays with the start of what follows it.
 */
#include "sheet/SheetLayout.h"

#include "sheet/TBlockDiagram.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace
{

// Distances on the sheet, in millimetres.
constexpr qreal FooterMm = 9;          // kept at the foot of every page
constexpr qreal RowGapMm = 0.45;       // between two rows
constexpr qreal LabelGapMm = 2;        // between a label and its value
constexpr qreal HeadingBeforeMm = 2.6; // above a section heading
constexpr qreal HeadingAfterMm = 0.9;  // between a heading's rule and its first row
constexpr qreal RuleMm = 0.2;          // a heading's rule
constexpr qreal PartBeforeMm = 3;      // above a part's band
constexpr qreal PartMm = 6;            // a part's band
constexpr qreal PartInsetMm = 2;       // from the band's edge to its title

// The text with every kind of line break as the one the text layout breaks at, and tabs
// as spaces.
QString Laid(QString text)
{
    // CRLF is replaced first so that it becomes one break, not two.
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    for (const QChar c : {QChar('\n'), QChar('\r'), QChar(QChar::ParagraphSeparator)})
        text.replace(c, QChar::LineSeparator);
    return text.replace(QLatin1Char('\t'), QLatin1Char(' '));
}

// A laid-out line without the break and blanks it ends with.
QString Trimmed(QString line)
{
    while (!line.isEmpty() && (line.back().isSpace() || line.back() == QChar::LineSeparator))
        line.chop(1);
    return line;
}

} // namespace

// Returns whichever position is further down the sheet: a later page wins, and on the same page
// the larger Y; on a tie it returns a.
TSheetPosition Later(const TSheetPosition &a, const TSheetPosition &b)
{
    if (a.Page != b.Page)
        return a.Page > b.Page ? a : b;
    return a.Y >= b.Y ? a : b;
}

// FBottom keeps the footer clear on every page. For example, at 300 dpi the 9 mm footer is 9 × 300
// / 25.4 ≈ 106 device units above the page's bottom edge.
TSheetPages::TSheetPages(const QPaintDevice &device)
    : FDevice(device), FWidth(device.width()), FHeight(device.height()),
      FBottom(FHeight - Mm(FooterMm))
{
}

qreal TSheetPages::Mm(qreal millimetres) const
{
    return millimetres * FDevice.logicalDpiY() / 25.4;
}

qreal TSheetPages::LineHeight(TSheetStyle style) const
{
    return QFontMetricsF(LookOf(style).Font, &FDevice).lineSpacing();
}

QStringList TSheetPages::Wrap(const QString &text, TSheetStyle style, qreal width) const
{
    const QString laid = Laid(text);
    QTextLayout layout(laid, LookOf(style).Font, &FDevice);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << Trimmed(laid.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    // Guarantees at least one line, so callers always get a height for a row even when the layout
    // produced no lines.
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

void TSheetPages::Add(TSheetItem item)
{
    // Pages are counted from the items themselves: the count is one more than the highest page
    // index added.
    FCount = std::max(FCount, item.Page + 1);
    FItems.push_back(std::move(item));
}

TSheetColumn::TSheetColumn(TSheetPages &pages, qreal x, qreal width, TSheetPosition start,
                           std::optional<qreal> bottom)
    : FPages(pages), FX(x), FWidth(width), FBottom(bottom.value_or(pages.Bottom())), FAt(start)
{
}

void TSheetColumn::Ensure(qreal height)
{
    // A break happens only below the top of a page. At Y 0 nothing moves, so a block taller than a
    // page is drawn anyway and overflows, rather than breaking again and again.
    if (FAt.Y > 0 && FAt.Y + height > FBottom) {
        ++FAt.Page;
        FAt.Y = 0;
    }
}

void TSheetColumn::Space(qreal height)
{
    // Spacing is dropped at the top of a page, so no page starts with a gap.
    if (FAt.Y > 0)
        FAt.Y += height;
}

void TSheetColumn::Text(const QString &text, TSheetStyle style, qreal x, qreal width, bool right)
{
    // Empty text adds no item, but callers still advance Y, which keeps blank lines, and the
    // missing lines on the shorter side of a row, in place.
    if (text.isEmpty())
        return;
    TSheetItem item;
    item.Page = FAt.Page;
    item.Rect = QRectF(x, FAt.Y, width, FPages.LineHeight(style));
    item.Style = style;
    item.Text = text;
    item.RightAligned = right;
    FPages.Add(std::move(item));
}

void TSheetColumn::Lines(const QString &text, TSheetStyle style, bool right)
{
    const QStringList lines = FPages.Wrap(text, style, FWidth);
    const qreal height = FPages.LineHeight(style);
    // Keeps the whole text together when it fits on one page. Because the height is capped at the
    // page bottom, a taller text at least starts on a fresh page and then breaks line by line.
    Ensure(std::min(height * lines.size(), FBottom));
    for (const QString &line : lines) {
        Ensure(height);
        Text(line, style, FX, FWidth, right);
        FAt.Y += height;
    }
}

void TSheetColumn::Rule(qreal thickness, const QColor &colour)
{
    TSheetItem item;
    item.Kind = TSheetItem::TKind::Rule;
    item.Page = FAt.Page;
    item.Rect = QRectF(FX, FAt.Y, FWidth, thickness);
    item.Colour = colour;
    FPages.Add(std::move(item));
    FAt.Y += thickness;
}

void TSheetColumn::Row(const TSheetRow &row, qreal labelWidth)
{
    const qreal gap = FPages.Mm(LabelGapMm);
    const QStringList labels = FPages.Wrap(row.Label, TSheetStyle::Label, labelWidth - gap);
    const QStringList values = FPages.Wrap(row.Value, TSheetStyle::Value, FWidth - labelWidth);
    const qreal height =
        std::max(FPages.LineHeight(TSheetStyle::Label), FPages.LineHeight(TSheetStyle::Value));
    // Label and value wrap separately, and the row is as tall as the longer of the two. value()
    // gives empty text for the shorter side's missing lines, for example beside a three-line value
    // with a one-line label.
    const qsizetype count = std::max(labels.size(), values.size());
    Ensure(std::min(height * count, FBottom));
    for (qsizetype i = 0; i < count; ++i) {
        Ensure(height);
        Text(labels.value(i), TSheetStyle::Label, FX, labelWidth - gap);
        Text(values.value(i), TSheetStyle::Value, FX + labelWidth, FWidth - labelWidth);
        FAt.Y += height;
    }
    FAt.Y += FPages.Mm(RowGapMm);
}

void TSheetColumn::Section(const TSheetSection &section, qreal labelWidth)
{
    // A section without a heading, such as a Target or Files section that was never read, is
    // skipped entirely, rows included.
    if (section.Heading.isEmpty())
        return;
    Space(FPages.Mm(HeadingBeforeMm));
    // The heading stays with its first row.
    const qreal heading = FPages.LineHeight(TSheetStyle::Heading) *
                              FPages.Wrap(section.Heading, TSheetStyle::Heading, FWidth).size() +
                          FPages.Mm(RuleMm + HeadingAfterMm);
    // Reserves room for the heading, its rule and one value line; a section without rows needs
    // room only for the heading.
    Ensure(heading + (section.Rows.empty() ? 0 : FPages.LineHeight(TSheetStyle::Value)));
    Lines(section.Heading, TSheetStyle::Heading);
    Rule(FPages.Mm(RuleMm), SheetRule());
    FAt.Y += FPages.Mm(HeadingAfterMm);
    for (const TSheetRow &row : section.Rows)
        Row(row, labelWidth);
}

void TSheetColumn::Part(const QString &title)
{
    const qreal band = FPages.Mm(PartMm);
    Space(FPages.Mm(PartBeforeMm));
    // Kept with the heading and the first rows of its first section.
    Ensure(band + FPages.Mm(HeadingBeforeMm) + 3 * FPages.LineHeight(TSheetStyle::Heading));
    TSheetItem fill;
    fill.Kind = TSheetItem::TKind::Band;
    fill.Page = FAt.Page;
    fill.Rect = QRectF(FX, FAt.Y, FWidth, band);
    fill.Colour = SheetBand();
    FPages.Add(std::move(fill));
    const qreal inset = FPages.Mm(PartInsetMm);
    const qreal height = FPages.LineHeight(TSheetStyle::Part);
    const qreal top = FAt.Y;
    // Centres the title vertically in the band, then moves Y to the band's bottom, whatever the
    // title's height.
    FAt.Y += (band - height) / 2;
    Text(title, TSheetStyle::Part, FX + inset, FWidth - 2 * inset);
    FAt.Y = top + band;
}

void TSheetColumn::Diagram(const QString &heading)
{
    const qreal title =
        FPages.LineHeight(TSheetStyle::Heading) + FPages.Mm(RuleMm + HeadingAfterMm);
    // As wide as the column, unless a page is not tall enough for that.
    const qreal height =
        std::min(FWidth * TBlockDiagram::Height / TBlockDiagram::Width, FBottom - title);
    // When the height is capped, the width is worked back from it, so the diagram keeps its
    // proportions and ends up narrower than the column.
    const qreal width = height * TBlockDiagram::Width / TBlockDiagram::Height;
    Space(FPages.Mm(HeadingBeforeMm));
    Ensure(title + height);
    Lines(heading, TSheetStyle::Heading);
    Rule(FPages.Mm(RuleMm), SheetRule());
    FAt.Y += FPages.Mm(HeadingAfterMm);
    TSheetItem diagram;
    diagram.Kind = TSheetItem::TKind::Diagram;
    diagram.Page = FAt.Page;
    diagram.Rect = QRectF(FX, FAt.Y, width, height);
    FPages.Add(std::move(diagram));
    FAt.Y += height;
}
