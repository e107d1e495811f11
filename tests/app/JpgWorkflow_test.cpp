// The window's JPG tagging: opening pictures with and without a station document, the
// preview, the Yes / No / Cancel answers, Tag && Save and Tag && SaveAs, comments that
// accumulate, refused saves, the command-line tagger's tags, and real pictures.
#include "app/WavJpgWindow.h"

#include "media/JpegDecode.h"
#include "media/JpgStationDocument.h"
#include "media/JpgTagging.h"
#include "media/MediaKind.h"
#include "media/TTagDocument.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSettings>

#include <optional>

using testsupport::readFile;
using testsupport::writeFile;

namespace
{

// The text a refused JPG save shows; the tests expect it after a Save As has used up the picture,
// after a Cancel, and after a failed open, each time with the target file's bytes unchanged.
const QString NoPictureNotice =
    QStringLiteral("No JPG picture is loaded: open the JPG file again to tag it.\r\nNothing "
                   "was saved.");

// A small picture with a colour gradient, as JPEG bytes.
QByteArray Picture()
{
    // Each channel stays within 0..255: at the far corner x = 39 gives 39 * 6 = 234 red and y = 29
    // gives 29 * 8 = 232 green.
    QImage image(40, 30, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 6, y * 8, 128));
    // Encoded into memory. The EXPECT fails the test if no JPEG writer is available, instead of
    // handing back empty bytes.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPG"));
    return bytes;
}

// The station document the picture file carries, as text; empty when none.
QString DocumentIn(const QString &file)
{
    // An empty result stands for a picture with no station document, so callers test isEmpty().
    const auto found = ReadJpgStationDocument(file);
    return found ? found->Text : QString();
}

// Adds helpers that queue the scripted dialog answers and then press the page's JPG buttons, so
// each test reads as the user's clicks.
class JpgWorkflowTest : public WavJpgWindowTest
{
protected:
    // A picture in the scratch folder; with target, tagged with that document.
    QString WritePicture(const QString &name, const QString &target = {})
    {
        const QString path = PathOf(name);
        writeFile(path, Picture());
        // Without a target the picture is left plain. With one, it is tagged in place: source and
        // destination are the same path.
        if (!target.isEmpty())
            TagJpgFile(path, path, QString::fromUtf8(StationDocument(target)));
        return path;
    }
    // Opens path through the Open button; answer goes to the take-over question.
    void Open(const QString &path, std::optional<TModalResult> answer = {})
    {
        // The answers are queued before the click because the dialogs are asked during click().
        // The file choice comes first, then the answer to the take-over question, which is only
        // asked when the picture carries a document.
        script->ChooseOpen(path);
        if (answer)
            script->Answer(*answer);
        Page().btnJPGFileOpen->click();
    }
    void SaveAs(const QString &path)
    {
        // As in Open, the save dialog's answer must be queued before the button is pressed.
        script->ChooseSave(path);
        Page().btnSaveAsJPG->click();
    }
};

} // namespace

