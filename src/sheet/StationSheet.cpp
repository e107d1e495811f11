/*
 * Lays the sheet out first as a list of placed items and paints them afterwards, page by page.
 * LayOut runs Header, then two pairs of side-by-side columns, then the full-width file section and
 * diagram, each part starting at the position the previous one returned. Footers come last,
 * because only then is the page count known. PaintStationSheet paints onto the device's current
 * page and calls newPage() before each later one, painting on each page the items marked with it.
 * StationSheetPdf runs this through a PDF writer into an in-memory buffer.
 */
#include "sheet/StationSheet.h"

#include "sheet/SheetContent.h"
#include "sheet/SheetLayout.h"
#include "sheet/TBlockDiagram.h"

#include <QBuffer>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <functional>
#include <stdexcept>

namespace
{

// Handed to QPageLayout in millimetres, so the paint area that the pages measure lies inside these
// margins.
constexpr qreal MarginMm = 15;
constexpr qreal ColumnGapMm = 8;
constexpr qreal LabelShare = 0.4; // of a column, in the two-column parts
constexpr qreal FileLabelMm = 24; // the file names' labels, across the page

// The title, the target's name, and the station and time on the right, over a rule.
TSheetPosition Header(TSheetPages &pages, const TSheetContent &content)
{
    const qreal width = pages.Width();
    // Both header columns start at the top of the first page; they sit side by side with a gap of
    // 2% of the width.
    TSheetColumn title(pages, 0, width * 0.64, {});
    title.Lines(QStringLiteral("STATION DATA SHEET"), TSheetStyle::Kicker);
    title.Lines(content.TargetName, TSheetStyle::Title);
    TSheetColumn about(pages, width * 0.66, width * 0.34, {});
    if (!content.StationName.isEmpty())
        about.Lines(content.StationName, TSheetStyle::Subtitle, true);
    if (!content.Created.isEmpty())
        about.Lines(QStringLiteral("created ") + content.Created, TSheetStyle::Subtitle, true);
    // The rule starts below whichever column ended lower, so a title that wraps to several lines
    // pushes it down.
    TSheetColumn rule(pages, 0, width, Later(title.At(), about.At()));
    rule.Space(pages.Mm(1.5));
    rule.Rule(pages.Mm(0.6), SheetAccent());
    return rule.At();
}

// Two columns side by side from at; the position below the longer one.
TSheetPosition Columns(TSheetPages &pages, const TSheetPosition &at,
                       const std::function<void(TSheetColumn &, qreal)> &left,
                       const std::function<void(TSheetColumn &, qreal)> &right)
{
    const qreal gap = pages.Mm(ColumnGapMm);
    // For example, an area 180 mm wide with the 8 mm gap gives columns of (180 - 8) / 2 = 86 mm.
    // The second starts at 94 mm, and labels are 34.4 mm wide.
    const qreal width = (pages.Width() - gap) / 2;
    TSheetColumn one(pages, 0, width, at);
    TSheetColumn two(pages, width + gap, width, at);
    // The left column is filled before the right. Both start at the same position, and each may
    // run onto later pages on its own.
    left(one, width * LabelShare);
    right(two, width * LabelShare);
    return Later(one.At(), two.At());
}

void Sections(TSheetColumn &column, const std::vector<TSheetSection> &sections, qreal label)
{
    for (const TSheetSection &section : sections)
        column.Section(section, label);
}

// A chain under its title; nothing for a document without it.
void Chain(TSheetColumn &column, const char *title, const std::vector<TSheetSection> &sections,
           qreal label)
{
    // An empty chain adds no band, so its half of the pair stays empty.
    if (sections.empty())
        return;
    column.Part(QString::fromUtf8(title));
    Sections(column, sections, label);
}

// "Station data sheet · target" and "page n of N" at the foot of every page. The target's
// name is on the first page in full; a long one is shortened here, where it only names
// the sheet.
void Footers(TSheetPages &pages, const TSheetContent &content)
{
    constexpr int Longest = 60;
    // A name of 75 characters becomes its first 59 and an ellipsis, 60 in all.
    const QString target = content.TargetName.size() <= Longest
                               ? content.TargetName
                               : content.TargetName.left(Longest - 1) + QChar(0x2026);
    const int count = pages.Count();
    for (int page = 0; page < count; ++page) {
        // The footer starts 3 mm below the flow's Bottom() and may reach the full Height(), the
        // strip that Bottom() keeps free.
        TSheetColumn foot(pages, 0, pages.Width(), {page, pages.Bottom() + pages.Mm(3)},
                          pages.Height());
        foot.Rule(pages.Mm(0.15), SheetRule());
        foot.Space(pages.Mm(0.8));
        // Both footer texts start at this one position under the rule: the left in 70% of the
        // width, the page number right-aligned in the remaining 30%.
        const TSheetPosition line = foot.At();
        TSheetColumn left(pages, 0, pages.Width() * 0.7, line, pages.Height());
        left.Lines(QStringLiteral("Station data sheet \u00B7 ") + target, TSheetStyle::Footer);
        TSheetColumn right(pages, pages.Width() * 0.7, pages.Width() * 0.3, line, pages.Height());
        right.Lines(QStringLiteral("page %1 of %2").arg(page + 1).arg(count), TSheetStyle::Footer,
                    true);
    }
}

TSheetPages LayOut(const TSheetContent &content, const QPaintDevice &device)
{
    TSheetPages pages(device);
    TSheetPosition at = Header(pages, content);
    at = Columns(
        pages, at, [&](TSheetColumn &c, qreal label) { c.Section(content.Target, label); },
        [&](TSheetColumn &c, qreal label) { Sections(c, content.Observation, label); });
    at = Columns(
        pages, at,
        [&](TSheetColumn &c, qreal label) { Chain(c, "Antenna chain", content.Antenna, label); },
        [&](TSheetColumn &c, qreal label) { Chain(c, "Receiver chain", content.Receiver, label); });
    TSheetColumn across(pages, 0, pages.Width(), at);
    // The file labels get a fixed width across the whole page rather than a share of a column.
    across.Section(content.Files, pages.Mm(FileLabelMm));
    across.Diagram(QStringLiteral("Block diagram"));
    Footers(pages, content);
    return pages;
}

void Paint(QPainter &painter, const TSheetItem &item)
{
    switch (item.Kind) {
    case TSheetItem::TKind::Text: {
        const TSheetLook look = LookOf(item.Style);
        painter.setFont(look.Font);
        painter.setPen(look.Colour);
        const Qt::Alignment side = item.RightAligned ? Qt::AlignRight : Qt::AlignLeft;
        // Wrap has already broken each line, so the text is drawn as one line without clipping to
        // its measured rectangle.
        painter.drawText(
            item.Rect, int(side | Qt::AlignTop) | Qt::TextSingleLine | Qt::TextDontClip, item.Text);
        break;
    }
    case TSheetItem::TKind::Rule:
    case TSheetItem::TKind::Band:
        painter.fillRect(item.Rect, item.Colour);
        break;
    case TSheetItem::TKind::Diagram:
        TBlockDiagram::Paint(painter, item.Rect);
        // The frame is drawn over the diagram, and its pen scales with the diagram's width: 1 unit
        // for a diagram 900 units wide.
        painter.setPen(QPen(SheetRule(), item.Rect.width() / 900));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(item.Rect);
        break;
    }
}

} // namespace

QPageLayout StationSheetPageLayout(const QPageSize &size)
{
    return QPageLayout(size, QPageLayout::Portrait,
                       QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter);
}

int PaintStationSheet(TXMLDocument &document, QPagedPaintDevice &device)
{
    const TSheetContent content = ReadSheetContent(document);
    // Layout uses the device only to measure, before the painter begins on it.
    const TSheetPages pages = LayOut(content, device);
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("the station sheet cannot be painted on this device");
    for (int page = 0; page < pages.Count(); ++page) {
        // The first page is the device's current one, so a new page is requested only between
        // pages.
        if (page > 0 && !device.newPage())
            throw std::runtime_error("the device refused a new page of the station sheet");
        for (const TSheetItem &item : pages.Items())
            if (item.Page == page)
                Paint(painter, item);
    }
    if (!painter.end())
        throw std::runtime_error("the station sheet could not be finished on this device");
    return pages.Count();
}

QByteArray StationSheetPdf(TXMLDocument &document, const QPageSize &size)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setPageLayout(StationSheetPageLayout(size));
        writer.setTitle(QStringLiteral("Station data sheet"));
        writer.setCreator(QStringLiteral("Orvane"));
        PaintStationSheet(document, writer);
    }
    return pdf.data();
}
