// The session's SML file workflow: the default document, Open, Save and Save As with
// what each offers afterwards, failed opens and saves, Refresh, unsaved changes at Open,
// Default SML and close, and the document's notifications switching the file groups.
#include "SessionTest.h"

#include "media/WavTagging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>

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
    void Restart(const QString &smlFile, const QStringList &recentFiles = {})
    {
        session.reset();
        view = TFakeView();
        session = std::make_unique<TStationSession>(script, view);
        session->OpenFirstDocument(smlFile, recentFiles);
    }
    // The current SML file as the session holds it and the view shows it: its name, the
    // name box, whether Save is offered, and the recent files.
    void ExpectCurrent(const QString &file, const QStringList &recent)
    {
        EXPECT_EQ(session->SMLFileName(), file);
        EXPECT_EQ(view.NameBox(TFileGroup::SML),
                  file.isEmpty() ? QStringLiteral("<default>") : file);
        EXPECT_EQ(SmlSaves(), (TSmlSaves{!file.isEmpty(), true}));
        EXPECT_EQ(session->RecentSMLFiles(), recent);
        EXPECT_EQ(view.RecentFiles, recent);
    }
};

} // namespace

TEST_F(SmlWorkflowTest, EveryWayToTheCurrentFileShowsItOffersSaveAndListsIt)
{
    // However a file becomes current (or stops being), the name box shows it, Save writes
    // it, and it leads the recent files; a document taken over from a recording changes
    // none of it.
    const QString a = WriteDocument(QStringLiteral("a.xml"));
    const QString b = PathOf(QStringLiteral("b.xml"));
    const QString c = PathOf(QStringLiteral("c.xml"));
    const QString wav = PathOf(QStringLiteral("tagged.wav"));
    writeFile(wav, SmallRecording());
    TagWavFile(wav, wav, QString::fromUtf8(StationDocument(QStringLiteral("Vega"))));
    const struct {
        const char *Way;
        std::function<void()> Step;
        QString Current;
        QStringList Recent;
    } cases[] = {
        {"open", [&] { Open(a); }, a, {a}},
        {"save as",
         [&] {
             script.ChooseSave(b);
             Run([&] { session->SaveSMLAsCommand(); });
         },
         b,
         {b, a}},
        {"save to a named file", [&] { EXPECT_TRUE(session->SaveSML(c)); }, c, {c, b, a}},
        {"save", [&] { Run([&] { session->SaveSMLCommand(); }); }, c, {c, b, a}},
        {"take-over",
         [&] {
             script.ChooseOpen(wav).Answer(TModalResult::Yes);
             Run([&] { session->OpenWAVCommand(); });
         },
         c,
         {c, b, a}},
        {"default",
         [&] {
             // The taken-over document differs from c.xml (its creation time): given up.
             script.Answer(TModalResult::Yes).Answer(TModalResult::No);
             Run([&] { session->DefaultSMLCommand(); });
         },
         QString(),
         {c, b, a}},
        {"start-up",
         [&] {
             Restart(b, {c, b, a});
         },
         b,
         {b, c, a}},
    };
    for (const auto &way : cases) {
        SCOPED_TRACE(way.Way);
        way.Step();
        ExpectCurrent(way.Current, way.Recent);
        EXPECT_TRUE(errors.empty()) << LastError();
    }
    // Save writes the file the name box shows.
    view.Target = QStringLiteral("Deneb");
    Run([&] { session->SaveSMLCommand(); });
    EXPECT_EQ(AttributeIn(b, "Target", "TargetName"), QStringLiteral("Deneb"));
    EXPECT_EQ(AttributeIn(c, "Target", "TargetName"), QStringLiteral("Vega"));
}

