// A stand-in for the main window under the station session: it records what the session
// shows (group states, name boxes, status panels, the raw XML page, the preview, the log,
// the recent files), and keeps the few page fields the workflow tests edit (the target
// name and the creation time) the way the Station page's show and collect steps do.
#pragma once

#include "session/IStationView.h"

#include <QImage>
#include <QString>

#include <array>
#include <map>
#include <optional>
#include <vector>

class TFakeView : public IStationView
{
public:
    // The Station page's target name and creation time, as a user would have typed them.
    QString Target;
    QString CreatedOn;
    int ConstID = 0;
    // The Receiver page's sample rate, when the document shown has one.
    std::optional<QString> SamplingRate;
    // What the session showed.
    std::map<TFileGroup, TGroupState> Groups;
    std::map<TFileGroup, QString> NameBoxes;
    std::array<QString, 6> Panels{QStringLiteral("Stat:"), QString(),
                                  QStringLiteral("Hint:"), QString(),
                                  QStringLiteral("Event"), QString()};
    QString RawXML;
    QImage Preview;
    std::vector<QString> LogLines;
    int ShowSteps = 0;    // title, antenna and receiver show steps run
    int CollectSteps = 0; // collect steps run

    const TGroupState &State(TFileGroup group) { return Groups[group]; }
    const QString &NameBox(TFileGroup group) { return NameBoxes[group]; }

    void ShowTitle(const IXMLKOVA_Station_TitleBlock &title) override
    {
        ++ShowSteps;
        CreatedOn = title->Get_Version()->Get_CreatedOn();
        Target = title->Get_Target()->Get_TargetName();
        // A typed value, read as the Station page reads it: text that does not convert
        // fails the show step after the target was shown.
        ConstID = title->Get_Target()->Get_ConstID();
    }
    void ShowAntenna(const IXMLKOVA_Station_EquipmentSetup_Antenna &) override { ++ShowSteps; }
    void ShowReceiver(const IXMLKOVA_Station_EquipmentSetup_Receiver &receiver) override
    {
        ++ShowSteps;
        const auto aToD = receiver->ChildNodes()->FindNode(QStringLiteral("A_To_D"));
        SamplingRate = aToD ? aToD->GetAttribute(QStringLiteral("SamplingRate")) : std::nullopt;
    }
    void CollectTitle(const IXMLKOVA_Station_TitleBlock &title, const QString &sml,
                      const QString &jpg, const QString &wav) override
    {
        ++CollectSteps;
        title->Get_Version()->Set_CreatedOn(CreatedOn);
        title->Get_Target()->Set_TargetName(Target);
        const auto files = title->Get_Files();
        files->Set_SML(sml);
        files->Set_JPG(jpg);
        files->Set_WAV(wav);
    }
    void CollectAntenna(const IXMLKOVA_Station_EquipmentSetup_Antenna &) override
    {
        ++CollectSteps;
    }
    void CollectReceiver(const IXMLKOVA_Station_EquipmentSetup_Receiver &receiver) override
    {
        ++CollectSteps;
        if (SamplingRate)
            receiver->Get_A_To_D()->SetAttribute(QStringLiteral("SamplingRate"), *SamplingRate);
    }
    void CommitTyping() override {}
    void SetCreatedOn(const QString &text) override { CreatedOn = text; }
    // Kept as a plain-text page shows it: one line feed per line break.
    void SetRawXML(const QString &text) override
    {
        RawXML = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    void SetGroupState(TFileGroup group, const TGroupState &state) override
    {
        Groups[group] = state;
    }
    void SetFileNameBox(TFileGroup group, const QString &text) override { NameBoxes[group] = text; }
    QString StatusPanel(int index) const
    {
        return index >= 0 && index < int(Panels.size()) ? Panels[size_t(index)] : QString();
    }
    void SetStatusPanel(int index, const QString &text) override
    {
        if (index >= 0 && index < int(Panels.size()))
            Panels[size_t(index)] = text;
    }
    void ShowPreview(const QImage &picture) override { Preview = picture; }
    void ShowRecording(const TRecordingShown &recording) override { Recording = recording; }
    TRecordingShown Recording; // what the session last showed of the open recording
    // Names are shown whole: the window's shortening depends on its font.
    QString ShortName(const QString &path) const override { return path; }
    void LetPaint() override {}
    std::unique_ptr<ISaveProgress> BeginSaveProgress(const QString &) override
    {
        struct TQuiet : ISaveProgress {
            TTagProgress Callback() override { return {}; }
        };
        return std::make_unique<TQuiet>();
    }
    void Log(const QString &text) override { LogLines.push_back(text); }
    void ShowRecentSMLFiles(const QStringList &files) override { RecentFiles = files; }
    QStringList RecentFiles; // as the SML File menu lists them
    void ShowDocumentName(const QString &name) override { DocumentName = name; }
    void ShowModified(bool modified) override { Modified = modified; }
    void WatchSMLFile(const QString &fileName) override { Watched = fileName; }
    QString DocumentName; // as the title bar shows it
    bool Modified = false;
    QString Watched;
    void ReportError(const std::exception &e) override
    {
        Reported.push_back(QString::fromUtf8(e.what()));
    }
    std::vector<QString> Reported; // errors the session reported and went on after
};
