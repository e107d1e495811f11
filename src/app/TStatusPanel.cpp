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

int TStatusPanel::NeededWidth() const
{
    // The text's own width with its fractions, as it is drawn at any scale.
    const qreal text = QFontMetricsF(font()).horizontalAdvance(FFullText);
    return static_cast<int>(std::ceil(text)) + Chrome(*this);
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

TStatusPanels::TStatusPanels(const std::vector<int> &widths, int stretchIndex, QWidget *parent)
    : QWidget(parent), FStretch(stretchIndex)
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
    // The rows are chosen by the design width of the hint panel, not by its text: a long
    // hint under the mouse never makes the bar jump.
    std::vector<QRect> places;
    int x = 0, y = 0, rows = 1;
    for (std::size_t i = 0; i < FPanels.size(); ++i) {
        const TStatusPanel &panel = *FPanels[i];
        const int wanted = int(i) == FStretch ? panel.DesignWidth()
                                              : std::max(panel.NeededWidth(), panel.DesignWidth());
        const int width = std::min(wanted, room);
        if (x > 0 && x + width > room) {
            x = 0;
            y += height + Spacing;
            ++rows;
        }
        places.emplace_back(x, y, width, height);
        x += width + Spacing;
    }
    // The hint panel grows as its text needs, as far as its row has room.
    if (FStretch >= 0 && std::size_t(FStretch) < places.size()) {
        QRect &hint = places[size_t(FStretch)];
        const auto behind = [&hint](const QRect &other) {
            return other.y() == hint.y() && other.x() > hint.x();
        };
        int after = 0;
        for (const QRect &other : places)
            if (behind(other))
                after += other.width() + Spacing;
        const int free = room - hint.x() - after;
        const int grown =
            std::max(hint.width(), std::min(FPanels[size_t(FStretch)]->NeededWidth(), free));
        const int shift = grown - hint.width();
        for (QRect &other : places)
            if (behind(other))
                other.translate(shift, 0);
        hint.setWidth(grown);
    }
    for (std::size_t i = 0; i < FPanels.size(); ++i)
        FPanels[i]->setGeometry(places[i]);
    if (rows != FRows) {
        FRows = rows;
        updateGeometry();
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