TEST_F(SmlWorkflowTest, TheRecentFilesKeepTheNewestSixOnceEachAsAbsolutePaths)
{
    QStringList files;
    for (int i = 1; i <= 8; ++i)
        files << WriteDocument(QStringLiteral("%1.xml").arg(i));
    for (const QString &file : files)
        session->OpenSML(file);
    EXPECT_EQ(session->RecentSMLFiles(),
              (QStringList{files[7], files[6], files[5], files[4], files[3], files[2]}));
    session->OpenSML(files[4]);
    EXPECT_EQ(session->RecentSMLFiles(),
              (QStringList{files[4], files[7], files[6], files[5], files[3], files[2]}));

    // A name relative to the working folder is listed whole: the next start may run in
    // another folder.
    const QString before = QDir::currentPath();
    const auto back = qScopeGuard([&before] { QDir::setCurrent(before); });
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    session->OpenSML(QStringLiteral("1.xml"));
    EXPECT_EQ(session->RecentSMLFiles().front(), files[0]);
    EXPECT_TRUE(QFileInfo(session->RecentSMLFiles().front()).isAbsolute());

    // What the settings kept: empty names and repeats dropped, six at most.
    Restart(QString(), {QString(), files[0], files[1], files[0], files[2], files[3], files[4],
                        files[5], files[6]});
    EXPECT_EQ(view.RecentFiles,
              (QStringList{files[0], files[1], files[2], files[3], files[4], files[5]}));

    // A file that has gone is reported when opened from the list, and leaves it; the
    // others stay.
    ASSERT_TRUE(QFile::remove(files[1]));
    Run([&] { session->OpenRecentSMLFile(files[1]); });
    EXPECT_TRUE(LastError().contains(files[1])) << LastError();
    EXPECT_EQ(view.RecentFiles, (QStringList{files[0], files[2], files[3], files[4], files[5]}));
    EXPECT_TRUE(session->SMLFileName().isEmpty()) << "the default document stays current";
    Run([&] { session->OpenRecentSMLFile(files[3]); });
    EXPECT_EQ(view.RecentFiles, (QStringList{files[3], files[0], files[2], files[4], files[5]}));
}

