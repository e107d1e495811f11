// The panels of the status bar. Each panel gets the width its whole text needs, at least
// its own width; the hint panel (3) grows with its text as far as its row has room. When the bar is
// too narrow for all of them in one row (a small screen, a large scale or font), the panels that do
// not fit go on in a second row, whole: no text is shortened for want of room unless it is wider
// than the whole bar (or, in the hint panel, than its row); a shortened text ends in "…" and shows
// whole as tooltip.
#pragma once

#include <QLabel>
#include <QStatusBar>
#include <QString>
#include <QWidget>

#include <vector>

class TStatusPanel : public QLabel
{
    Q_OBJECT

public:
    TStatusPanel(int width, QWidget *parent);

    // The whole text; text() is what is shown.
    QString FullText() const { return FFullText; }
    void SetFullText(const QString &text);
    // The width the panel was given at design, and the width its whole text needs.
    int DesignWidth() const { return FWidth; }
    int NeededWidth() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShowFitting();

    int FWidth;
    QString FFullText;
};

class TStatusPanels : public QWidget
{
    Q_OBJECT

public:
    // One panel per design width, left to right, named pnlStatus0, pnlStatus1, …; the panel
    // at stretchIndex grows with its text as far as its row has room.
    TStatusPanels(const std::vector<int> &widths, int stretchIndex, QWidget *parent);

    int Count() const { return static_cast<int>(FPanels.size()); }
    QString Text(int index) const { return FPanels[size_t(index)]->FullText(); }
    void SetText(int index, const QString &text);
    // The rows the panels take at the present width.
    int Rows() const { return FRows; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Gives each panel its place for the room there is.
    void Arrange();
    int RowHeight() const;

    std::vector<TStatusPanel *> FPanels;
    int FStretch;
    int FRows = 1;
};

// The window's status bar: as high as the rows of its panels.
class TStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    using QStatusBar::QStatusBar;

protected:
    bool event(QEvent *event) override;

private:
    int FItemsHeight = -1; // the height of its widgets when it last laid them out
};
