// The steps the recording (WAV) and picture (JPG) groups share, run over both kinds: the
// take-over question and what each answer leaves, a taken-over document at close, Save
// without a file, and the tags the command-line tagger writes and reads.
#include "SessionTest.h"

#include "media/JpgTagging.h"
#include "media/MediaKind.h"
#include "media/TTagDocument.h"
#include "media/WavTagging.h"

#include <QImage>

#include <ostream>
#include <string>

using testsupport::readFile;
using testsupport::writeFile;

namespace
{

// A kind of tagged file, and what its group says where the kinds differ.
struct TKind {
    const char *Name;
    TMediaKind Media;
    TFileGroup Group;
    QString Extension; // of its files
    QString Refusal;   // what a save with nothing loaded says
    QString Cancelled; // the name box after Cancel at the take-over question; empty: the file
};

// Test names and failures name the kind.
void PrintTo(const TKind &kind, std::ostream *os)
{
    *os << kind.Name;
}

const TKind Kinds[] = {
    {"Wav", TMediaKind::Wav, TFileGroup::WAV, QStringLiteral("wav"),
     QStringLiteral("No WAVRiff..."), QString()},
    {"Jpg", TMediaKind::Jpg, TFileGroup::JPG, QStringLiteral("jpg"), NoPictureNotice,
     QStringLiteral("No JPG Selected")},
};

// A small recording or picture without a station document.
void WriteUntagged(TMediaKind kind, const QString &path)
{
    if (kind == TMediaKind::Wav) {
        writeFile(path, SmallRecording());
        return;
    }
    QImage image(40, 30, QImage::Format_RGB888);
    image.fill(Qt::gray);
    ASSERT_TRUE(image.save(path, "JPG"));
}

// Tags source with text into target, as orvane-tag embed does.
void Tag(TMediaKind kind, const QString &source, const QString &target, const QString &text)
{
    if (kind == TMediaKind::Wav)
        TagWavFile(source, target, text);
    else
        TagJpgFile(source, target, text);
}

// The station document the file carries, as text; empty when none.
QString DocumentIn(TMediaKind kind, const QString &file)
{
    if (kind == TMediaKind::Wav) {
        const auto bytes = ReadWavStationBytes(file);
        return bytes ? DecodeEmbeddedText(*bytes) : QString();
    }
    const auto found = ReadJpgStationDocument(file);
    return found ? found->Text : QString();
}

class MediaWorkflowTest : public SessionTest, public ::testing::WithParamInterface<TKind>
{
protected:
    const TKind &Kind() const { return GetParam(); }
    const TKind &OtherKind() const { return Kinds[Kind().Group == TFileGroup::WAV ? 1 : 0]; }
    // A file of the kind in the scratch folder; with target, tagged with that document.
    QString Write(const QString &stem, const QString &target = {}, const TKind *kind = nullptr)
    {
        const TKind &of = kind ? *kind : Kind();
        const QString path = PathOf(stem + QLatin1Char('.') + of.Extension);
        WriteUntagged(of.Media, path);
        if (!target.isEmpty())
            Tag(of.Media, path, path, QString::fromUtf8(StationDocument(target)));
        return path;
    }
    // Saves through the group's save workflow (not its command).
    bool Save(const QString &path)
    {
        return Kind().Group == TFileGroup::WAV ? session->SaveWAV(path) : session->SaveJPG(path);
    }
};

} // namespace

TEST_P(MediaWorkflowTest, TheAnswerDecidesAboutDocumentLightAndSaves)
{
    const struct {
        TModalResult Answer;
        QString TargetAfter;
        bool Lit;
        TSaves Saves;
    } cases[] = {
        {TModalResult::Yes, QStringLiteral("Vega"), true, AllSavesOn},
        {TModalResult::No, QStringLiteral("Deneb"), true, AllSavesOn},
        {TModalResult::Cancel, QStringLiteral("Deneb"), false, AllSavesOff},
    };
    const QString file = Write(QStringLiteral("tagged"), QStringLiteral("Vega"));
    const QString other = Write(QStringLiteral("other"), QString(), &OtherKind());
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Answer));
        session->LoadDefaultSML();
        view.Target = QStringLiteral("Deneb");
        session->CollectSequence();
        // A file of the other kind is open, so its saves are on: taking over a document
        // switches them off.
        OpenMedia(OtherKind().Group, other);
        ASSERT_EQ(Saves(OtherKind().Group), AllSavesOn);
        NewMessages();
        // Taking a document over first asks about the collected target, which is given up.
        if (c.Answer == TModalResult::Yes)
            script.ChooseOpen(file).Answer(c.Answer).Answer(TModalResult::No);
        else
            script.ChooseOpen(file).Answer(c.Answer);
        OpenMediaCommand(Kind().Group);
        std::vector<QString> asked{TakeOverQuestion(view.ShortName(file))};
        if (c.Answer == TModalResult::Yes)
            asked.push_back(QStringLiteral("Save changes to <default>?"));
        EXPECT_EQ(NewMessages(), asked);
        EXPECT_EQ(script.Asked().back().Buttons, TMsgDlgButtons::YesNoCancel);
        EXPECT_EQ(script.Asked().back().Type, TMsgDlgType::None);
        EXPECT_EQ(view.Target, c.TargetAfter);
        EXPECT_EQ(DocumentTarget(), c.TargetAfter);
        EXPECT_EQ(view.State(Kind().Group).Lit, c.Lit);
        EXPECT_EQ(Saves(Kind().Group), c.Saves);
        // A document taken over leaves the open notification's text standing; otherwise
        // panel 1 keeps what the last SML command put there.
        EXPECT_EQ(view.StatusPanel(1), c.Answer == TModalResult::Yes
                                           ? QStringLiteral("Doc Now Open")
                                           : QStringLiteral("SML is Active"));
        // Yes keeps showing the file Save writes, not the one the taken-over document
        // records.
        const bool cancelled = c.Answer == TModalResult::Cancel && !Kind().Cancelled.isEmpty();
        EXPECT_EQ(view.NameBox(Kind().Group), cancelled ? Kind().Cancelled : view.ShortName(file));
        EXPECT_EQ(session->Group(OtherKind().Group).CanSave, c.Answer != TModalResult::Yes);
        if (c.Answer == TModalResult::Yes) {
            EXPECT_TRUE(view.RawXML.contains(QStringLiteral("Vega")));
        }
        // The picture open (this one or the other) stays shown whatever the answer.
        EXPECT_FALSE(view.Preview.isNull());
    }
    // After Cancel nothing is loaded: a save is refused and the file stays as it was.
    const QByteArray bytes = readFile(file);
    script.Answer(TModalResult::OK);
    EXPECT_FALSE(Save(file));
    EXPECT_EQ(NewMessages(), std::vector<QString>{Kind().Refusal});
    EXPECT_EQ(readFile(file), bytes);
    EXPECT_TRUE(view.State(Kind().Group).Enabled);
}

