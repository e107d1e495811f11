// Finding the station document in a picture: only a comment segment that lies inside
// the file and holds a KOVA_Station document counts, searching back from the last one.
#include "media/JpegDecode.h"
#include "media/JpgLayout.h"
#include "media/JpgMultiPicture.h"
#include "media/JpgStationDocument.h"
#include "media/JpgTagging.h"

#include "support/TestPictures.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

QByteArray segment(const QByteArray &comment)
{
    const int length = comment.size() + 2;
    return hex("fffe") + QByteArray(1, char(length >> 8)) + QByteArray(1, char(length & 0xFF)) +
           comment;
}

// An APP1 segment carrying payload.
QByteArray app1(const QByteArray &payload)
{
    const int length = payload.size() + 2;
    return hex("ffe1") + QByteArray(1, char(length >> 8)) + QByteArray(1, char(length & 0xFF)) +
           payload;
}

// A multi-picture file: two pictures and the index (APP2 "MPF") that finds the second.
struct TMultiPicture {
    QByteArray bytes;
    qint64 base; // where the index's offsets count from
};

QByteArray littleEndian(quint32 value, int width)
{
    QByteArray out;
    for (int i = 0; i < width; ++i)
        out += char((value >> (8 * i)) & 0xFF);
    return out;
}

// gap: bytes between the two pictures, which the index steps over.
TMultiPicture MultiPicture(const QByteArray &first, const QByteArray &second,
                           const QByteArray &gap = {})
{
    // The index: byte order, first IFD at 8, one entry (MP Entry, 2 x 16 bytes at 26).
    const auto index = [&](quint32 firstSize, quint32 secondOffset) {
        return QByteArray("II*\0", 4) + littleEndian(8, 4) + littleEndian(1, 2) +
               littleEndian(0xB002, 2) + littleEndian(7, 2) + littleEndian(32, 4) +
               littleEndian(26, 4) + littleEndian(0, 4) + littleEndian(0x030000, 4) +
               littleEndian(firstSize, 4) + littleEndian(0, 4) + littleEndian(0, 4) +
               littleEndian(0, 4) + littleEndian(quint32(second.size()), 4) +
               littleEndian(secondOffset, 4) + littleEndian(0, 4);
    };
    const qint64 app2 = 4 + 4 + index(0, 0).size();
    const qint64 firstSize = first.size() + app2;
    const qint64 base = 2 + 4 + 4;
    const QByteArray segmentBytes =
        hex("ffe2") + QByteArray(1, char((app2 - 2) >> 8)) +
        QByteArray(1, char((app2 - 2) & 0xFF)) + QByteArray("MPF\0", 4) +
        index(quint32(firstSize), quint32(firstSize + gap.size() - base));
    return {first.left(2) + segmentBytes + first.mid(2) + gap + second, base};
}

const QByteArray sml = "<?xml version=\"1.0\"?>\r\n<KOVA_Station Version=\"1\">\r\n"
                       "  <TitleBlock/>\r\n</KOVA_Station>";
const QByteArray head = hex("ffd8ffe000104a46494600010100000100010000");
const QByteArray scan = hex("ffda000201ff0002ff00");

