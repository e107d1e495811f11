// The session's JPG tagging: opening pictures with and without a station document, the
// preview, Tag && Save and Tag && SaveAs, comments that accumulate, refused saves, and
// real pictures. The steps the recording and picture groups share are tested over both
// kinds in MediaWorkflow_test.cpp.
#include "SessionTest.h"

#include "media/JpegDecode.h"
#include "media/JpgStationDocument.h"
#include "media/JpgTagging.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSettings>

#include <optional>
#include <sys/stat.h>

using testsupport::Picture;
using testsupport::readFile;
using testsupport::writeFile;

namespace
{

// The station document the picture file carries, as text; empty when none.
QString DocumentIn(const QString &file)
{
    // ReadJpgStationDocument gives an optional; with no document this returns an empty string, so
    // tests that check isEmpty cannot tell "no document" from an empty one.
    const auto found = ReadJpgStationDocument(file);
    return found ? found->Text : QString();
}

// Fixture for the picture group; it adds only WritePicture to what MediaGroupTest<TFileGroup::JPG>
// gives.
class JpgWorkflowTest : public MediaGroupTest<TFileGroup::JPG>
{
protected:
    // A picture in the scratch folder; with target, tagged with that document.
    QString WritePicture(const QString &name, const QString &target = {})
    {
        const QString path = PathOf(name);
        writeFile(path, Picture());
        // An empty target leaves the plain Picture() bytes; otherwise the file is tagged in place
        // (source and destination the same path) with the station document for that target.
        if (!target.isEmpty())
            TagJpgFile(path, path, QString::fromUtf8(StationDocument(target)));
        return path;
    }
};

} // namespace

