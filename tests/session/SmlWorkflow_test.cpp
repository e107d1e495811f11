// The session's SML file workflow: the default document, Open, Save and Save As with
// what each offers afterwards, failed opens and saves, Refresh, the write-back at close,
// and the document's notifications switching the three file groups.
#include "SessionTest.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

using testsupport::readFile;
using testsupport::writeFile;

namespace
{

// What the SML group offers: Save (button and menu entry together) and Save As.
struct TSmlSaves {
    bool Save;
    bool SaveAs;
    bool operator==(const TSmlSaves &o) const { return Save == o.Save && SaveAs == o.SaveAs; }
};
std::ostream &operator<<(std::ostream &os, const TSmlSaves &s)
{
    return os << "{Save " << s.Save << ", SaveAs " << s.SaveAs << "}";
}

class SmlWorkflowTest : public SessionTest
{
protected:
    QString WriteDocument(const QString &name,
                          const QByteArray &bytes = StationDocument(QStringLiteral("Vega")))
    {
        const QString path = PathOf(name);
        writeFile(path, bytes);
        return path;
    }
    // Opens path through the Open command.
    void Open(const QString &path)
    {
        script.ChooseOpen(path);
        Run([&] { session->OpenSMLCommand(); });
    }
    TSmlSaves SmlSaves() const
    {
        const TGroupState &sml = session->Group(TFileGroup::SML);
        return {sml.CanSave, sml.CanSaveAs};
    }
    // A new session on the same files, as the next start of the program.
    void Restart(const QString &smlFile)
    {
        session.reset();
        view = TFakeView();
        session = std::make_unique<TStationSession>(script, view);
        session->SetSMLFileName(smlFile);
        session->OpenFirstDocument();
    }
};

} // namespace

TEST_F(SmlWorkflowTest, TheDefaultDocumentAsksFirstAndCancelChangesNothing)
{
    const QString file = WriteDocument(QStringLiteral("a.xml"));
    Open(file);
    view.Target = QStringLiteral("typed, not collected");

    script.Answer(TModalResult::Cancel);
    Run([&] { session->DefaultSMLCommand(); });
    EXPECT_EQ(script.Messages().back(),
              QStringLiteral("Default SML will overwrite any current. Continue?"));
    EXPECT_EQ(script.Asked().back().Buttons, TMsgDlgButtons::YesCancel);
    EXPECT_EQ(script.Asked().back().Type, TMsgDlgType::None);
    EXPECT_EQ(session->SMLFileName(), file);
    EXPECT_EQ(session->Document().FileName(), file);
    EXPECT_EQ(view.Target, QStringLiteral("typed, not collected"));

    script.Answer(TModalResult::Yes);
    Run([&] { session->DefaultSMLCommand(); });
    EXPECT_EQ(view.StatusPanel(1), QStringLiteral("SML is Active"));
    EXPECT_EQ(view.NameBox(TFileGroup::SML), QStringLiteral("<default>"));
    EXPECT_EQ(view.Target, QStringLiteral("String"));
    EXPECT_TRUE(session->SMLFileName().isEmpty());
    EXPECT_EQ(SmlSaves(), (TSmlSaves{false, true}));
    EXPECT_EQ(readFile(file), StationDocument(QStringLiteral("Vega")))
        << "the opened file was never changed";
    EXPECT_TRUE(errors.empty());
}

TEST_F(SmlWorkflowTest, ACancelledOpenStillOffersSave)
{
    EXPECT_EQ(SmlSaves(), (TSmlSaves{false, true}));
    Open(QString());
    EXPECT_EQ(SmlSaves(), (TSmlSaves{true, true}));
    EXPECT_EQ(script.Asked().back().Spec.Title, QStringLiteral("SML File To Open"));
    EXPECT_EQ(script.Asked().back().Spec.Filter,
              QStringLiteral("XML Files (*.xml)|*.xml|SML Files (*.sml)|*.sml"));
    EXPECT_EQ(view.NameBox(TFileGroup::SML), QStringLiteral("<default>"));
}

