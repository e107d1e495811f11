#include "app/TStatusPanel.h"

#include <QFontMetricsF>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace
{

constexpr int Spacing = 2;

// Room the sunken frame and the label's margins take around the text, with a little air
// so that a text that is given its width is never shortened for rounding.
int Chrome(const QLabel &label)
{
    return label.frameWidth() * 2 + label.margin() * 2 + 6;
}

} // namespace

TStatusPanel::TStatusPanel(int width, QWidget *parent) : QLabel(parent), FWidth(width)
{
    setTextFormat(Qt::PlainText); // file names are shown, never rendered
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    resize(width, sizeHint().height());
}

void TStatusPanel::SetFullText(const QString &text)
{
    FFullText = text;
    ShowFitting();
}

int TStatusPanel::NeededWidth(const QString &text) const
{
    // The text's own width with its fractions, as it is drawn at any scale.
    const qreal width = QFontMetricsF(font()).horizontalAdvance(text);
    return static_cast<int>(std::ceil(width)) + Chrome(*this);
}

void TStatusPanel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    ShowFitting();
}

void TStatusPanel::ShowFitting()
{
    const QString shown =
        width() >= NeededWidth()
            ? FFullText
            : fontMetrics().elidedText(FFullText, Qt::ElideMiddle,
                                       std::max(0, contentsRect().width() - margin() * 2 - 2));
    setText(shown);
    setToolTip(shown == FFullText ? QString() : FFullText);
}

TStatusPanels::TStatusPanels(const std::vector<int> &widths, QWidget *parent) : QWidget(parent)
{
    for (const int width : widths) {
        auto *panel = new TStatusPanel(width, this);
        panel->setObjectName(QStringLiteral("pnlStatus%1").arg(FPanels.size()));
        FPanels.push_back(panel);
    }
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void TStatusPanels::SetText(int index, const QString &text)
{
    FPanels[size_t(index)]->SetFullText(text);
    Arrange();
}

void TStatusPanels::SetFixedText(int index, const QString &text)
{
    FPanels[size_t(index)]->KeepRoomFor(text);
    SetText(index, text);
}

int TStatusPanels::RowHeight() const
{
    return FPanels.front()->sizeHint().height();
}

QSize TStatusPanels::sizeHint() const
{
    return {0, FRows * RowHeight() + (FRows - 1) * Spacing};
}

QSize TStatusPanels::minimumSizeHint() const
{
    return sizeHint();
}

void TStatusPanels::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Arrange();
}

void TStatusPanels::Arrange()
{
    const int room = std::max(width(), 1);
    const int height = RowHeight();
    // The rows are chosen by the panels' layout widths, not by their texts.
    std::vector<QRect> places;
    int x = 0, y = 0, rows = 1;
    for (const TStatusPanel *panel : FPanels) {
        const int width = std::min(panel->LayoutWidth(), room);
        if (x > 0 && x + width > room) {
            x = 0;
            y += height + Spacing;
            ++rows;
        }
        places.emplace_back(x, y, width, height);
        x += width + Spacing;
    }
    for (int row = 0; row < rows; ++row)
        Widen(places, row * (height + Spacing), room);
    for (std::size_t i = 0; i < FPanels.size(); ++i)
        FPanels[i]->setGeometry(places[i]);
    if (rows != FRows) {
        FRows = rows;
        updateGeometry();
    }
}

void TStatusPanels::Widen(std::vector<QRect> &places, int row, int room) const
{
    int used = 0;
    for (const QRect &place : places)
        if (place.y() == row)
            used = std::max(used, place.right() + 1);
    int free = room - used;
    int shift = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
        QRect &place = places[i];
        if (place.y() != row)
            continue;
        place.translate(shift, 0);
        const int grown = std::min(FPanels[i]->NeededWidth() - place.width(), free);
        if (grown > 0) {
            place.setWidth(place.width() + grown);
            free -= grown;
            shift += grown;
        }
    }
}

bool TStatusBar::event(QEvent *event)
{
    // A widget grown by a row: laid out again, so the bar grows with it. Only then, as the
    // new layout asks to be laid out too.
    if (event->type() == QEvent::LayoutRequest) {
        int height = 0;
        for (const QWidget *item : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            height = std::max(height, item->minimumSizeHint().height());
        if (height != FItemsHeight) {
            FItemsHeight = height;
            reformat();
            updateGeometry();
        }
    }
    return QStatusBar::event(event);
}
