// The open recording on the Receiver page, under the fields it speaks of: what its own
// header and recorder chunks say in one row, and under each value the document states
// otherwise, the document's value, both marked. Hidden while no recording is open, so the
// page is as it always was.
//
//   night.wav  44100 samples/s  24 bits  2 channels  centre 1420405751 Hz  ...
//   document   48000 Hz                              not set
#pragma once

#include "session/RecordingShown.h"

#include <QFrame>

#include <vector>

class QLabel;
class TFittedLabel;

class TRecordingPanel : public QFrame
{
    Q_OBJECT

public:
    explicit TRecordingPanel(QWidget *parent = nullptr);

    void Show(const TRecordingShown &shown);

    // What a cell shows in full (a narrow cell shows it shortened with "…"): the recording's
    // values in row 0, the document's in row 1, column 0 the captions.
    QString CellText(int row, int column) const;
    // Whether the cell is marked as a difference.
    bool CellDiffers(int row, int column) const;

private:
    TFittedLabel *Cell(int row, int column) const;

    std::vector<TFittedLabel *> FCells[2]; // per row: the caption, then one per item
    QLabel *FSummary = nullptr;            // "agrees with the document", in place of row 1
};