TEST_F(SmlWorkflowTest, AFileHasOneNameHoweverItWasNamed)
{
    // Through the working folder, "..", a symbolic link: one file, one absolute name, one
    // entry among the recent files; the title bar shows its name.
    const QString file = WriteDocument(QStringLiteral("station.sml"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::link(file, PathOf(QStringLiteral("link.sml"))));
    const QString before = QDir::currentPath();
    const auto back = qScopeGuard([&before] { QDir::setCurrent(before); });
    ASSERT_TRUE(QDir::setCurrent(PathOf(QStringLiteral("sub"))));
    for (const QString &name : {QStringLiteral("../station.sml"), PathOf("sub/../station.sml"),
                                PathOf(QStringLiteral("link.sml")), file}) {
        SCOPED_TRACE(name.toStdString());
        session->OpenSML(name);
        ExpectCurrent(file, {file});
        EXPECT_EQ(view.DocumentName, QStringLiteral("station.sml"));
        EXPECT_EQ(view.Watched, file);
    }
    Run([&] { session->SaveSMLCommand(); });
    EXPECT_TRUE(errors.empty()) << LastError();
    ExpectCurrent(file, {file});

    // Names the settings kept without a folder meant one nobody knows now: not taken, and
    // the default document opens although the working folder holds such a file.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    Restart(QStringLiteral("station.sml"), {QStringLiteral("station.sml"), PathOf("link.sml")});
    ExpectCurrent(QString(), {file});
    EXPECT_EQ(view.DocumentName, QStringLiteral("<default>"));
    EXPECT_TRUE(view.Watched.isEmpty());
}

TEST_F(SmlWorkflowTest, AFileAnotherProgramChangedIsOfferedForReloadAndNeverOverwritten)
{
    const QString file = WriteDocument(QStringLiteral("shared.xml"));
    Open(file);
    const QString reload = QStringLiteral("%1 was changed by another program.\r\nReload it?");
    session->CheckSMLFileOnDisk();
    EXPECT_TRUE(NewMessages().empty()) << "nothing changed yet";

    // Declined: asked once for this change, and a save says why it does not write.
    writeFile(file, StationDocument(QStringLiteral("Rigel")));
    script.Answer(TModalResult::No);
    session->CheckSMLFileOnDisk();
    session->CheckSMLFileOnDisk();
    EXPECT_EQ(NewMessages(), std::vector<QString>{reload.arg(file)});
    EXPECT_EQ(script.Asked().back().Buttons, TMsgDlgButtons::YesNo);
    EXPECT_EQ(view.Target, QStringLiteral("Vega"));
    view.Target = QStringLiteral("Altair");
    Run([&] { session->SaveSMLCommand(); });
    EXPECT_TRUE(LastError().contains(QStringLiteral("changed since it was opened"))) << LastError();
    EXPECT_TRUE(LastError().contains(QStringLiteral("Save As"))) << LastError();
    EXPECT_TRUE(LastError().contains(QStringLiteral("reload"))) << LastError();
    EXPECT_EQ(AttributeIn(file, "Target", "TargetName"), QStringLiteral("Rigel"));
    EXPECT_EQ(view.StatusPanel(1), QStringLiteral("Not saved"));
    EXPECT_TRUE(view.State(TFileGroup::SML).Enabled);
    EXPECT_TRUE(view.State(TFileGroup::SML).Ready);
    EXPECT_EQ(SmlSaves(), (TSmlSaves{true, true}));

    // Changed again: asked again, now that the changes made here would be lost; Yes
    // reloads.
    writeFile(file, StationDocument(QStringLiteral("Deneb")));
    script.Answer(TModalResult::Yes);
    session->CheckSMLFileOnDisk();
    EXPECT_EQ(NewMessages(),
              std::vector<QString>{QStringLiteral("%1 was changed by another program.\r\nReload "
                                                  "it and lose the changes made here?")
                                       .arg(file)});
    EXPECT_EQ(view.Target, QStringLiteral("Deneb"));
    EXPECT_FALSE(session->HasUnsavedChanges());
    // Its own saves are no other program's.
    view.Target = QStringLiteral("Mira");
    Run([&] { session->SaveSMLCommand(); });
    session->CheckSMLFileOnDisk();
    EXPECT_TRUE(NewMessages().empty());
    EXPECT_EQ(AttributeIn(file, "Target", "TargetName"), QStringLiteral("Mira"));
    EXPECT_EQ(view.StatusPanel(1), QStringLiteral("Save Complete"));
}

TEST_F(SmlWorkflowTest, AChangeOnDiskWhileAQuestionIsOpenIsOfferedOnlyAfterIt)
{
    // "Save changes?" is open when another program writes the file: the reload offer waits,
    // and Yes to the old question does not write over the other program's file.
    const QString file = WriteDocument(QStringLiteral("r.xml"));
    Open(file);
    view.Target = QStringLiteral("Altair");
    NewMessages();
    bool looked = true;
    script.Answer(TModalResult::Yes).Meanwhile([&] {
        writeFile(file, StationDocument(QStringLiteral("Rigel")));
        looked = session->CheckSMLFileOnDisk();
    });
    script.Answer(TModalResult::Cancel);
    EXPECT_FALSE(session->QueryClose());
    EXPECT_FALSE(looked) << "the window is told to look again later";
    EXPECT_EQ(NewMessages(), (std::vector<QString>{QStringLiteral("Save changes to %1?").arg(file),
                                                   QStringLiteral("Save to another file?")}));
    ASSERT_EQ(view.Reported.size(), 1u);
    EXPECT_TRUE(view.Reported[0].contains(QStringLiteral("changed since it was opened")))
        << view.Reported[0];
    EXPECT_EQ(AttributeIn(file, "Target", "TargetName"), QStringLiteral("Rigel"));

    // Once no question is open, the change is offered.
    script.Answer(TModalResult::Yes);
    EXPECT_TRUE(session->CheckSMLFileOnDisk());
    EXPECT_EQ(NewMessages().size(), 1u);
    EXPECT_EQ(view.Target, QStringLiteral("Rigel"));
}

TEST_F(SmlWorkflowTest, ADeletedFileIsToldAndTheCloseAsksToWriteItAgain)
{
    const QString file = WriteDocument(QStringLiteral("deleted.xml"));
    Open(file);
    ASSERT_FALSE(view.Modified);
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_TRUE(session->CheckSMLFileOnDisk());
    EXPECT_EQ(view.StatusPanel(5),
              QStringLiteral("... deleted.xml was deleted by another program; Save writes it "
                             "again"));
    EXPECT_TRUE(view.Modified);
    NewMessages();
    script.Answer(TModalResult::Yes);
    EXPECT_TRUE(session->QueryClose());
    EXPECT_EQ(NewMessages(), std::vector<QString>{QStringLiteral("Save changes to %1?").arg(file)});
    EXPECT_EQ(AttributeIn(file, "Target", "TargetName"), QStringLiteral("Vega"));
    EXPECT_FALSE(view.Modified);
}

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

    // The typed target is unsaved work: the user is asked, and No gives it up.
    NewMessages();
    script.Answer(TModalResult::Yes).Answer(TModalResult::No);
    Run([&] { session->DefaultSMLCommand(); });
    EXPECT_EQ(
        NewMessages(),
        (std::vector<QString>{QStringLiteral("Default SML will overwrite any current. Continue?"),
                              QStringLiteral("Save changes to %1?").arg(view.ShortName(file))}));
    EXPECT_EQ(view.StatusPanel(1), QStringLiteral("SML is Active"));
    EXPECT_EQ(view.NameBox(TFileGroup::SML), QStringLiteral("<default>"));
    EXPECT_EQ(view.Target, QStringLiteral("String"));
    EXPECT_TRUE(session->SMLFileName().isEmpty());
    EXPECT_EQ(SmlSaves(), (TSmlSaves{false, true}));
    EXPECT_EQ(readFile(file), StationDocument(QStringLiteral("Vega")))
        << "the opened file was never changed";
    EXPECT_TRUE(errors.empty());
}

