// A RIFF recording that fits in 4 GiB is written byte for byte as the writer wrote it
// before it learnt the 64-bit forms: new files, tags into a copy and tags in place,
// compared with files that the earlier writer wrote (golden/README.md).
#include "Riff/TRiffRW.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace
{

const QByteArray Doc = "<KOVA_Station Target=\"Cas A1\"/>\r\n";
const QByteArray ShortDoc = "<KOVA_Station/>";

// One save: the tag replacing the "SML " chunks (none: nothing changes), onto the file
// itself or into a new file.
struct TStep {
    QByteArray Tag;
    bool InPlace;
};

struct TGoldenCase {
    const char *Name;
    std::vector<TStep> Steps;
};

// The cases of golden/MakeGolden.cpp, step for step.
const TGoldenCase Cases[] = {
    {"resave", {{{}, false}}},
    {"header_rewritten", {{{}, false}}},
    {"tag_copy", {{Doc, false}}},
    {"retag_copy", {{Doc, false}}},
    {"retag_in_place", {{Doc, true}}},
    {"retag_in_place_shorter", {{Doc, true}, {ShortDoc, true}}},
    {"tag_after_unpadded_last_copy", {{Doc, false}}},
    {"tag_after_unpadded_last_in_place", {{Doc, true}}},
};

QString Golden(const char *name, const char *suffix)
{
    return QStringLiteral(ORVANE_RIFF_GOLDEN_DIR "/") + QString::fromLatin1(name) +
           QString::fromLatin1(suffix);
}

TEST(RiffGolden, ARiffThatFitsIsWrittenAsTheEarlierWriterWroteIt)
{
    for (const TGoldenCase &c : Cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString work = dir.filePath(QStringLiteral("work.wav"));
        const QString next = dir.filePath(QStringLiteral("next.wav"));
        testsupport::writeFile(work, testsupport::readFile(Golden(c.Name, ".in.wav")));
        for (const TStep &step : c.Steps) {
            const IRiffRW riff = CreateRiffRW();
            riff->LoadFromFile(work);
            if (!step.Tag.isEmpty())
                riff->ReplaceChunk("SML ", step.Tag);
            riff->SaveToFile(step.InPlace ? work : next);
            EXPECT_EQ(riff->Form(), TFourCC("RIFF"));
            if (!step.InPlace) {
                riff->Clear();
                ASSERT_TRUE(QFile::remove(work) && QFile::rename(next, work));
            }
        }
        EXPECT_EQ(testsupport::readFile(work).toHex(' '),
                  testsupport::readFile(Golden(c.Name, ".out.wav")).toHex(' '));
    }
}

} // namespace