TEST_F(JpgWorkflowTest, APictureWithoutDocumentOpensShowsAndTagsOnce)
{
    const QString jpg = WritePicture(QStringLiteral("plain.jpg"));
    // Before any open, every save is off; a successful open turns them all on.
    EXPECT_EQ(Saves(TFileGroup::JPG), AllSavesOff);
    Open(jpg);
    EXPECT_EQ(script.Asked().front().Spec.Title, QStringLiteral("JPG FIle to Open"));
    EXPECT_EQ(view.StatusPanel(5), view.ShortName(jpg) + QStringLiteral(" No SML"));
    EXPECT_TRUE(view.State(TFileGroup::JPG).Lit);
    EXPECT_EQ(Saves(TFileGroup::JPG), AllSavesOn);
    EXPECT_EQ(view.NameBox(TFileGroup::JPG), view.ShortName(jpg));
    // The preview keeps the picture's own 40 by 30 size rather than being scaled here.
    EXPECT_EQ(view.Preview.size(), QSize(40, 30)) << "as it is: the page fits it into its box";

    const QString copy = PathOf(QStringLiteral("copy.jpg"));
    view.Target = QStringLiteral("Vega");
    SaveAs(copy);
    EXPECT_EQ(view.StatusPanel(2), QStringLiteral("File Does Not Exist so creating"));
    EXPECT_EQ(view.StatusPanel(5), QStringLiteral("... JPG save complete"));
    EXPECT_EQ(view.NameBox(TFileGroup::JPG), view.ShortName(copy));
    EXPECT_TRUE(view.State(TFileGroup::JPG).Enabled);
    QString page = view.RawXML;
    // replace changes page in place; the document stored in the picture uses CRLF line ends, so
    // the page's text is converted before the comparison.
    EXPECT_EQ(DocumentIn(copy), page.replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    EXPECT_TRUE(DocumentIn(copy).contains(QStringLiteral("TargetName=\"Vega\"")));
    EXPECT_EQ(session->TitleBlock()->Get_Files()->Get_JPG(), copy);
    EXPECT_EQ(DecodeJpeg(readFile(copy)), DecodeJpeg(readFile(jpg)));
    // Save As writes only the copy: the opened file keeps its exact bytes, and the copy decodes to
    // the same pixels.
    EXPECT_EQ(readFile(jpg), Picture());

    // The picture went into that file: another save has nothing to write.
    EXPECT_EQ(Saves(TFileGroup::JPG), AllSavesOff);
    const QByteArray written = readFile(copy);
    // Queues the OK answer for the notice the refused save shows; SaveJPG returns false and the
    // copy's bytes stay as written.
    script.Answer(TModalResult::OK);
    EXPECT_FALSE(session->SaveJPG(copy));
    EXPECT_EQ(NewMessages(), std::vector<QString>{NoPictureNotice});
    EXPECT_EQ(readFile(copy), written);
    EXPECT_TRUE(view.State(TFileGroup::JPG).Enabled);
}

TEST_F(JpgWorkflowTest, ARetagLeavesOnlyTheNewestDocumentAndOffersIt)
{
    const QString jpg = WritePicture(QStringLiteral("night.jpg"), QStringLiteral("Vega"));
    for (const QString &target : {QStringLiteral("Altair"), QStringLiteral("Deneb")}) {
        // Answering No leaves the page's target as the loop sets it, so each pass tags the same
        // file with a new target.
        Open(jpg, TModalResult::No);
        view.Target = target;
        Run([&] { session->SaveJPGCommand(); });
        EXPECT_EQ(view.StatusPanel(2), QStringLiteral("File Exists.  "));
        EXPECT_EQ(view.StatusPanel(5), QStringLiteral("... JPG save complete"));
        EXPECT_EQ(view.NameBox(TFileGroup::JPG), view.ShortName(jpg));
    }
    // The replaced documents are gone; the picture is the same.
    const QByteArray bytes = readFile(jpg);
    // After two retags in place, no trace of Vega or Altair is left in the bytes, and exactly one
    // station document remains.
    for (const char *target : {"Vega", "Altair"})
        EXPECT_FALSE(bytes.contains(QByteArray("TargetName=\"") + target + '"')) << target;
    EXPECT_TRUE(bytes.contains(QByteArray("TargetName=\"Deneb\"")));
    EXPECT_EQ(FindStationDocuments(TJpgBytes(bytes)).size(), 1u);
    EXPECT_EQ(DecodeJpeg(bytes), DecodeJpeg(Picture()));

    // Resetting the page first means a Deneb target afterwards can only come from the picture,
    // taken over by answering Yes.
    session->LoadDefaultSML();
    Open(jpg, TModalResult::Yes);
    EXPECT_EQ(view.Target, QStringLiteral("Deneb"));
    EXPECT_EQ(session->TitleBlock()->Get_Files()->Get_JPG(), jpg);
}

TEST_F(JpgWorkflowTest, AnOpenThatFailsLeavesNothingToSave)
{
    const QString good = WritePicture(QStringLiteral("good.jpg"));
    const QString text = PathOf(QStringLiteral("text.jpg"));
    writeFile(text, "no picture here");
    const QString cut = PathOf(QStringLiteral("cut.jpg"));
    writeFile(cut, Picture().left(20));
    const struct {
        QString Path;
        QString Message; // empty: the decoder's error is reported instead
    } cases[] = {
        {PathOf(QStringLiteral("missing.jpg")),
         QStringLiteral("missing.jpg is invalid or not a recognized JPG format")},
        {text, {}},
        {cut, {}},
    };
    // Each case starts from a successful open, so the failed open must itself turn saves off and
    // unlight the group.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        Open(good);
        ASSERT_EQ(Saves(TFileGroup::JPG), AllSavesOn);
        // Drains the messages from the good open so only the failed open's messages are compared.
        NewMessages();
        errors.clear();
        script.ChooseOpen(c.Path);
        // Only the missing file shows a message box needing an answer; the text file and the cut
        // picture fail in the decoder, which lands in errors instead.
        if (!c.Message.isEmpty())
            script.Answer(TModalResult::OK);
        Run([&] { session->OpenJPGCommand(); });
        const std::vector<QString> shown = NewMessages();
        if (c.Message.isEmpty()) {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(errors.size(), 1u);
        } else {
            EXPECT_EQ(shown, std::vector<QString>{c.Message});
            EXPECT_TRUE(errors.empty());
        }
        EXPECT_FALSE(view.State(TFileGroup::JPG).Lit);
        EXPECT_EQ(Saves(TFileGroup::JPG), AllSavesOff);
        // Even with good.jpg named as the target, a save after a failed open writes nothing and
        // shows NoPictureNotice.
        script.Answer(TModalResult::OK);
        EXPECT_FALSE(session->SaveJPG(good));
        EXPECT_EQ(NewMessages(), std::vector<QString>{NoPictureNotice});
        EXPECT_EQ(readFile(good), Picture());
    }
}

