// The kind of a file told by its first bytes: every RIFF form a recording comes in is a
// WAV, whatever the name says.
#include "media/MediaKind.h"

#include <gtest/gtest.h>

namespace
{

TEST(MediaKind, TellsRecordingsAndPicturesByTheirFirstBytes)
{
    const struct {
        const char *name;
        QByteArray head;
        TMediaKind kind;
    } cases[] = {
        {"RIFF", QByteArray("RIFF\x24\0\0\0WAVE", 12), TMediaKind::Wav},
        {"RIFX", QByteArray("RIFX\0\0\0\x24WAVE", 12), TMediaKind::Wav},
        {"RF64", QByteArray("RF64\xff\xff\xff\xffWAVE", 12), TMediaKind::Wav},
        {"BW64", QByteArray("BW64\xff\xff\xff\xffWAVE", 12), TMediaKind::Wav},
        {"BW64 of another form type",
         QByteArray("BW64\xff\xff\xff\xff"
                    "AVI ",
                    12),
         TMediaKind::Unknown},
        {"lower-case id", QByteArray("bw64\xff\xff\xff\xffWAVE", 12), TMediaKind::Unknown},
        {"JPEG", QByteArray::fromHex("ffd8ffe0"), TMediaKind::Jpg},
        {"SML document", "<KOVA_Station/>", TMediaKind::Unknown},
        {"cut short", "BW64", TMediaKind::Unknown},
        {"empty", {}, TMediaKind::Unknown},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MediaKindOfBytes(c.head), c.kind) << c.name;
}

} // namespace
