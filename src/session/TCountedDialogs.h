// The program's dialogs as the session asks them, knowing whether one of them is open: a
// dialog runs its own event loop, in which the window may bring another command (a notice
// that the SML file changed on disk) that must wait until the question is answered.
#pragma once

#include "session/IUserDialogs.h"

class TCountedDialogs : public IUserDialogs
{
public:
    explicit TCountedDialogs(IUserDialogs &dialogs) : FDialogs(dialogs) {}

    // Whether a dialog asked through this object is open now.
    bool AnyOpen() const { return FOpen > 0; }

    TModalResult MessageDlg(const QString &text, TMsgDlgButtons buttons,
                            TMsgDlgType type = TMsgDlgType::None) override
    {
        const TOpen open(FOpen);
        return FDialogs.MessageDlg(text, buttons, type);
    }
    QString OpenFileName(const TFileDialogSpec &spec) override
    {
        const TOpen open(FOpen);
        return FDialogs.OpenFileName(spec);
    }
    QString SaveFileName(const TFileDialogSpec &spec) override
    {
        const TOpen open(FOpen);
        return FDialogs.SaveFileName(spec);
    }
    std::optional<TPrintTarget> PrintDialog(const QPageLayout &layout) override
    {
        const TOpen open(FOpen);
        return FDialogs.PrintDialog(layout);
    }
    bool PageSetupDialog(QPageLayout &layout) override
    {
        const TOpen open(FOpen);
        return FDialogs.PageSetupDialog(layout);
    }

private:
    // Counts a dialog open for its lifetime.
    class TOpen
    {
    public:
        explicit TOpen(int &count) : FCount(++count) {}
        ~TOpen() { --FCount; }
        TOpen(const TOpen &) = delete;
        TOpen &operator=(const TOpen &) = delete;

    private:
        int &FCount;
    };

    IUserDialogs &FDialogs;
    int FOpen = 0;
};
