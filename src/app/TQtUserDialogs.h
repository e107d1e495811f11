// The program's dialogs on the real Qt widgets (QMessageBox, QFileDialog, QPrintDialog,
// QPageSetupDialog).
#pragma once

#include "session/IUserDialogs.h"

class QWidget;

class TQtUserDialogs : public IUserDialogs
{
public:
    // Dialogs belong to the application's active window, else to its main window, and are
    // centred on it (on the screen when there is none).
    TQtUserDialogs() = default;

    TModalResult MessageDlg(const QString &text, TMsgDlgButtons buttons,
                            TMsgDlgType type = TMsgDlgType::None) override;
    QString OpenFileName(const TFileDialogSpec &spec) override;
    QString SaveFileName(const TFileDialogSpec &spec) override;
    std::optional<TPrintTarget> PrintDialog(const QPageLayout &layout) override;
    bool PageSetupDialog(QPageLayout &layout) override;
};

// Turns a "Description|pattern|Description|pattern" filter into Qt's
// "Description (pattern);;..." form; empty gives empty (every file).
QString QtFileFilter(const QString &filter);