TEST_F(JpgWorkflowTest, APictureWithoutDocumentOpensShowsAndTagsOnce)
{
    const QString jpg = WritePicture(QStringLiteral("plain.jpg"));
    EXPECT_EQ(JpgSaves(), AllSavesOff);
    Open(jpg);
    EXPECT_EQ(script->Asked().front().Spec.Title, QStringLiteral("JPG FIle to Open"));
    EXPECT_EQ(window->StatusPanel(5), window->ShortName(jpg) + QStringLiteral(" No SML"));
    EXPECT_TRUE(Page().ledJPGOpen->Lit());
    EXPECT_EQ(JpgSaves(), AllSavesOn);
    EXPECT_EQ(Page().edJPGFileName->text(), window->ShortName(jpg));
    EXPECT_EQ(Page().JvImage1->pixmap().size(), QSize(181, 137));

    // The copy does not exist yet, so the save reports in panel 2 that it is creating the file.
    const QString copy = PathOf(QStringLiteral("copy.jpg"));
    Page().edTargetName->setText(QStringLiteral("Vega"));
    SaveAs(copy);
    EXPECT_EQ(window->StatusPanel(2), QStringLiteral("File Does Not Exist so creating"));
    EXPECT_EQ(window->StatusPanel(5), QStringLiteral("... JPG save complete"));
    EXPECT_EQ(Page().edJPGFileName->text(), window->ShortName(copy));
    EXPECT_TRUE(Page().gbJPGFile->isEnabled());
    // A copy is taken because replace() changes the string in place. The embedded document uses
    // CRLF line ends where the text box uses LF.
    QString page = window->moSML->toPlainText();
    EXPECT_EQ(DocumentIn(copy), page.replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    EXPECT_TRUE(DocumentIn(copy).contains(QStringLiteral("TargetName=\"Vega\"")));
    EXPECT_EQ(window->TitleBlockNode->Get_Files()->Get_JPG(), copy);
    // Tagging writes a new file with the same pixels and leaves the source bytes as Picture() made
    // them.
    EXPECT_EQ(DecodeJpeg(readFile(copy)), DecodeJpeg(readFile(jpg)));
    EXPECT_EQ(readFile(jpg), Picture());

    // The picture went into that file: another save has nothing to write.
    EXPECT_EQ(JpgSaves(), AllSavesOff);
    // The file's bytes are kept so the test can show that the refused save below writes nothing.
    const QByteArray written = readFile(copy);
    script->Answer(TModalResult::OK);
    EXPECT_FALSE(window->SaveJPG(copy));
    EXPECT_EQ(NewMessages(), std::vector<QString>{NoPictureNotice});
    EXPECT_EQ(readFile(copy), written);
    EXPECT_TRUE(Page().gbJPGFile->isEnabled());
}

TEST_F(JpgWorkflowTest, TheAnswerDecidesAboutDocumentLightAndSaves)
{
    // Each row gives the take-over answer and what the page shows afterwards: the target, the
    // light, the save commands and the name box.
    const struct {
        TModalResult Answer;
        QString TargetAfter;
        bool Lit;
        TSaves Saves;
        QString NameBox; // empty: the picture's short name
    } cases[] = {
        // Yes shows the JPG name the taken-over document records.
        {TModalResult::Yes, QStringLiteral("Vega"), true, AllSavesOn,
         QStringLiteral("http://www.example.org/station/observation")},
        {TModalResult::No, QStringLiteral("Deneb"), true, AllSavesOn, {}},
        {TModalResult::Cancel, QStringLiteral("Deneb"), false, AllSavesOff,
         QStringLiteral("No JPG Selected")},
    };
    // One picture tagged with Vega is reopened for every answer, while the page holds Deneb each
    // time.
    const QString jpg = WritePicture(QStringLiteral("tagged.jpg"), QStringLiteral("Vega"));
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Answer));
        // Resets the document and collects Deneb. The WAV save button is switched on so the check
        // below can see that only Yes turns it off.
        window->LoadDefaultSML();
        Page().edTargetName->setText(QStringLiteral("Deneb"));
        window->CollectSequence();
        Page().btnSaveWAV->setEnabled(true);
        Open(jpg, c.Answer);
        EXPECT_EQ(NewMessages(), std::vector<QString>{TakeOverQuestion(window->ShortName(jpg))});
        // The question offers all three answers, so every row's answer is a valid choice.
        EXPECT_EQ(script->Asked().back().Buttons, TMsgDlgButtons::YesNoCancel);
        EXPECT_EQ(Target(), c.TargetAfter);
        EXPECT_EQ(DocumentTarget(), c.TargetAfter);
        EXPECT_EQ(Page().ledJPGOpen->Lit(), c.Lit);
        EXPECT_EQ(JpgSaves(), c.Saves);
        // A document taken over leaves the open notification's text standing; otherwise
        // panel 1 keeps what the last SML command put there.
        EXPECT_EQ(window->StatusPanel(1), c.Answer == TModalResult::Yes
                                              ? QStringLiteral("Doc Now Open")
                                              : QStringLiteral("SML is Active"));
        // The name box goes through ShortName even in the Yes row, where it holds the address
        // recorded in the document.
        EXPECT_EQ(Page().edJPGFileName->text(),
                  c.NameBox.isEmpty() ? window->ShortName(jpg) : window->ShortName(c.NameBox));
        EXPECT_EQ(Page().btnSaveWAV->isEnabled(), c.Answer != TModalResult::Yes);
        // The preview shows the picture whatever the answer.
        EXPECT_FALSE(Page().JvImage1->pixmap().isNull());
    }
    // After Cancel no picture is held: a save is refused, nothing is written.
    const QByteArray bytes = readFile(jpg);
    script->Answer(TModalResult::OK);
    EXPECT_FALSE(window->SaveJPG(jpg));
    EXPECT_EQ(NewMessages(), std::vector<QString>{NoPictureNotice});
    EXPECT_EQ(readFile(jpg), bytes);
}

