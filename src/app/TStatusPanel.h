// The panels of the status bar. The rows are chosen by the panels' own widths (widened for the
// fixed texts they keep, "Stat:", "Event"), never by the texts that come and go: opening a file
// or pointing at a control never moves a panel to another row nor makes the bar higher. When
// the bar is too narrow for all of them in one row (a small screen, a large scale or font), the
// panels that do not fit go on in a second row. A panel whose text is wider than its own width
// grows into the room its row has left; a text still too wide is shortened in the middle, with
// "…", and shows whole as tooltip.
#pragma once

#include <QLabel>
#include <QStatusBar>
#include <QString>
#include <QWidget>

#include <algorithm>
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
    int NeededWidth() const { return NeededWidth(FFullText); }
    int NeededWidth(const QString &text) const;
    // The width the rows are chosen by: the design width, or what the kept text needs.
    int LayoutWidth() const { return std::max(FWidth, NeededWidth(FKeptText)); }
    // A text the panel is always wide enough for, whatever it shows.
    void KeepRoomFor(const QString &text) { FKeptText = text; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShowFitting();

    int FWidth;
    QString FFullText;
    QString FKeptText;
};

class TStatusPanels : public QWidget
{
    Q_OBJECT

public:
    // One panel per design width, left to right, named pnlStatus0, pnlStatus1, ….
    TStatusPanels(const std::vector<int> &widths, QWidget *parent);

    int Count() const { return static_cast<int>(FPanels.size()); }
    QString Text(int index) const { return FPanels[size_t(index)]->FullText(); }
    void SetText(int index, const QString &text);
    // Shows a text the panel keeps (a caption): it is always given room for it whole.
    void SetFixedText(int index, const QString &text);
    // The rows the panels take at the present width.
    int Rows() const { return FRows; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Gives each panel its place for the room there is.
    void Arrange();
    // Grows the panels of one row whose texts need more, left to right, into its free room.
    void Widen(std::vector<QRect> &places, int row, int room) const;
    int RowHeight() const;

    std::vector<TStatusPanel *> FPanels;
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
