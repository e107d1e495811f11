// A stand-in for the program's dialogs that answers from a script instead of
// blocking: each test queues the answers it expects to be asked for, in order.
// A dialog asked for without a queued answer of its kind, or an answer left
// unused when the stand-in dies, fails the running test.
//
//   auto dialogs = std::make_unique<TScriptedDialogs>();
//   dialogs->Answer(TModalResult::Yes).ChooseOpen("/tmp/a.xml");
//   TScriptedDialogs &script = *dialogs;   // the window takes ownership
//   TfrmOrvane window(std::move(dialogs), settingsFile);
#pragma once

#include "session/IUserDialogs.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class TScriptedDialogs : public IUserDialogs
{
public:
    enum class TKind { Message, Open, Save, Print, PageSetup };

    // Answers a print dialog shown for pages of the layout: where the pages go, or nullopt
    // for Cancel.
    using TPrintAnswer = std::function<std::optional<TPrintTarget>(const QPageLayout &)>;

    // One dialog the program asked for, with what it showed.
    struct TAsked {
        TKind Kind;
        QString Text; // message text
        TMsgDlgButtons Buttons = TMsgDlgButtons::OK;
        TMsgDlgType Type = TMsgDlgType::None;
        TFileDialogSpec Spec; // file dialogs
        QPageLayout Layout;   // the print dialog's and the page setup's pages
    };

    ~TScriptedDialogs() override
    {
        for (const TAnswer &a : FScript)
            ADD_FAILURE() << "scripted dialog answer never asked for (kind "
                          << static_cast<int>(a.Kind) << ")";
    }

    // Queues the answer to the next message box.
    TScriptedDialogs &Answer(TModalResult result)
    {
        return Queue({TKind::Message, result, {}, {}, {}, {}});
    }
    // Queues the file chosen in the next open dialog; empty cancels it.
    TScriptedDialogs &ChooseOpen(const QString &path)
    {
        return Queue({TKind::Open, {}, path, {}, {}, {}});
    }
    // Queues the file chosen in the next save dialog; empty cancels it.
    TScriptedDialogs &ChooseSave(const QString &path)
    {
        return Queue({TKind::Save, {}, path, {}, {}, {}});
    }
    // Queues the answer to the next print dialog.
    TScriptedDialogs &AnswerPrint(TPrintAnswer answer)
    {
        return Queue({TKind::Print, {}, {}, std::move(answer), {}, {}});
    }
    TScriptedDialogs &CancelPrint()
    {
        return AnswerPrint([](const QPageLayout &) { return std::nullopt; });
    }
    // Queues the pages chosen in the next page setup; nullopt cancels it.
    TScriptedDialogs &ChoosePageSetup(const std::optional<QPageLayout> &layout)
    {
        return Queue({TKind::PageSetup, {}, {}, {}, layout, {}});
    }

    // Runs action while the dialog of the answer queued last is open, before it answers (as
    // the window's events run in a dialog's event loop).
    TScriptedDialogs &Meanwhile(std::function<void()> action)
    {
        FScript.back().During = std::move(action);
        return *this;
    }

    // Every dialog asked for so far, in order.
    const std::vector<TAsked> &Asked() const { return FAsked; }
    // The message texts shown so far, in order.
    std::vector<QString> Messages() const
    {
        std::vector<QString> texts;
        for (const TAsked &a : FAsked)
            if (a.Kind == TKind::Message)
                texts.push_back(a.Text);
        return texts;
    }
    bool Finished() const { return FScript.empty(); }

    TModalResult MessageDlg(const QString &text, TMsgDlgButtons buttons, TMsgDlgType type) override
    {
        FAsked.push_back({TKind::Message, text, buttons, type, {}, {}});
        const auto answer = Next(TKind::Message, text);
        if (answer)
            return answer->Result;
        return buttons == TMsgDlgButtons::OK ? TModalResult::OK : TModalResult::Cancel;
    }
    QString OpenFileName(const TFileDialogSpec &spec) override
    {
        FAsked.push_back({TKind::Open, {}, TMsgDlgButtons::OK, TMsgDlgType::None, spec, {}});
        const auto answer = Next(TKind::Open, spec.Title);
        return answer ? answer->Path : QString();
    }
    QString SaveFileName(const TFileDialogSpec &spec) override
    {
        FAsked.push_back({TKind::Save, {}, TMsgDlgButtons::OK, TMsgDlgType::None, spec, {}});
        const auto answer = Next(TKind::Save, spec.Title);
        return answer ? answer->Path : QString();
    }
    std::optional<TPrintTarget> PrintDialog(const QPageLayout &layout) override
    {
        FAsked.push_back({TKind::Print, {}, TMsgDlgButtons::OK, TMsgDlgType::None, {}, layout});
        const auto answer = Next(TKind::Print, {});
        return answer ? answer->Print(layout) : std::nullopt;
    }
    bool PageSetupDialog(QPageLayout &layout) override
    {
        FAsked.push_back({TKind::PageSetup, {}, TMsgDlgButtons::OK, TMsgDlgType::None, {}, layout});
        const auto answer = Next(TKind::PageSetup, {});
        if (!answer || !answer->Layout)
            return false;
        layout = *answer->Layout;
        return true;
    }

private:
    struct TAnswer {
        TKind Kind;
        TModalResult Result;
        QString Path;
        TPrintAnswer Print;
        std::optional<QPageLayout> Layout;
        std::function<void()> During;
    };

    TScriptedDialogs &Queue(TAnswer answer)
    {
        FScript.push_back(std::move(answer));
        return *this;
    }

    std::optional<TAnswer> Next(TKind kind, const QString &shown)
    {
        if (FScript.empty() || FScript.front().Kind != kind) {
            ADD_FAILURE() << "unexpected dialog (kind " << static_cast<int>(kind)
                          << "): " << shown.toStdString();
            return std::nullopt;
        }
        TAnswer answer = FScript.front();
        FScript.pop_front();
        if (answer.During)
            answer.During();
        return answer;
    }

    std::deque<TAnswer> FScript;
    std::vector<TAsked> FAsked;
};
