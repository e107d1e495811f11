// What the workflow tests of the station session share: a session on a fake view with
// scripted dialogs in a scratch folder, commands run as the window runs them (an error
// ends the command and is reported), and station documents that differ in one value.
#pragma once

#include "TFakeView.h"

#include "media/EmbeddedText.h"
#include "session/TStationSession.h"
#include "support/StationFiles.h"
#include "support/TScriptedDialogs.h"
#include "support/TestPictures.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

// The take-over question for a file shown as shortName.
inline QString TakeOverQuestion(const QString &shortName)
{
    return QStringLiteral("File: '") + shortName +
           QStringLiteral("' Contains SML \r\n - Yes to Overwrite current SML from this file. "
                          "\r\n - No Don't change current SML");
}

// What a picture's Save says when no picture is loaded.
inline const QString NoPictureNotice =
    QStringLiteral("No JPG picture is loaded: open the JPG file again to tag it.\r\nNothing "
                   "was saved.");

// The saves a group offers: "Tag && Save" and "Tag && SaveAs" (button and menu entry each).
struct TSaves {
    bool Save;
    bool SaveAs;
    bool operator==(const TSaves &o) const { return Save == o.Save && SaveAs == o.SaveAs; }
};
inline std::ostream &operator<<(std::ostream &os, const TSaves &s)
{
    return os << "{Save " << s.Save << ", SaveAs " << s.SaveAs << "}";
}
constexpr TSaves AllSavesOn{true, true};
constexpr TSaves AllSavesOff{false, false};

class SessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session = std::make_unique<TStationSession>(script, view);
        session->OpenFirstDocument();
    }
    void TearDown() override
    {
        EXPECT_TRUE(script.Finished()) << "a scripted answer was never asked for";
        session.reset();
    }

    QString PathOf(const QString &name) const { return dir.filePath(name); }
    // The target as the document holds it (after a collect it equals the page's).
    QString DocumentTarget() const { return session->TitleBlock()->Get_Target()->Get_TargetName(); }
    TSaves Saves(TFileGroup group) const
    {
        return {session->Group(group).CanSave, session->Group(group).CanSaveAs};
    }

    // Runs a command as the window does: an error ends it and is reported (recorded).
    void Run(const std::function<void()> &command)
    {
        try {
            command();
        } catch (const std::exception &e) {
            errors.push_back(QString::fromUtf8(e.what()));
        }
    }
    // Open, Tag && Save and Tag && SaveAs of the recording (WAV) or picture (JPG) group,
    // run as the window runs them.
    void OpenMediaCommand(TFileGroup group)
    {
        Run([&] {
            group == TFileGroup::WAV ? session->OpenWAVCommand() : session->OpenJPGCommand();
        });
    }
    void SaveMediaCommand(TFileGroup group)
    {
        Run([&] {
            group == TFileGroup::WAV ? session->SaveWAVCommand() : session->SaveJPGCommand();
        });
    }
    void SaveMediaAsCommand(TFileGroup group)
    {
        Run([&] {
            group == TFileGroup::WAV ? session->SaveWAVAsCommand() : session->SaveJPGAsCommand();
        });
    }
    // Opens path through the group's Open command; answer goes to the take-over question.
    void OpenMedia(TFileGroup group, const QString &path, std::optional<TModalResult> answer = {})
    {
        script.ChooseOpen(path);
        if (answer)
            script.Answer(*answer);
        OpenMediaCommand(group);
    }
    void SaveMediaAs(TFileGroup group, const QString &path)
    {
        script.ChooseSave(path);
        SaveMediaAsCommand(group);
    }

    // The error last reported; empty when none was.
    QString LastError() const { return errors.empty() ? QString() : errors.back(); }

    // The messages shown since the last call.
    std::vector<QString> NewMessages()
    {
        const std::vector<QString> all = script.Messages();
        std::vector<QString> fresh(all.begin() + static_cast<std::ptrdiff_t>(FSeen), all.end());
        FSeen = all.size();
        return fresh;
    }

    // Opens the SML file sml, takes over the document tagged into media through takeOver,
    // changes and collects it, and closes the session: asked whether to save the changes
    // and answering No, the taken-over document goes into neither file, and the SML file
    // stays the one to open next time.
    void ExpectTakeOverWrittenOnlyWhenAskedAtClose(const QString &sml, const QString &media,
                                                   const std::function<void()> &takeOver)
    {
        const QByteArray document = testsupport::readFile(sml);
        const QByteArray tagged = testsupport::readFile(media);
        script.ChooseOpen(sml);
        Run([&] { session->OpenSMLCommand(); });
        takeOver();
        ASSERT_EQ(view.Target, QStringLiteral("Vega"));
        // The name box shows the file Save writes, not the one the taken document names.
        EXPECT_EQ(view.NameBox(TFileGroup::SML), view.ShortName(sml));
        view.Target = QStringLiteral("Altair");
        session->RefreshSMLCommand();
        NewMessages();

        script.Answer(TModalResult::No);
        EXPECT_TRUE(session->QueryClose());
        EXPECT_EQ(
            NewMessages(),
            std::vector<QString>{QStringLiteral("Save changes to %1?").arg(view.ShortName(sml))});
        session->Close();
        EXPECT_EQ(testsupport::readFile(sml), document);
        EXPECT_EQ(testsupport::readFile(media), tagged);
        EXPECT_EQ(session->SMLFileName(), sml);
    }

    QTemporaryDir dir;
    TScriptedDialogs script;
    TFakeView view;
    std::unique_ptr<TStationSession> session;
    std::vector<QString> errors;

private:
    std::size_t FSeen = 0;
};

// The workflow tests of one recording or picture group: its Open and Save As by path.
template <TFileGroup Group> class MediaGroupTest : public SessionTest
{
protected:
    // Opens path through the Open command; answer goes to the take-over question.
    void Open(const QString &path, std::optional<TModalResult> answer = {})
    {
        OpenMedia(Group, path, answer);
    }
    void SaveAs(const QString &path) { SaveMediaAs(Group, path); }
};
