#include "app/TStatusPanel.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QResizeEvent>

#include <algorithm>
#include <numeric>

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
    setFixedWidth(width);
}

void TStatusPanel::SetFullText(const QString &text)
{
    FFullText = text;
    ShowFitting();
}

int TStatusPanel::NeededWidth() const
{
    return fontMetrics().horizontalAdvance(FFullText) + Chrome(*this);
}

void TStatusPanel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    ShowFitting();
}

void TStatusPanel::ShowFitting()
{
    const int room = std::max(0, contentsRect().width() - margin() * 2 - 2);
    const QString shown = fontMetrics().elidedText(FFullText, Qt::ElideMiddle, room);
    setText(shown);
    setToolTip(shown == FFullText ? QString() : FFullText);
}

TStatusPanels::TStatusPanels(const std::vector<int> &widths, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Spacing);
    for (const int width : widths) {
        auto *panel = new TStatusPanel(width, this);
        panel->setObjectName(QStringLiteral("pnlStatus%1").arg(FPanels.size()));
        row->addWidget(panel);
        FPanels.push_back(panel);
    }
    row->addStretch(1);
}

void TStatusPanels::SetText(int index, const QString &text)
{
    FPanels[size_t(index)]->SetFullText(text);
    Arrange();
}

void TStatusPanels::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Arrange();
}

void TStatusPanels::Arrange()
{
    const int room = width() - Spacing * (Count() - 1);
    std::vector<int> need, wanted;
    for (const TStatusPanel *panel : FPanels) {
        need.push_back(panel->NeededWidth());
        wanted.push_back(std::max(panel->NeededWidth(), panel->DesignWidth()));
    }
    const auto sum = [](const std::vector<int> &v) {
        return std::accumulate(v.begin(), v.end(), 0);
    };
    std::vector<int> given = wanted;
    if (sum(wanted) > room) {
        // The longest texts give way first: every panel gets what its text needs up to a
        // common cap, the cap as high as the room allows; what is left goes back to the
        // design widths in order.
        std::vector<int> sorted = need;
        std::sort(sorted.begin(), sorted.end());
        int cap = 0;
        int used = 0;
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            const int rest = static_cast<int>(sorted.size() - i);
            if (used + sorted[i] * rest > room) {
                cap = std::max(0, (room - used) / rest);
                break;
            }
            used += sorted[i];
            cap = sorted[i];
        }
        int left = room;
        for (std::size_t i = 0; i < given.size(); ++i) {
            given[i] = std::min(need[i], cap);
            left -= given[i];
        }
        for (std::size_t i = 0; i < given.size() && left > 0; ++i) {
            const int more = std::min(left, wanted[i] - given[i]);
            given[i] += more;
            left -= more;
        }
    }
    for (std::size_t i = 0; i < given.size(); ++i)
        FPanels[i]->setFixedWidth(std::max(given[i], 8));
}