TEST_F(SmlWorkflowTest, UnsavedWorkIsSavedKeptOrGivenUpAsTheUserSays)
{
    // Open, Default SML and the close each ask before the work is gone; Yes saves it to
    // the SML file, Cancel keeps everything as it is.
    const QString file = WriteDocument(QStringLiteral("a.xml"));
    const QString other =
        WriteDocument(QStringLiteral("b.xml"), StationDocument(QStringLiteral("Rigel")));
    Open(file);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(session->HasUnsavedChanges()) << "nothing changed since the open";
    view.Target = QStringLiteral("Altair");
    EXPECT_TRUE(session->HasUnsavedChanges()) << "a value typed on a page";

    const QString question = QStringLiteral("Save changes to %1?").arg(view.ShortName(file));
    NewMessages();
    script.Answer(TModalResult::Cancel);
    Run([&] { session->OpenSMLCommand(); });
    EXPECT_EQ(NewMessages(), std::vector<QString>{question});
    EXPECT_EQ(script.Asked().back().Buttons, TMsgDlgButtons::YesNoCancel);
    EXPECT_EQ(view.Target, QStringLiteral("Altair"));
    EXPECT_EQ(session->SMLFileName(), file);

    script.Answer(TModalResult::Yes).ChooseOpen(other);
    Run([&] { session->OpenSMLCommand(); });
    EXPECT_EQ(AttributeIn(file, "Target", "TargetName"), QStringLiteral("Altair"));
    EXPECT_EQ(view.Target, QStringLiteral("Rigel"));
    EXPECT_EQ(session->SMLFileName(), other);

    // Nothing changed: the close asks nothing and writes nothing.
    NewMessages();
    EXPECT_TRUE(session->QueryClose());
    EXPECT_TRUE(NewMessages().empty());
    session->Close();
    EXPECT_EQ(readFile(other), StationDocument(QStringLiteral("Rigel")));
    EXPECT_TRUE(errors.empty());
}