TEST(FindStationDocument, TakesTheNewestSegmentHoldingADocument)
{
    const QByteArray older = "<KOVA_Station Version=\"0\"/>";
    struct Case {
        const char *name;
        QByteArray jpg;
        const char *expected; // nullptr: none
    } cases[] = {
        {"no comment", head + scan + hex("ffd9"), nullptr},
        {"document before the end marker", head + scan + segment(sml) + hex("ffd9"), sml},
        {"plain text comment is no document", head + segment("Created with a camera") + scan,
         nullptr},
        {"FF FE pair in later EXIF-like data is skipped",
         head + segment(sml) + hex("ffe10010") + hex("4578fffe7fff00000000000000") + scan, sml},
        {"length past the end is skipped", head + segment(sml) + scan + hex("fffe7000aabb"), sml},
        {"newest of two documents", head + segment(older) + segment(sml) + scan, sml},
        {"older document behind a newer plain comment",
         head + segment(older) + segment("note") + scan, older.constData()},
        {"other root", head + segment("<Station/>") + scan, nullptr},
        {"namespaced root", head + segment("<KOVA_Station xmlns=\"urn:x\"/>") + scan, nullptr},
        {"cut-off document", head + segment(sml.left(sml.size() - 5)) + scan, nullptr},
        {"external entity is not loaded",
         head +
             segment("<!DOCTYPE KOVA_Station [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                     "<KOVA_Station>&e;</KOVA_Station>") +
             scan,
         "<!DOCTYPE KOVA_Station [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
         "<KOVA_Station>&e;</KOVA_Station>"},
        // The bytes of a document before the file's last end marker, both inside a header
        // segment of a later picture: data of that segment, no comment.
        {"document bytes inside a later picture's segment",
         head + scan + hex("ffd9") + hex("ffd8") + app1(segment(sml) + hex("ffd9")) +
             hex("ffda0002010000"),
         nullptr},
        {"empty buffer", {}, nullptr},
        {"bare FF FE", hex("fffe"), nullptr},
    };
    for (const Case &c : cases) {
        const auto found = FindStationDocument(TJpgBytes(c.jpg));
        if (c.expected == nullptr) {
            EXPECT_FALSE(found.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(found.has_value()) << c.name;
        EXPECT_EQ(found->Bytes, QByteArray(c.expected)) << c.name;
        EXPECT_EQ(c.jpg.mid(found->Offset + 4, found->Bytes.size()), found->Bytes) << c.name;
    }
}

TEST(FindStationDocument, DecodesWindows1252Comments)
{
    const QByteArray latin = "<KOVA_Station Operator=\"J\xF6rg \x80\"/>";
    const auto found = FindStationDocument(TJpgBytes(head + segment(latin) + scan));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->Text,
              QString::fromUtf8("<KOVA_Station Operator=\"J\xC3\xB6rg \xE2\x82\xAC\"/>"));
}

TEST(ReplaceJpgStationDocument, KeepsEveryByteOfThePicture)
{
    const QByteArray body = head + scan;
    struct Case {
        const char *name;
        QByteArray picture, expected;
    } cases[] = {
        {"before the end marker", body + hex("ffd9"), body + segment("x") + hex("ffd9")},
        {"trailer with its own FF D9 kept", body + hex("ffd9") + "TRAILER" + hex("ffd9"),
         body + segment("x") + hex("ffd9") + "TRAILER" + hex("ffd9")},
        {"end marker inside a thumbnail is not the end",
         head + hex("ffe1000affd8ffd9ffd9aaaa") + scan,
         head + hex("ffe1000affd8ffd9ffd9aaaa") + scan + segment("x") + hex("ffd9")},
        {"cut in the scan data: appended", body + hex("1234"),
         body + hex("1234") + segment("x") + hex("ffd9")},
        {"junk between segments skipped", head + hex("0102") + scan + hex("ffd9"),
         head + hex("0102") + scan + segment("x") + hex("ffd9")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReplaceJpgStationDocument(c.picture, "x").toHex(), c.expected.toHex()) << c.name;

    const QByteArray refused[] = {"not a picture", hex("ffd8ffe2ffff0000"), hex("ffd8ffe20001")};
    for (const QByteArray &bad : refused)
        EXPECT_THROW(ReplaceJpgStationDocument(bad, "x"), std::runtime_error)
            << bad.toHex().constData();
    EXPECT_THROW(ReplaceJpgStationDocument(body + hex("ffd9"), QByteArray(65534, 'a')),
                 std::runtime_error);
}

// Checks that picture reads as readBefore, then tags it: the tagged picture holds one
// station document, the new one, which it reads as.
QByteArray readThenTag(const QByteArray &picture, const QByteArray &readBefore)
{
    const auto before = FindStationDocument(TJpgBytes(picture));
    EXPECT_EQ(before ? before->Bytes : QByteArray("(none)"), readBefore);
    const QByteArray fresh = "<KOVA_Station Target=\"Altair\"/>";
    const QByteArray tagged = ReplaceJpgStationDocument(picture, fresh);
    const auto documents = FindStationDocuments(TJpgBytes(tagged));
    EXPECT_EQ(documents.size(), 1u);
    EXPECT_EQ(FindStationDocument(TJpgBytes(tagged))->Bytes, fresh);
    return tagged;
}

TEST(ReplaceJpgStationDocument, LeavesExactlyOneDocumentAndEveryOtherComment)
{
    const QByteArray mira = "<KOVA_Station Target=\"Mira-secret\"/>";
    const QByteArray vega = "<KOVA_Station Target=\"Vega-secret\"/>";
    const QByteArray deneb = "<KOVA_Station Target=\"Deneb-secret\"/>";
    const QByteArray second = head + segment(deneb) + scan + hex("ffd9");
    struct Case {
        const char *name;
        QByteArray picture;
        QByteArray readBefore;
    } cases[] = {
        {"documents in the header",
         head + segment(mira) + segment("a note") + segment(vega) + scan + hex("ffd9"), vega},
        // An older writer put the document before the last end marker, after a trailer.
        {"document before the trailer's end marker",
         head + segment(mira) + segment("a note") + scan + hex("ffd9") + "TRAILER" + segment(vega) +
             hex("ffd9"),
         vega},
        // Saved several times by such a writer: each document ends where the next starts.
        {"documents stacked before the trailer's end marker",
         head + segment(mira) + segment("a note") + scan + hex("ffd9") + "TRAILER" +
             segment(deneb) + segment(vega) + hex("ffd9"),
         vega},
        // A second picture of a multi-picture file carries one too.
        {"document in a later picture",
         MultiPicture(head + segment("a note") + segment(mira) + scan + hex("ffd9"), second).bytes,
         deneb},
        // Fill bytes before the document and stray bytes after it: removing the segment
        // would join them into a false marker that hides the rest of the picture.
        {"document between fill bytes and stray bytes",
         head + segment("a note") + hex("ffffff") + segment(vega) + hex("8787") + scan +
             hex("ffd9"),
         vega},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray tagged = readThenTag(c.picture, c.readBefore);
        const TJpgLayout layout = WalkJpgLayout(TJpgBytes(tagged));
        EXPECT_EQ(layout.Problem, QString());
        EXPECT_GE(layout.EndOfImage, 0);
        for (const char *secret : {"Mira-secret", "Vega-secret", "Deneb-secret"})
            EXPECT_FALSE(tagged.contains(secret)) << secret;
        EXPECT_TRUE(tagged.contains(segment("a note")));
        EXPECT_EQ(tagged.contains("TRAILER"), c.picture.contains("TRAILER"));
    }
}

TEST(ReplaceJpgStationDocument, TakesTheFillBytesBeforeAnOldDocumentWithIt)
{
    const QByteArray vega = "<KOVA_Station Target=\"Vega\"/>";
    const QByteArray fresh = "<KOVA_Station Target=\"Altair\"/>";
    struct Case {
        const char *name;
        QByteArray picture, expected;
    } cases[] = {
        {"fill after the scan data", head + scan + hex("ffffff") + segment(vega) + hex("ffd9"),
         head + scan + segment(fresh) + hex("ffd9")},
        // The FF that ends the segment before the fill is that segment's data.
        {"fill after a segment ending in FF",
         head + app1(hex("aaff")) + hex("ffff") + segment(vega) + scan + hex("ffd9"),
         head + app1(hex("aaff")) + scan + segment(fresh) + hex("ffd9")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReplaceJpgStationDocument(c.picture, fresh).toHex(), c.expected.toHex())
            << c.name;
}

TEST(FindStationDocument, APictureFullOfCommentMarkersIsSearchedOnce)
{
    // Every FF FE pair of this picture looks like the start of a long comment; only the
    // segments of the marker walk are read, so this returns at once.
    QByteArray flood = head + scan;
    for (int i = 0; i < 256 * 1024; ++i)
        flood += hex("fffe");
    EXPECT_FALSE(FindStationDocument(TJpgBytes(flood)).has_value());
    EXPECT_EQ(
        FindStationDocuments(TJpgBytes(ReplaceJpgStationDocument(flood, "<KOVA_Station/>"))).size(),
        1u);
}

TEST(ReplaceJpgStationDocument, KeepsTheLaterPicturesOfAMultiPictureFileReachable)
{
    const QByteArray first = head + segment(sml) + scan + hex("ffd9");
    const QByteArray second = head + scan + hex("ffd9");
    const TMultiPicture file = MultiPicture(first, second);
    const QByteArray tagged = ReplaceJpgStationDocument(file.bytes, "<KOVA_Station/>");
    ASSERT_NE(tagged.size(), file.bytes.size());
    // The second picture's entry: offset at base + 26 + 16 + 8, size before it.
    const auto read32 = [&](qint64 at) {
        quint32 v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | quint8(tagged[at + i]);
        return qint64(v);
    };
    const qint64 secondAt = file.base + read32(file.base + 26 + 16 + 8);
    EXPECT_EQ(tagged.mid(secondAt, read32(file.base + 26 + 16 + 4)), second);
    EXPECT_EQ(read32(file.base + 26 + 4), secondAt); // the first picture ends where it starts

    // A second picture just under 4 GiB away: the inserted segment would move it past what
    // the index's 32 bits hold, and the picture is refused rather than given a wrong index.
    const qint64 marker = 2;
    QByteArray index =
        file.bytes.mid(marker, 2 + (quint8(file.bytes[4]) << 8 | quint8(file.bytes[5])));
    index.replace(8 + 26 + 16 + 8, 4, littleEndian(0xFFFFFF00u, 4));
    const qint64 large = qint64(1) << 33;
    EXPECT_THROW(ShiftMultiPictureIndex(index, marker, {{100, 0x200}}, large), std::runtime_error);
    QByteArray shifted = index;
    ShiftMultiPictureIndex(shifted, marker, {{100, 0xF0}}, large);
    EXPECT_NE(shifted, index);
    // In a small file the entry locates nothing: it is left as it is, and tagging goes on.
    shifted = index;
    ShiftMultiPictureIndex(shifted, marker, {{100, 0x200}}, file.bytes.size());
    EXPECT_EQ(shifted, index);
}

// Later pictures count when the index lists them; other bytes after the picture are a
// trailer (an appended archive may hold a tagged picture), copied as they are, and reading
// agrees with tagging about which documents count.
TEST(FindStationDocument, TakesLaterPicturesTheIndexListsAndLeavesATrailerAlone)
{
    const QByteArray mira = "<KOVA_Station Target=\"Mira\"/>";
    const QByteArray deneb = "<KOVA_Station Target=\"Deneb\"/>";
    const QByteArray first = head + segment(mira) + scan + hex("ffd9");
    const QByteArray second = head + segment(deneb) + scan + hex("ffd9");
    // Tagged where older writers put a document: just before the file's last end marker.
    const QByteArray secondTaggedAtItsEnd = head + scan + segment(deneb) + hex("ffd9");
    const QByteArray padding(4096, '\0');
    const QByteArray far(2 << 20, 'Z');
    struct Case {
        const char *name;
        QByteArray picture;
        QByteArray readBefore;
        QByteArray keptEnd; // how the tagged picture ends; empty: the document went
    } cases[] = {
        {"listed by the index", MultiPicture(first, second, far).bytes, deneb, {}},
        {"appended right after it", first + second, mira, second},
        {"appended after padding", first + padding + second, mira, second},
        {"appended, tagged at its end", first + secondTaggedAtItsEnd, mira, secondTaggedAtItsEnd},
        {"far in a trailer", first + far + second, mira, second},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray tagged = readThenTag(c.picture, c.readBefore);
        EXPECT_FALSE(tagged.contains("Mira"));
        EXPECT_EQ(tagged.contains(segment(deneb)), !c.keptEnd.isEmpty());
        EXPECT_TRUE(tagged.endsWith(c.keptEnd.isEmpty() ? head + scan + hex("ffd9") : c.keptEnd));
    }
}

// The parts an AFCP trailer at the end of bytes locates, as its offsets find them.
std::vector<std::pair<QByteArray, QByteArray>> afcpParts(const QByteArray &bytes)
{
    const bool little = bytes.right(12).startsWith("AXS*");
    const auto number = [&](qint64 at, int width) {
        quint32 value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | quint8(bytes[at + (little ? width - 1 - i : i)]);
        return qint64(value);
    };
    const qint64 header = number(bytes.size() - 8, 4);
    std::vector<std::pair<QByteArray, QByteArray>> parts;
    if (bytes.mid(header, 3) != "AXS")
        return parts;
    for (qint64 i = 0; i < number(header + 6, 2); ++i) {
        const qint64 entry = header + 12 + 12 * i;
        parts.emplace_back(bytes.mid(entry, 4),
                           bytes.mid(number(entry + 8, 4), number(entry + 4, 4)));
    }
    return parts;
}

TEST(ReplaceJpgStationDocument, KeepsTheOffsetsOfAnAfcpTrailerTrue)
{
    const std::vector<std::pair<QByteArray, QByteArray>> parts = {
        {"IPTC", QByteArray::fromHex("1c0278000568656c6c6f")}, {"TEXT", "a note"}};
    const QByteArray plain = head + scan + hex("ffd9");
    const QByteArray tagged = head + scan + segment(sml) + hex("ffd9");
    struct Case {
        const char *name;
        QByteArray picture;
        bool little;
    } cases[] = {
        {"big-endian", plain, false},
        {"little-endian", plain, true},
        {"an older document replaced", tagged, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray original =
            c.picture + testsupport::AfcpTrailer(c.picture.size(), c.little, parts);
        ASSERT_EQ(afcpParts(original), parts);
        const QByteArray once = ReplaceJpgStationDocument(original, "<KOVA_Station/>");
        ASSERT_NE(once.size(), original.size());
        EXPECT_EQ(afcpParts(once), parts);
        EXPECT_EQ(afcpParts(ReplaceJpgStationDocument(once, "<KOVA_Station Version=\"2\"/>")),
                  parts);
    }
    // Trailers that only look like one are left as they are: their offsets are not to be
    // trusted, and rewriting them could change any bytes of the file.
    const QByteArray trailer = testsupport::AfcpTrailer(plain.size(), false, parts);
    const auto changed = [&](qint64 at, char byte) {
        QByteArray bytes = trailer;
        bytes[at] = byte;
        return bytes;
    };
    const std::pair<const char *, QByteArray> lookalikes[] = {
        {"end record pointing elsewhere", changed(trailer.size() - 5, '\x01')},
        {"part before the directory", changed(12 + 11, char(plain.size() + 12))},
        {"part past the end record", changed(12 + 7, '\x7f')},
        {"id that is no text", changed(12, '\x01')},
    };
    for (const auto &[name, lookalike] : lookalikes)
        EXPECT_TRUE(
            ReplaceJpgStationDocument(plain + lookalike, "<KOVA_Station/>").endsWith(lookalike))
            << name;
    // Nor is one that does not start right after the picture.
    const QByteArray later = testsupport::AfcpTrailer(plain.size() + 5, false, parts);
    EXPECT_TRUE(
        ReplaceJpgStationDocument(plain + "stray" + later, "<KOVA_Station/>").endsWith(later));
}

TEST(ReplaceJpgStationDocument, MovesALongTrailerByWholeBlocksAndNeverGrowsOnARetag)
{
    const QByteArray picture = testsupport::Picture();
    QByteArray trailer(qint64(1) << 20, '\0');
    for (qint64 i = 0; i < trailer.size(); ++i)
        trailer[i] = char((i * 7919) >> 5);
    const QByteArray original = picture + trailer;
    const QByteArray document = "<KOVA_Station Version=\"1\"/>";
    const QByteArray tagged = ReplaceJpgStationDocument(original, document);
    // Fill bytes before the segment: the trailer moves by whole blocks of 4 KiB.
    EXPECT_EQ((tagged.size() - original.size()) % 4096, 0);
    EXPECT_TRUE(tagged.endsWith(trailer));
    const auto found = FindStationDocument(TJpgBytes(tagged));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->Bytes, document);
    EXPECT_EQ(DecodeJpeg(tagged), DecodeJpeg(picture));
    // A re-tag takes the old fill with the old document: the same document gives the same
    // bytes, another one moves the trailer by whole blocks again.
    EXPECT_EQ(ReplaceJpgStationDocument(tagged, document), tagged);
    const QByteArray longer = ReplaceJpgStationDocument(tagged, document + "<!-- more -->");
    EXPECT_EQ((longer.size() - original.size()) % 4096, 0);
    EXPECT_LT(longer.size(), tagged.size() + 4096);
    EXPECT_TRUE(longer.endsWith(trailer));
    // A short trailer is not worth fill bytes.
    const QByteArray shortTrailer = picture + trailer.left(1000);
    EXPECT_EQ(ReplaceJpgStationDocument(shortTrailer, document).size(),
              shortTrailer.size() + document.size() + 4);
}

// Decoded pixels as PNM, or empty when djpeg cannot decode the file.
QByteArray pixels(const QString &file)
{
    QProcess djpeg;
    djpeg.start(QStringLiteral("djpeg"), {QStringLiteral("-pnm"), file});
    djpeg.waitForFinished(30000);
    const QByteArray out = djpeg.readAllStandardOutput();
    return djpeg.exitStatus() == QProcess::NormalExit && djpeg.exitCode() != 1 ? out : QByteArray();
}

TEST(JpgTaggingCorpus, EveryPictureTakesTheDocumentAndDecodesToTheSamePixels)
{
    ORVANE_REQUIRE_CORPUS();
    const bool haveDjpeg = !QStandardPaths::findExecutable(QStringLiteral("djpeg")).isEmpty();
    QTemporaryDir dir;
    const QString text = QString::fromUtf8(sml) + QStringLiteral("\r\n<!-- \u00e9\u20ac -->");
    for (const QString &file : testsupport::corpusFiles(QStringLiteral("jpg"))) {
        const QString name = QFileInfo(file).fileName();
        const QByteArray original = testsupport::readFile(file);
        EXPECT_FALSE(ReadJpgStationDocument(file).has_value()) << name.toStdString();
        const QString copy = testsupport::copyInto(file, dir);
        try {
            TagJpgFile(copy, copy, text);
        } catch (const std::runtime_error &e) {
            // Only a picture whose header runs past its end is refused, untouched.
            EXPECT_EQ(name, QStringLiteral("truncated-17b-in-app2.jpg")) << e.what();
            EXPECT_EQ(testsupport::readFile(copy), original) << name.toStdString();
            continue;
        }
        const auto found = ReadJpgStationDocument(copy);
        ASSERT_TRUE(found.has_value()) << name.toStdString();
        EXPECT_EQ(found->Text, text) << name.toStdString();
        const QByteArray before = haveDjpeg ? pixels(file) : QByteArray();
        if (!before.isEmpty()) {
            EXPECT_EQ(pixels(copy), before) << name.toStdString();
        }
    }
    if (!haveDjpeg)
        GTEST_SKIP() << "djpeg not installed: pixels not compared";
}

} // namespace
