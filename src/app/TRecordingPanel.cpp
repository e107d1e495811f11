#include "app/TRecordingPanel.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QStyle>

namespace
{

constexpr int Items = 6;

// Marks a label as a difference or a missing value; the panel's style sheet draws it.
void Mark(QWidget &label, const char *name, bool on)
{
    if (label.property(name).toBool() == on)
        return;
    label.setProperty(name, on);
    label.style()->unpolish(&label);
    label.style()->polish(&label);
}

} // namespace

// A one-line label that shows a text too long for it shortened with "…"; it asks for the
// room of the whole text and takes less when there is none.
class TFittedLabel : public QLabel
{
public:
    explicit TFittedLabel(QWidget *parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

    const QString &FullText() const { return FText; }
    void SetFullText(const QString &text)
    {
        FText = text;
        updateGeometry();
        Fit();
    }
    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(FText) + 2, QLabel::sizeHint().height()};
    }
    QSize minimumSizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(QStringLiteral("W\u2026")),
                QLabel::minimumSizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        Fit();
    }

private:
    void Fit() { setText(fontMetrics().elidedText(FText, Qt::ElideRight, width())); }

    QString FText;
};

TRecordingPanel::TRecordingPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("pnlRecording"));
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(QStringLiteral("QLabel[differs=\"true\"] { color: #a00000; }"
                                 "QLabel[missing=\"true\"] { color: palette(mid); }"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 1, 4, 1);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column <= Items; ++column) {
            auto *cell = new TFittedLabel(this);
            cell->setObjectName(QStringLiteral("lblRecordingCell%1%2").arg(row).arg(column));
            grid->addWidget(cell, row, column);
            FCells[row].push_back(cell);
            // The document's values (shown only where they differ) stand out.
            if (row == 1 && column > 0) {
                QFont bold = cell->font();
                bold.setBold(true);
                cell->setFont(bold);
            }
        }
    }
    FCells[1][0]->SetFullText(QStringLiteral("document"));
    // A long file name gives way to the values; its tooltip holds it whole.
    FCells[0][0]->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 16);
    FSummary = new QLabel(this);
    FSummary->setObjectName(QStringLiteral("lblRecordingSummary"));
    grid->addWidget(FSummary, 1, 1, 1, Items);
    // The caption column stays narrow; the values share the rest.
    grid->setColumnStretch(Items, 1);
    hide();
}

TFittedLabel *TRecordingPanel::Cell(int row, int column) const
{
    return FCells[row][size_t(column)];
}

QString TRecordingPanel::CellText(int row, int column) const
{
    return Cell(row, column)->FullText();
}

bool TRecordingPanel::CellDiffers(int row, int column) const
{
    return Cell(row, column)->property("differs").toBool();
}

void TRecordingPanel::Show(const TRecordingShown &shown)
{
    setVisible(shown.Open());
    if (!shown.Open())
        return;
    TFittedLabel *caption = Cell(0, 0);
    caption->SetFullText(shown.File);
    caption->setToolTip(
        (QStringList{shown.File + QStringLiteral(" says:")} + shown.Notes).join(QLatin1Char('\n')));
    bool differs = false;
    for (int i = 0; i < Items && i < int(shown.Items.size()); ++i) {
        const TRecordingItem &item = shown.Items[size_t(i)];
        TFittedLabel *recording = Cell(0, i + 1);
        TFittedLabel *document = Cell(1, i + 1);
        const bool missing = item.Recording.isEmpty();
        recording->SetFullText(missing ? QStringLiteral("no ") + item.Name : item.Recording);
        recording->setToolTip(item.Name + QStringLiteral(": ") +
                              (item.Differs() ? item.Difference
                               : missing      ? QStringLiteral("not in the recording")
                                              : item.Recording));
        document->SetFullText(item.Document);
        document->setToolTip(recording->toolTip());
        Mark(*recording, "missing", missing);
        Mark(*recording, "differs", item.Differs());
        Mark(*document, "differs", item.Differs());
        differs |= item.Differs();
    }
    // Row 1 says why it is empty when no value differs.
    FSummary->setText(!shown.Compared ? QStringLiteral("no document to compare with")
                                      : QStringLiteral("the document agrees"));
    FSummary->setVisible(!differs);
    for (int column = 1; column <= Items; ++column)
        Cell(1, column)->setVisible(differs);
}