TEST_F(SmlWorkflowTest, ACancelledOpenChangesNothing)
{
    EXPECT_EQ(SmlSaves(), (TSmlSaves{false, true}));
    Open(QString());
    // Save stays off: without an SML file it would have nothing to write to.
    EXPECT_EQ(SmlSaves(), (TSmlSaves{false, true}));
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

    EXPECT_TRUE(session->QueryClose()) << "nothing left to save";
    session->Close();
    EXPECT_EQ(readFile(file), saved);
    EXPECT_EQ(session->SMLFileName(), file);

    // The next start opens the file, and Save (Ctrl+S) writes it at once.
    Restart(file);
    EXPECT_EQ(session->SMLFileName(), file);
    EXPECT_EQ(view.Target, QStringLiteral("Altair"));
    EXPECT_EQ(SmlSaves(), (TSmlSaves{true, true}));
    view.Target = QStringLiteral("Rigel");
    Run([&] { session->SaveSMLCommand(); });
    EXPECT_EQ(AttributeIn(file, "Target", "TargetName"), QStringLiteral("Rigel"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(SmlWorkflowTest, SaveAfterSaveAsWritesTheCopy)
{
    const QString a = WriteDocument(QStringLiteral("a.xml"));
    const QString b = PathOf(QStringLiteral("b.xml"));
    Open(a);

    script.ChooseSave(b);
    Run([&] { session->SaveSMLAsCommand(); });
    EXPECT_EQ(script.Asked().back().Spec.DefaultExt, QStringLiteral("xml"));
    EXPECT_EQ(view.StatusPanel(1), QStringLiteral("SaveAs Complete"));
    EXPECT_EQ(session->SMLFileName(), b);
    EXPECT_EQ(view.NameBox(TFileGroup::SML), b);
    EXPECT_EQ(AttributeIn(b, "Files", "SML"), a) << "the name current before the Save As";

    view.Target = QStringLiteral("Deneb");
    Run([&] { session->SaveSMLCommand(); });
    EXPECT_EQ(session->SMLFileName(), b);
    EXPECT_EQ(AttributeIn(b, "Target", "TargetName"), QStringLiteral("Deneb"));
    EXPECT_EQ(AttributeIn(a, "Target", "TargetName"), QStringLiteral("Vega"));

    // After the default document too: Save As gives Save its file.
    session->LoadDefaultSML();
    const QString c = PathOf(QStringLiteral("c.xml"));
    script.ChooseSave(c);
    Run([&] { session->SaveSMLAsCommand(); });
    EXPECT_EQ(SmlSaves(), (TSmlSaves{true, true}));
    view.Target = QStringLiteral("Mira");
    Run([&] { session->SaveSMLCommand(); });
    EXPECT_EQ(AttributeIn(c, "Target", "TargetName"), QStringLiteral("Mira"));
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

TEST_F(SmlWorkflowTest, AFileThatCannotBeShownChangesNothing)
{
    // A file that is no XML, and one with a value that does not convert: the error names
    // the file (and the element, attribute and value), and the previous document stays
    // whole: pages, name box, file name and what Save writes.
    const QString good = WriteDocument(QStringLiteral("good.xml"));
    QByteArray eleven = StationDocument(QStringLiteral("Mira"));
    eleven.replace(R"(ConstID="0")", R"(ConstID="eleven")");
    const struct {
        const char *Name;
        QByteArray Bytes;
        QString Error; // %1: the file
    } cases[] = {
        {"not-xml.xml", "not xml at all", QStringLiteral("%1")},
        {"cut.xml", "<KOVA_Station>", QStringLiteral("%1")},
        {"eleven.xml", eleven, QStringLiteral("%1: Target ConstID=\"eleven\": Could not convert")},
        {"other.xml", "<Station/>",
         QStringLiteral("%1: not a station document: its root element is <Station>")},
        {"namespaced.xml", R"(<KOVA_Station xmlns="urn:other"/>)",
         QStringLiteral("%1: not a station document: its root element is <KOVA_Station "
                        "xmlns=\"urn:other\">")},
    };
    Open(good);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString bad = WriteDocument(QString::fromLatin1(c.Name), c.Bytes);
        errors.clear();
        Open(bad);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(LastError().contains(c.Error.arg(bad))) << LastError();
        EXPECT_TRUE(session->Document().Active());
        EXPECT_EQ(view.Target, QStringLiteral("Vega"));
        EXPECT_EQ(DocumentTarget(), QStringLiteral("Vega"));
        EXPECT_EQ(view.NameBox(TFileGroup::SML), good);
        EXPECT_EQ(session->SMLFileName(), good);
        EXPECT_EQ(view.StatusPanel(1), QStringLiteral("SML is Active"));
        EXPECT_TRUE(view.State(TFileGroup::WAV).Enabled);
        EXPECT_FALSE(session->HasUnsavedChanges());
    }
    // Save writes the document shown, into its own file.
    errors.clear();
    Run([&] { session->SaveSMLCommand(); });
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(AttributeIn(good, "Target", "TargetName"), QStringLiteral("Vega"));
    EXPECT_EQ(AttributeIn(good, "Target", "ConstID"), QStringLiteral("0"));
}

TEST_F(SmlWorkflowTest, AStoredFileThatDoesNotLoadIsNeverSavedOver)
{
    // The file the last session left does not load at start-up: the default document is
    // shown with no file, so no save can write another document over the user's one; the
    // file leads the recent files, to be tried again.
    const QByteArray unreadable = "<KOVA_Station><TitleBlock>";
    const QString broken = WriteDocument(QStringLiteral("broken.xml"), unreadable);
    const QString other = WriteDocument(QStringLiteral("other.xml"));
    EXPECT_ANY_THROW(Restart(broken, {other}));
    ASSERT_TRUE(session->Document().Active());
    ExpectCurrent(QString(), {broken, other});
    EXPECT_EQ(view.DocumentName, QStringLiteral("<default>"));
    EXPECT_FALSE(session->HasUnsavedChanges());

    // Not by Save, also after a document was taken over from a recording.
    const QString wav = PathOf(QStringLiteral("tagged.wav"));
    writeFile(wav, SmallRecording());
    TagWavFile(wav, wav, QString::fromUtf8(StationDocument(QStringLiteral("Deneb"))));
    script.ChooseOpen(wav).Answer(TModalResult::Yes);
    Run([&] { session->OpenWAVCommand(); });
    ASSERT_EQ(view.Target, QStringLiteral("Deneb"));
    Run([&] { session->SaveSMLCommand(); });
    EXPECT_EQ(readFile(broken), unreadable);
    EXPECT_TRUE(session->SMLFileName().isEmpty());

    // Nor at the close: the document has no file to go to but the one asked for.
    view.Target = QStringLiteral("Mira");
    script.Answer(TModalResult::Yes).ChooseSave(QString());
    EXPECT_FALSE(session->QueryClose());
    EXPECT_EQ(readFile(broken), unreadable);
}

TEST_F(SmlWorkflowTest, AnUnwritableSaveTargetIsReportedAndChangesNoName)
{
    script.ChooseSave(PathOf(QStringLiteral("no/such/folder/x.xml")));
    Run([&] { session->SaveSMLAsCommand(); });
    EXPECT_TRUE(LastError().contains(QStringLiteral("x.xml"))) << LastError();
    EXPECT_EQ(view.StatusPanel(1), QStringLiteral("Not saved"));
    EXPECT_TRUE(session->SMLFileName().isEmpty());
    EXPECT_EQ(SmlSaves(), (TSmlSaves{false, true}));
    EXPECT_TRUE(view.State(TFileGroup::SML).Enabled)
        << "Open and Default SML stay usable after a failed save";
    EXPECT_TRUE(view.State(TFileGroup::SML).Ready) << "in the colour of a group ready for use";
}

TEST_F(SmlWorkflowTest, ASaveAsThatWritesNothingLeavesTheDocumentUnchanged)
{
    // Refused by the file system (the folder exists but takes no files, and the message says
    // so truly), or because the target is the open recording: no stamp, no change, no
    // question at close.
    const QString recording = PathOf(QStringLiteral("open.wav"));
    writeFile(recording, SmallRecording());
    const struct {
        QString Target;
        QString Said;
    } cases[] = {
        {QStringLiteral("/proc/orvane-test.sml"),
         QStringLiteral("The folder \"/proc\" does not take new files")},
        {recording, QStringLiteral("open.wav is the open WAV recording.\r\nNothing was saved.")},
    };
    const QString file = WriteDocument(QStringLiteral("q.xml"));
    Open(file);
    OpenMedia(TFileGroup::WAV, recording);
    const QString createdOn = view.CreatedOn;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Target.toStdString());
        NewMessages();
        errors.clear();
        script.ChooseSave(c.Target);
        if (c.Target == recording)
            script.Answer(TModalResult::OK);
        Run([&] { session->SaveSMLAsCommand(); });
        const std::vector<QString> said = NewMessages();
        EXPECT_TRUE(LastError().contains(c.Said) || (!said.empty() && said.back() == c.Said))
            << LastError().toStdString();
        EXPECT_FALSE(LastError().contains(QStringLiteral("does not exist")));
        EXPECT_EQ(view.StatusPanel(1), QStringLiteral("Not saved"));
        EXPECT_EQ(view.CreatedOn, createdOn);
        EXPECT_EQ(session->TitleBlock()->Get_Version()->Get_CreatedOn(), createdOn);
        EXPECT_FALSE(view.Modified);
        EXPECT_TRUE(session->QueryClose());
        EXPECT_TRUE(NewMessages().empty());
        EXPECT_EQ(session->SMLFileName(), file);
    }
    EXPECT_EQ(readFile(file), StationDocument(QStringLiteral("Vega")));
}

TEST_F(SmlWorkflowTest, SaveBeforeAnyOpenDoesNothing)
{
    EXPECT_FALSE(session->Group(TFileGroup::SML).CanSave);
    Run([&] { session->SaveSMLCommand(); });
    EXPECT_EQ(view.StatusPanel(1), QStringLiteral("SML is Active"));
    EXPECT_TRUE(script.Asked().empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(SmlWorkflowTest, RefreshCollectsThePagesAndTheCloseAsksBeforeWriting)
{
    const QString file = WriteDocument(QStringLiteral("refresh.xml"));
    Open(file);
    view.Target = QStringLiteral("Polaris");
    const int collected = view.CollectSteps;
    session->RefreshSMLCommand();
    EXPECT_GE(view.CollectSteps, collected + 3);
    EXPECT_TRUE(view.RawXML.contains(QStringLiteral("TargetName=\"Polaris\"")));
    EXPECT_EQ(readFile(file), StationDocument(QStringLiteral("Vega"))) << "Refresh saves nothing";
    script.Answer(TModalResult::Yes);
    EXPECT_TRUE(session->QueryClose());
    session->Close();
    EXPECT_EQ(AttributeIn(file, "Target", "TargetName"), QStringLiteral("Polaris"));
}

TEST_F(SmlWorkflowTest, TheCloseWritesNothingUnasked)
{
    // Typed and not collected: asked for, and No keeps the file as it was.
    const QString file = WriteDocument(QStringLiteral("kept.xml"));
    Open(file);
    view.Target = QStringLiteral("only on screen");
    script.Answer(TModalResult::No);
    EXPECT_TRUE(session->QueryClose());
    session->Close();
    EXPECT_EQ(readFile(file), StationDocument(QStringLiteral("Vega")));

    // The default document, collected without a change: nothing to ask, nothing written.
    Restart(QString());
    session->RefreshSMLCommand();
    NewMessages();
    EXPECT_TRUE(session->QueryClose());
    EXPECT_TRUE(NewMessages().empty());
    session->Close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.xml")});
}

TEST_F(SmlWorkflowTest, AFailingSaveAtCloseSaysWhyAndOffersAnotherFile)
{
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    const QString file = WriteDocument(QStringLiteral("sub/doc.xml"));
    Open(file);
    view.Target = QStringLiteral("Mira");
    ASSERT_TRUE(QDir(PathOf(QStringLiteral("sub"))).removeRecursively());

    // Save changes? Yes; it fails and says why; Save to another file? Cancel stays.
    script.Answer(TModalResult::Yes).Answer(TModalResult::Cancel);
    EXPECT_FALSE(session->QueryClose());
    ASSERT_EQ(view.Reported.size(), 1u);
    EXPECT_TRUE(view.Reported.back().contains(QStringLiteral("doc.xml"))) << view.Reported.back();
    EXPECT_EQ(script.Messages().back(), QStringLiteral("Save to another file?"));
    EXPECT_EQ(script.Asked().back().Buttons, TMsgDlgButtons::YesNoCancel);

    // No gives the work up: the window may close, nothing was written.
    script.Answer(TModalResult::Yes).Answer(TModalResult::No);
    EXPECT_TRUE(session->QueryClose());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList());

    // Yes saves to another file, which Save writes from then on.
    const QString other = PathOf(QStringLiteral("other.xml"));
    script.Answer(TModalResult::Yes).Answer(TModalResult::Yes).ChooseSave(other);
    EXPECT_TRUE(session->QueryClose());
    EXPECT_EQ(AttributeIn(other, "Target", "TargetName"), QStringLiteral("Mira"));
    EXPECT_EQ(session->SMLFileName(), other);
    EXPECT_TRUE(errors.empty());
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

    session->Close();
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