TEST_P(MediaWorkflowTest, ATakenOverDocumentIsWrittenBackOnlyWhenTheUserSaysSo)
{
    // The SML file stays the one to open next time; the document taken over from the file,
    // changed, goes into neither file unless the user says so at close.
    const QString sml = PathOf(QStringLiteral("station.xml"));
    writeFile(sml, StationDocument(QStringLiteral("Deneb")));
    const QString file = Write(QStringLiteral("tagged"), QStringLiteral("Vega"));
    ExpectTakeOverWrittenOnlyWhenAskedAtClose(
        sml, file, [&] { OpenMedia(Kind().Group, file, TModalResult::Yes); });
}

TEST_P(MediaWorkflowTest, ATakenOverDocumentThatDiffersFromTheSMLFileIsAChange)
{
    // The SML file still holds what was loaded: a taken-over document with other values is
    // marked changed and the close asks before dropping it; one with the same values is not.
    const QString sml = PathOf(QStringLiteral("station.xml"));
    const QByteArray document = StationDocument(QStringLiteral("Deneb"));
    writeFile(sml, document);
    for (const QString &carried : {QStringLiteral("Vega"), QStringLiteral("Deneb")}) {
        SCOPED_TRACE(carried.toStdString());
        const bool differs = carried != QStringLiteral("Deneb");
        script.ChooseOpen(sml);
        Run([&] { session->OpenSMLCommand(); });
        ASSERT_FALSE(view.Modified);
        OpenMedia(Kind().Group, Write(QStringLiteral("tagged-") + carried, carried),
                  TModalResult::Yes);
        ASSERT_EQ(view.Target, carried);
        EXPECT_EQ(view.Modified, differs);
        NewMessages();
        if (differs)
            script.Answer(TModalResult::Cancel);
        EXPECT_EQ(session->QueryClose(), !differs);
        EXPECT_EQ(NewMessages(), differs
                                     ? std::vector<QString>{QStringLiteral("Save changes to %1?")
                                                                .arg(view.ShortName(sml))}
                                     : std::vector<QString>{});
        if (differs) {
            // Saved on purpose, it goes into the SML file, and the change mark goes.
            session->SaveSMLCommand();
            EXPECT_TRUE(readFile(sml).contains("Vega"));
            EXPECT_FALSE(view.Modified);
            writeFile(sml, document);
        }
    }
}

TEST_P(MediaWorkflowTest, SaveWithoutChosenFileWritesNothingAndEmptiesTheName)
{
    SaveMediaCommand(Kind().Group);
    EXPECT_EQ(view.NameBox(Kind().Group), QString());
    EXPECT_TRUE(script.Asked().empty());

    // A cancelled Save As changes nothing either.
    const QString file = Write(QStringLiteral("plain"));
    const QByteArray bytes = readFile(file);
    OpenMedia(Kind().Group, file);
    SaveMediaAs(Kind().Group, QString());
    EXPECT_EQ(readFile(file), bytes);
    EXPECT_EQ(view.NameBox(Kind().Group), view.ShortName(file));
}

TEST_P(MediaWorkflowTest, TheWindowAndTheCommandLineTaggerReadEachOthersTags)
{
    // A file tagged the way orvane-tag embed does opens with the same document.
    const QString sml = PathOf(QStringLiteral("station.xml"));
    writeFile(sml, StationDocument(QStringLiteral("Capella")));
    const QString source = Write(QStringLiteral("source"));
    const QString tagged = PathOf(QStringLiteral("tagged.") + Kind().Extension);
    TTagDocument document(sml);
    const QString text = document.TextFor(Kind().Media, tagged);
    Tag(Kind().Media, source, tagged, text);
    OpenMedia(Kind().Group, tagged, TModalResult::Yes);
    TXMLDocument embedded;
    embedded.LoadFromXML(text);
    EXPECT_EQ(session->Document().SaveToXML(), embedded.SaveToXML());
    EXPECT_EQ(view.Target, QStringLiteral("Capella"));

    // What the window writes is what the tagger's extract reads back.
    view.Target = QStringLiteral("Rigel");
    SaveMediaCommand(Kind().Group);
    QString written = view.RawXML;
    EXPECT_EQ(DocumentIn(Kind().Media, tagged),
              written.replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
}

INSTANTIATE_TEST_SUITE_P(Kinds, MediaWorkflowTest, ::testing::ValuesIn(Kinds),
                         [](const ::testing::TestParamInfo<TKind> &info) {
                             return std::string(info.param.Name);
                         });