TEST_F(JpgWorkflowTest, ARetagLeavesOnlyTheNewestDocumentAndOffersIt)
{
    const QString jpg = WritePicture(QStringLiteral("night.jpg"), QStringLiteral("Vega"));
    for (const QString &target : {QStringLiteral("Altair"), QStringLiteral("Deneb")}) {
        // No keeps the page's document, so the target typed next is the one written into the
        // picture.
        Open(jpg, TModalResult::No);
        Page().edTargetName->setText(target);
        Page().btnSaveJPG->click();
        // The exact status text, including its two trailing spaces, is what marks a save over an
        // existing file.
        EXPECT_EQ(window->StatusPanel(2), QStringLiteral("File Exists.  "));
        EXPECT_EQ(window->StatusPanel(5), QStringLiteral("... JPG save complete"));
        EXPECT_EQ(Page().edJPGFileName->text(), window->ShortName(jpg));
    }
    // The replaced documents are gone; the picture is the same.
    const QByteArray bytes = readFile(jpg);
    // After two retags, none of the earlier targets is left in the bytes and exactly one station
    // document remains.
    for (const char *target : {"Vega", "Altair"})
        EXPECT_FALSE(bytes.contains(QByteArray("TargetName=\"") + target + '"')) << target;
    EXPECT_TRUE(bytes.contains(QByteArray("TargetName=\"Deneb\"")));
    EXPECT_EQ(FindStationDocuments(bytes).size(), 1u);
    EXPECT_EQ(DecodeJpeg(bytes), DecodeJpeg(Picture()));

    // The default document is loaded first, so Deneb can only come from the picture being taken
    // over.
    window->LoadDefaultSML();
    Open(jpg, TModalResult::Yes);
    EXPECT_EQ(Target(), QStringLiteral("Deneb"));
    EXPECT_EQ(window->TitleBlockNode->Get_Files()->Get_JPG(), jpg);
}

TEST_F(JpgWorkflowTest, ATakenOverDocumentIsNeverWrittenBackAtClose)
{
    // The SML file stays the one to open next time, but the document taken over from the
    // picture, even when changed, goes into neither the SML file nor the picture.
    const QString sml = PathOf(QStringLiteral("station.xml"));
    writeFile(sml, StationDocument(QStringLiteral("Deneb")));
    const QString jpg = WritePicture(QStringLiteral("tagged.jpg"), QStringLiteral("Vega"));
    // The lambda does the take-over; the shared helper then closes the window and checks both
    // files.
    ExpectTakeOverNeverWrittenBackAtClose(sml, jpg, [&] { Open(jpg, TModalResult::Yes); });
}

TEST_F(JpgWorkflowTest, SaveWithoutChosenFileWritesNothingAndEmptiesTheName)
{
    // No picture has been opened, so the menu command is off; it is enabled by hand to reach the
    // case where no file is chosen.
    window->mnuTagSaveJPG->setEnabled(true);
    window->mnuTagSaveJPG->trigger();
    EXPECT_EQ(Page().edJPGFileName->text(), QString());
    EXPECT_TRUE(script->Asked().empty());
}

