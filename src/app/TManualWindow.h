// The program's manual in a window of its own (Help / "Manual"): the text orvane(1) is
// made from, so the window and the manual page say the same.
#pragma once

#include <QDialog>

class TManualWindow : public QDialog
{
    Q_OBJECT

public:
    // A window of parent's, not modal: the main window stays usable beside it.
    explicit TManualWindow(QWidget *parent);
};
