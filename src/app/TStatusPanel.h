// The panels of the status bar. Each panel gets the width its whole text needs (at least
// its own width when there is room); when the bar is too narrow for all of them, the
// longest texts give way first, shown shortened with "…" and their whole text as tooltip.
// No text is ever cut without a trace.
#pragma once

#include <QLabel>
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
    // One panel per design width, left to right, named pnlStatus0, pnlStatus1, ….
    TStatusPanels(const std::vector<int> &widths, QWidget *parent);

    int Count() const { return static_cast<int>(FPanels.size()); }
    QString Text(int index) const { return FPanels[size_t(index)]->FullText(); }
    void SetText(int index, const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Gives each panel its width for the room there is.
    void Arrange();

    std::vector<TStatusPanel *> FPanels;
};