TEST_F(JpgWorkflowTest, AnOpenThatFailsLeavesNothingToSave)
{
    const QString good = WritePicture(QStringLiteral("good.jpg"));
    const QString text = PathOf(QStringLiteral("text.jpg"));
    // Three failures: a missing file, a file that is not a picture, and a picture cut to its first
    // 20 bytes.
    writeFile(text, "no picture here");
    const QString cut = PathOf(QStringLiteral("cut.jpg"));
    writeFile(cut, Picture().left(20));
    const struct {
        QString Path;
        TMsgDlgType Type;
        // The missing file gets a fixed message with no dialog type. The other two are errors
        // whose text comes from the decoder.
        QString Message; // empty: any (the decoder's reason)
    } cases[] = {
        {PathOf(QStringLiteral("missing.jpg")), TMsgDlgType::None,
         QStringLiteral("missing.jpg is invalid or not a recognized JPG format")},
        {text, TMsgDlgType::Error, {}},
        {cut, TMsgDlgType::Error, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        // A good picture is opened first so the saves are on. NewMessages() then clears the
        // earlier messages, leaving `shown` with the failure's message alone.
        Open(good);
        ASSERT_EQ(JpgSaves(), AllSavesOn);
        NewMessages();
        // OK is queued to close the error box the failed open shows.
        script->ChooseOpen(c.Path).Answer(TModalResult::OK);
        Page().btnJPGFileOpen->click();
        const std::vector<QString> shown = NewMessages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(script->Asked().back().Type, c.Type);
        if (!c.Message.isEmpty()) {
            EXPECT_EQ(shown.front(), c.Message);
        }
        EXPECT_FALSE(Page().ledJPGOpen->Lit());
        EXPECT_EQ(JpgSaves(), AllSavesOff);
        script->Answer(TModalResult::OK);
        EXPECT_FALSE(window->SaveJPG(good));
        EXPECT_EQ(NewMessages(), std::vector<QString>{NoPictureNotice});
        EXPECT_EQ(readFile(good), Picture());
    }
}

TEST_F(JpgWorkflowTest, TheWindowAndTheCommandLineTaggerReadEachOthersTags)
{
    const QString sml = PathOf(QStringLiteral("station.xml"));
    writeFile(sml, StationDocument(QStringLiteral("Capella")));
    const QString source = WritePicture(QStringLiteral("source.jpg"));
    const QString tagged = PathOf(QStringLiteral("tagged.jpg"));
    // Builds the text the command-line tagger would embed for the tagged file's path, then writes
    // it from the plain source into a new file.
    TTagDocument document(sml);
    const QString text = document.TextFor(TMediaKind::Jpg, tagged);
    TagJpgFile(source, tagged, text);
    Open(tagged, TModalResult::Yes);
    TXMLDocument embedded;
    // Both sides go through load and save so the comparison is between canonical forms, not raw
    // text.
    embedded.LoadFromXML(text);
    EXPECT_EQ(window->docSML->SaveToXML(), embedded.SaveToXML());
    EXPECT_EQ(Target(), QStringLiteral("Capella"));

    Page().edTargetName->setText(QStringLiteral("Rigel"));
    Page().btnSaveJPG->click();
    // Saving the page's document writes its text back into the same picture, with LF turned into
    // CRLF.
    QString written = window->moSML->toPlainText();
    EXPECT_EQ(DocumentIn(tagged), written.replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
}

// --- Real pictures ---

TEST_F(JpgWorkflowTest, CameraPicturesWithoutDocumentOpenAsNoSML)
{
    ORVANE_REQUIRE_CORPUS();
    // A plain comment, FF FE bytes inside EXIF or ICC data: none of them is a document.
    for (const char *name : {"com-hopper.jpg", "com-exif-thumb-fffe.jpg",
                             "icc-multichunk-progressive.jpg", "exif-ffd9-fffe-bytes.jpg"}) {
        SCOPED_TRACE(name);
        // Each sample is opened from the corpus folder without being written to.
        const QString jpg =
            testsupport::corpusDir() + QStringLiteral("/jpg/") + QString::fromLatin1(name);
        Open(jpg);
        EXPECT_EQ(window->StatusPanel(5), window->ShortName(jpg) + QStringLiteral(" No SML"));
        EXPECT_EQ(JpgSaves(), AllSavesOn);
        // None of these pictures is taken for a document, so no take-over question appears.
        EXPECT_TRUE(NewMessages().empty());
    }
}

TEST_F(JpgWorkflowTest, RealPicturesDecodeToTheSamePixelsAfterTagging)
{
    ORVANE_REQUIRE_CORPUS();
    int tagged = 0;
    for (const QString &original : testsupport::corpusFiles(QStringLiteral("jpg"))) {
        SCOPED_TRACE(original.toStdString());
        // Each sample is copied into its own scratch folder, so tagging never changes the corpus.
        QTemporaryDir scratch;
        const QString jpg = testsupport::copyInto(original, scratch);
        const QByteArray bytes = readFile(jpg);
        QImage before;
        // The decoder decides which samples can be previewed. One that throws must be refused by
        // the window with an error, and its copy must be left as it was.
        try {
            before = DecodeJpeg(bytes);
        } catch (const std::exception &) {
            // Not shown, so not tagged: reported, and the file is left alone.
            script->ChooseOpen(jpg).Answer(TModalResult::OK);
            Page().btnJPGFileOpen->click();
            EXPECT_EQ(script->Asked().back().Type, TMsgDlgType::Error);
            EXPECT_EQ(JpgSaves(), AllSavesOff);
            EXPECT_EQ(readFile(jpg), bytes);
            continue;
        }
        Open(jpg);
        ASSERT_EQ(JpgSaves(), AllSavesOn);
        Page().btnSaveJPG->click();
        ASSERT_EQ(window->StatusPanel(5), QStringLiteral("... JPG save complete"));
        ++tagged;
        EXPECT_EQ(DecodeJpeg(readFile(jpg)), before);
        EXPECT_FALSE(DocumentIn(jpg).isEmpty());
    }
    // At least one sample has to get through tagging, or the test proves nothing.
    EXPECT_GT(tagged, 0);
}