TEST_F(SmlWorkflowTest, OpenEditSaveWritesOnceAndTheNextStartOpensTheFile)
{
    const QString file = WriteDocument(QStringLiteral("station.sml"));
    Open(file);
    EXPECT_EQ(session->SMLFileName(), file);
    EXPECT_EQ(view.StatusPanel(1), QStringLiteral("SML is Active"));
    EXPECT_EQ(view.NameBox(TFileGroup::SML), file);
    EXPECT_EQ(SmlSaves(), (TSmlSaves{true, true}));

    view.Target = QStringLiteral("Altair");
    Run([&] { session->SaveSMLCommand(); });
    EXPECT_EQ(view.StatusPanel(1), QStringLiteral("Save Complete"));
    EXPECT_EQ(AttributeIn(file, "Target", "TargetName"), QStringLiteral("Altair"));
    EXPECT_EQ(AttributeIn(file, "Files", "SML"), file);
    EXPECT_TRUE(view.State(TFileGroup::SML).Ready);
    EXPECT_TRUE(view.State(TFileGroup::SML).Enabled);
    const QByteArray saved = readFile(file);

    session->Close();
    EXPECT_EQ(readFile(file), saved) << "the close has nothing left to write";
    EXPECT_EQ(session->SMLFileName(), file);

    Restart(file);
    EXPECT_EQ(session->SMLFileName(), file);
    EXPECT_EQ(view.Target, QStringLiteral("Altair"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(SmlWorkflowTest, SaveWritesToTheFileLastOpenedEvenAfterSaveAs)
{
    const QString a = WriteDocument(QStringLiteral("a.xml"));
    const QString b = PathOf(QStringLiteral("b.xml"));
    Open(a);

    script.ChooseSave(b);
    Run([&] { session->SaveSMLAsCommand(); });
    EXPECT_EQ(script.Asked().back().Spec.DefaultExt, QStringLiteral("xml"));
    EXPECT_EQ(view.StatusPanel(1), QStringLiteral("SaveAs Complete"));
    EXPECT_EQ(session->SMLFileName(), b);
    EXPECT_EQ(AttributeIn(b, "Files", "SML"), a) << "the name current before the Save As";

    view.Target = QStringLiteral("Deneb");
    Run([&] { session->SaveSMLCommand(); });
    EXPECT_EQ(session->SMLFileName(), a);
    EXPECT_EQ(AttributeIn(a, "Target", "TargetName"), QStringLiteral("Deneb"));
    EXPECT_EQ(AttributeIn(b, "Target", "TargetName"), QStringLiteral("Vega"));
}

TEST_F(SmlWorkflowTest, SaveAsStampsTheCreationTimeAndRecordsNoSMLNameAfterTheDefault)
{
    const QString target = PathOf(QStringLiteral("new.xml"));
    const auto today = [] {
        return QLocale().toString(QDateTime::currentDateTimeUtc().date(), QLocale::ShortFormat);
    };
    const QString before = today();
    script.ChooseSave(target);
    Run([&] { session->SaveSMLAsCommand(); });
    const QString after = today();

    const QString stamp = view.CreatedOn;
    EXPECT_TRUE(stamp.startsWith(before) || stamp.startsWith(after)) << stamp;
    EXPECT_EQ(AttributeIn(target, "Version", "CreatedOn"), stamp);
    EXPECT_EQ(AttributeIn(target, "Files", "SML"), QString());
    EXPECT_EQ(session->SMLFileName(), target);
    EXPECT_EQ(view.NameBox(TFileGroup::SML), target);
}

TEST_F(SmlWorkflowTest, WithoutADocumentSavesReportFailureOnly)
{
    const QString broken = WriteDocument(QStringLiteral("broken.xml"), "not xml at all");
    Open(broken);
    EXPECT_FALSE(LastError().isEmpty()) << "the load error is reported";
    ASSERT_FALSE(session->Document().Active());
    EXPECT_EQ(view.StatusPanel(1), QStringLiteral("Doc about to close"));
    EXPECT_EQ(session->SMLFileName(), broken);

    Run([&] { session->SaveSMLCommand(); });
    EXPECT_EQ(view.StatusPanel(5), QStringLiteral("... No SML saved."));
    EXPECT_EQ(view.StatusPanel(1), QStringLiteral("... SAVE working..."));

    const QString target = PathOf(QStringLiteral("never.xml"));
    script.ChooseSave(target);
    Run([&] { session->SaveSMLAsCommand(); });
    EXPECT_EQ(view.StatusPanel(1), QStringLiteral("... SaveAs working..."));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(session->SMLFileName(), broken);
}

TEST_F(SmlWorkflowTest, AFailedOpenClosesTheDocumentAndLeavesThePagesAsTheyWere)
{
    const QString good = WriteDocument(QStringLiteral("good.xml"));
    const QString bad = WriteDocument(QStringLiteral("bad.xml"), "<KOVA_Station>");
    Open(good);
    const int shown = view.ShowSteps;

    Open(bad);
    EXPECT_FALSE(LastError().isEmpty());
    EXPECT_FALSE(session->Document().Active());
    EXPECT_FALSE(view.State(TFileGroup::SML).Lit);
    for (const TFileGroup media : {TFileGroup::WAV, TFileGroup::JPG}) {
        EXPECT_FALSE(view.State(media).MenuEnabled);
        EXPECT_FALSE(view.State(media).Enabled);
    }
    EXPECT_EQ(view.StatusPanel(1), QStringLiteral("Doc about to close"));
    EXPECT_EQ(view.ShowSteps, shown) << "the pages keep the previous document";
    EXPECT_EQ(view.Target, QStringLiteral("Vega"));
    EXPECT_EQ(session->SMLFileName(), bad);
}

TEST_F(SmlWorkflowTest, AnUnwritableSaveTargetIsReportedAndChangesNoName)
{
    script.ChooseSave(PathOf(QStringLiteral("no/such/folder/x.xml")));
    Run([&] { session->SaveSMLAsCommand(); });
    EXPECT_TRUE(LastError().contains(QStringLiteral("x.xml"))) << LastError();
    EXPECT_EQ(view.StatusPanel(1), QStringLiteral("... SaveAs working..."));
    EXPECT_TRUE(session->SMLFileName().isEmpty());
    EXPECT_TRUE(view.State(TFileGroup::SML).Enabled)
        << "Open and Default SML stay usable after a failed save";
}

TEST_F(SmlWorkflowTest, SaveBeforeAnyOpenDoesNothing)
{
    Run([&] { session->SaveSMLCommand(); });
    EXPECT_EQ(view.StatusPanel(1), QStringLiteral("SML is Active"));
    EXPECT_TRUE(script.Asked().empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(SmlWorkflowTest, RefreshCollectsThePagesAndCloseWritesThemBack)
{
    const QString file = WriteDocument(QStringLiteral("refresh.xml"));
    Open(file);
    view.Target = QStringLiteral("Polaris");
    const int collected = view.CollectSteps;
    session->RefreshSMLCommand();
    EXPECT_EQ(view.CollectSteps, collected + 3);
    EXPECT_TRUE(view.RawXML.contains(QStringLiteral("TargetName=\"Polaris\"")));
    EXPECT_EQ(readFile(file), StationDocument(QStringLiteral("Vega"))) << "Refresh saves nothing";
    session->Close();
    EXPECT_EQ(AttributeIn(file, "Target", "TargetName"), QStringLiteral("Polaris"));
}

TEST_F(SmlWorkflowTest, CloseWritesNothingForUncollectedEditsOrTheDefaultDocument)
{
    const QString file = WriteDocument(QStringLiteral("kept.xml"));
    Open(file);
    view.Target = QStringLiteral("only on screen");
    session->Close();
    EXPECT_EQ(readFile(file), StationDocument(QStringLiteral("Vega")));

    Restart(QString());
    session->RefreshSMLCommand();
    EXPECT_TRUE(session->Document().Modified());
    session->Close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.xml")});
}

TEST_F(SmlWorkflowTest, AFailingWriteBackAtCloseIsAnErrorAndCanBeRetried)
{
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    const QString file = WriteDocument(QStringLiteral("sub/doc.xml"));
    Open(file);
    view.Target = QStringLiteral("Mira");
    session->RefreshSMLCommand();
    ASSERT_TRUE(QDir(PathOf(QStringLiteral("sub"))).removeRecursively());

    EXPECT_ANY_THROW(session->Close());
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    session->Close();
    EXPECT_EQ(AttributeIn(file, "Target", "TargetName"), QStringLiteral("Mira"));
}

TEST_F(SmlWorkflowTest, TheDocumentsStateSwitchesTheFileGroupsAndMenus)
{
    // An active document: every group ready, the recording and picture groups open only.
    for (const TFileGroup group : {TFileGroup::SML, TFileGroup::WAV, TFileGroup::JPG})
        EXPECT_TRUE(view.State(group).Ready);
    for (const TFileGroup media : {TFileGroup::WAV, TFileGroup::JPG}) {
        const TGroupState &state = view.State(media);
        EXPECT_TRUE(state.Enabled);
        EXPECT_TRUE(state.MenuEnabled);
        EXPECT_TRUE(state.CanOpen);
        EXPECT_FALSE(state.CanSave);
        EXPECT_FALSE(state.CanSaveAs);
    }
    EXPECT_TRUE(view.State(TFileGroup::SML).Lit);

    session->Document().SetActive(false);
    for (const TFileGroup group : {TFileGroup::SML, TFileGroup::WAV, TFileGroup::JPG})
        EXPECT_FALSE(view.State(group).Ready);
    for (const TFileGroup media : {TFileGroup::WAV, TFileGroup::JPG}) {
        EXPECT_FALSE(view.State(media).Enabled);
        EXPECT_FALSE(view.State(media).MenuEnabled);
    }
    EXPECT_FALSE(view.State(TFileGroup::SML).Lit);
    EXPECT_EQ(view.StatusPanel(1), QStringLiteral("Doc about to close"));
    // The view is told exactly what the session decided.
    for (const TFileGroup group : {TFileGroup::SML, TFileGroup::WAV, TFileGroup::JPG})
        EXPECT_EQ(view.State(group), session->Group(group));
}