TEST_F(JpgWorkflowTest, APictureWithALargeTrailerIsReadWhereItIs)
{
    // A tagged picture followed by 256 MiB of trailer, nearly all of it a hole: shown,
    // taken over and tagged again from the file, the hole kept.
    const QString small = WritePicture(QStringLiteral("small.jpg"), QStringLiteral("Vega"));
    const QByteArray picture = readFile(small);
    const QString jpg = PathOf(QStringLiteral("large.jpg"));
    // For example, a picture of n bytes gives a file of n + 268435456 bytes, with "END" as its
    // last three bytes and a hole between.
    const qint64 size = picture.size() + (qint64(256) << 20);
    testsupport::writeSparseFile(jpg, size, {{0, picture}, {size - 3, "END"}});
    Open(jpg, TModalResult::Yes);
    EXPECT_EQ(view.Target, QStringLiteral("Vega"));
    EXPECT_FALSE(view.Preview.isNull());
    ASSERT_EQ(Saves(TFileGroup::JPG), AllSavesOn);

    view.Target = QStringLiteral("Altair");
    Run([&] { session->SaveJPGCommand(); });
    ASSERT_EQ(view.StatusPanel(5), QStringLiteral("... JPG save complete"));
    EXPECT_TRUE(DocumentIn(jpg).contains(QStringLiteral("TargetName=\"Altair\"")));
    QFile file(jpg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file size modulo 4096 is unchanged, so the trailer shifted by whole 4096-byte blocks.
    EXPECT_EQ(file.size() % 4096, size % 4096); // the trailer moved by whole blocks
    ASSERT_TRUE(file.seek(file.size() - 3));
    EXPECT_EQ(file.read(3), "END");
    struct stat st {
    };
    ASSERT_EQ(::stat(QFile::encodeName(jpg).constData(), &st), 0);
    // st_blocks counts 512-byte units; staying under 16 MiB allocated shows the hole was not
    // filled with written zeros.
    EXPECT_LT(qint64(st.st_blocks) * 512, qint64(16) << 20);
}

// --- Real pictures ---

TEST_F(JpgWorkflowTest, CameraPicturesWithoutDocumentOpenAsNoSML)
{
    // A segment of the picture's header: marker, big-endian length, payload.
    const auto segment = [](char marker, const QByteArray &payload) {
        // The length counts its own two bytes: the 31-byte paint-program comment gives 33, written
        // as 0x00 0x21.
        const int length = int(payload.size()) + 2;
        return QByteArray("\xff", 1) + marker + char(length >> 8) + char(length & 0xFF) + payload;
    };
    // A comment segment holding a document, and an end marker, inside the data of Exif and
    // ICC segments, and a comment that is no document: none of them is a station document.
    const QByteArray inside = QByteArray::fromHex("ffd9") + segment('\xfe', "<KOVA_Station/>");
    const struct {
        const char *name;
        QByteArray segment;
    } cases[] = {
        {"plain comment", segment('\xfe', "File written by a paint program")},
        {"Exif", segment('\xe1', QByteArray("Exif\0\0", 6) + inside + QByteArray(40, 'e'))},
        {"ICC", segment('\xe2', QByteArray("ICC_PROFILE\0\1\1", 14) + inside)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString jpg = PathOf(QStringLiteral("camera.jpg"));
        // Inserting at offset 2 puts the segment right after the JPEG start-of-image marker.
        writeFile(jpg, Picture().insert(2, c.segment));
        Open(jpg);
        EXPECT_EQ(view.StatusPanel(5), view.ShortName(jpg) + QStringLiteral(" No SML"));
        EXPECT_EQ(Saves(TFileGroup::JPG), AllSavesOn);
        EXPECT_TRUE(NewMessages().empty());
    }
}

TEST_F(JpgWorkflowTest, RealPicturesDecodeToTheSamePixelsAfterTagging)
{
    ORVANE_REQUIRE_CORPUS();
    int tagged = 0;
    for (const QString &original : testsupport::corpusFiles(QStringLiteral("jpg"))) {
        SCOPED_TRACE(original.toStdString());
        QTemporaryDir scratch;
        const QString jpg = testsupport::copyInto(original, scratch);
        const QByteArray bytes = readFile(jpg);
        QImage before;
        // Files that DecodeJpeg cannot read are run through the open command directly and must
        // yield one error, saves off and unchanged bytes.
        try {
            before = DecodeJpeg(bytes);
        } catch (const std::exception &) {
            // Not shown, so not tagged: reported, and the file is left alone.
            script.ChooseOpen(jpg);
            errors.clear();
            Run([&] { session->OpenJPGCommand(); });
            EXPECT_EQ(errors.size(), 1u);
            EXPECT_EQ(Saves(TFileGroup::JPG), AllSavesOff);
            EXPECT_EQ(readFile(jpg), bytes);
            continue;
        }
        // No real picture holds a station document, whatever comments it has.
        Open(jpg);
        EXPECT_EQ(view.StatusPanel(5), view.ShortName(jpg) + QStringLiteral(" No SML"));
        EXPECT_TRUE(NewMessages().empty());
        ASSERT_EQ(Saves(TFileGroup::JPG), AllSavesOn);
        Run([&] { session->SaveJPGCommand(); });
        ASSERT_EQ(view.StatusPanel(5), QStringLiteral("... JPG save complete"));
        // Counted only for pictures that were actually tagged.
        ++tagged;
        EXPECT_EQ(DecodeJpeg(readFile(jpg)), before);
        // Tagging must change no pixel and must leave a document readable back.
        EXPECT_FALSE(DocumentIn(jpg).isEmpty());
    }
    // At least one corpus picture must have been tagged, so the test cannot pass by skipping every
    // file.
    EXPECT_GT(tagged, 0);
}

TEST_F(JpgWorkflowTest, AnUnreadablePictureLeavesNoPreviewOfTheLastOne)
{
    const QString jpg = WritePicture(QStringLiteral("plain.jpg"));
    Open(jpg);
    ASSERT_FALSE(view.Preview.isNull());
    const QString broken = PathOf(QStringLiteral("broken.jpg"));
    writeFile(broken, Picture().left(40));
    Open(broken);
    // A failed decode must clear the earlier picture's preview rather than leave it beside the new
    // name.
    EXPECT_TRUE(view.Preview.isNull()) << "no picture shown under the broken file's name";
    const QString missing = PathOf(QStringLiteral("missing.jpg"));
    Open(jpg);
    ASSERT_FALSE(view.Preview.isNull());
    // ChooseOpen returns the script, so the OK answer for the missing-file message is queued in
    // the same statement.
    script.ChooseOpen(missing).Answer(TModalResult::OK);
    Run([&] { session->OpenJPGCommand(); });
    EXPECT_TRUE(view.Preview.isNull());
    // The missing file also clears the preview and turns saves off, as the opens of unreadable
    // pictures do.
    EXPECT_EQ(Saves(TFileGroup::JPG), AllSavesOff);
}
