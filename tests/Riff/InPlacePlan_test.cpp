// How a save onto the loaded file is planned: which chunks stay, where the new tail
// goes, and when the whole file is written anew instead.
#include "Riff/InPlacePlan.h"

#include <gtest/gtest.h>

namespace
{

using TWay = TInPlacePlan::TWay;

// A chunk of the file at offset with size bytes, unchanged.
TPlanChunk InFile(const char (&id)[5], qint64 offset, qint64 size, bool pad = true)
{
    return {TFourCC(id), offset, size, pad && (size & 1), size, true};
}
// A chunk the save adds (or whose bytes changed).
TPlanChunk Added(const char (&id)[5], qint64 length)
{
    return {TFourCC(id), -1, 0, false, length, false};
}

// fmt at 12 (16 bytes), data at 36 (audio bytes).
constexpr qint64 Audio = 100000;
constexpr qint64 AudioEnd = 44 + Audio;

struct TCase {
    const char *name;
    std::vector<TPlanChunk> chunks;
    TPlanFile file;
    TWay way;
    size_t kept;
    std::vector<size_t> tail;
    qint64 from;
    qint64 end;
};

void PrintTo(const TCase &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<TCase> Cases()
{
    const TPlanChunk fmt = InFile("fmt ", 12, 16);
    const TPlanChunk data = InFile("data", 36, Audio);
    const TPlanFile plain{{12, 36}, AudioEnd, AudioEnd, false};
    const TPlanFile tagged{{12, 36, AudioEnd}, AudioEnd + 8 + 301, AudioEnd + 8 + 302, false};
    return {
        // The new tag goes after the audio; the odd last chunk ends the file unpadded.
        {"first_tag",
         {fmt, data, Added("SML ", 301)},
         plain,
         TWay::Append,
         2,
         {2},
         AudioEnd,
         AudioEnd + 8 + 301},
        // The old tag is retired; the new one is appended after it.
        {"replace_tag",
         {fmt, data, Added("SML ", 500)},
         tagged,
         TWay::Append,
         2,
         {2},
         AudioEnd + 8 + 302,
         AudioEnd + 8 + 302 + 8 + 500},
        // Filler left by an earlier save takes a tag that fits.
        {"into_filler",
         {fmt, data, InFile("JUNK", AudioEnd, 400), Added("SML ", 200)},
         {{12, 36, AudioEnd, AudioEnd + 408},
          AudioEnd + 408 + 8 + 300,
          AudioEnd + 408 + 308,
          false},
         TWay::IntoFiller,
         2,
         {3},
         AudioEnd,
         AudioEnd + 8 + 200},
        // Filler a stopped save left at the end is not copied into the new tail: the tail
        // is written where it stands.
        {"stale_filler_reused",
         {fmt, data, InFile("JUNK", AudioEnd + 310, 40), Added("SML ", 500)},
         {{12, 36, AudioEnd, AudioEnd + 310}, AudioEnd + 358, AudioEnd + 358, false},
         TWay::Append,
         2,
         {3},
         AudioEnd + 310,
         AudioEnd + 310 + 8 + 500},
        // Zero bytes after the last chunk are where the new tail goes.
        {"zero_tail_reclaimed",
         {fmt, data, Added("SML ", 300)},
         {{12, 36}, AudioEnd + 4096, AudioEnd, false},
         TWay::Append,
         2,
         {2},
         AudioEnd,
         AudioEnd + 308},
        // A tag larger than the audio in front: writing the file anew costs less...
        {"rewrite_is_cheaper",
         {fmt, InFile("data", 36, 100), Added("SML ", 5000)},
         {{12, 36}, 144, 144, false},
         TWay::Rewrite,
         2,
         {2},
         0,
         0},
        // ...unless the file has other names, which a new file would leave behind.
        {"hard_linked_kept_in_place",
         {fmt, InFile("data", 36, 100), Added("SML ", 5000)},
         {{12, 36}, 144, 144, true},
         TWay::Append,
         2,
         {2},
         144,
         144 + 5008},
        // An old tail with an unpadded odd chunk inside cannot be one filler.
        {"odd_old_tail_rewritten",
         {fmt, data, InFile("LIST", AudioEnd, 3, false), Added("SML ", 100)},
         {{12, 36, AudioEnd, AudioEnd + 11}, AudioEnd + 11 + 8 + 4, AudioEnd + 23, false},
         TWay::Rewrite,
         2,
         {2, 3},
         0,
         0},
        // Old and new tail side by side would pass the 32-bit sizes.
        {"past_four_gib_rewritten",
         {fmt, InFile("data", 36, 0xFFFFFFFFLL - 3000), Added("SML ", 3000)},
         {{12, 36, 36 + 8 + 0xFFFFFFFFLL - 2999}, 0xFFFFFFFFLL + 3000, 0xFFFFFFFFLL + 3001, false},
         TWay::Rewrite,
         2,
         {2},
         0,
         0},
        // The tag removed: the file is cut after the audio.
        {"remove_tag", {fmt, data}, tagged, TWay::CutOnly, 2, {}, AudioEnd, AudioEnd},
        // RF64: "ds64" (36 bytes in front) and the audio stay; the tag is appended.
        {"rf64_tag_appended",
         {InFile("ds64", 12, 28), InFile("fmt ", 48, 16), InFile("data", 72, Audio),
          Added("SML ", 301)},
         {{12, 48, 72}, 80 + Audio, 80 + Audio, false, true, true, false, 2},
         TWay::Append,
         3,
         {3},
         80 + Audio,
         80 + Audio + 8 + 301},
        // A "ds64" that must be added in front, or whose table changes: written anew.
        {"rf64_without_ds64_in_place_rewritten",
         {InFile("fmt ", 12, 16), InFile("data", 36, Audio), Added("SML ", 301)},
         {{12, 36}, AudioEnd, AudioEnd, false, true, false, false, 1},
         TWay::Rewrite,
         0,
         {},
         0,
         0},
        // The audio whose size "ds64" holds changed: it would move into the tail.
        {"rf64_audio_changed_rewritten",
         {InFile("ds64", 12, 28), InFile("fmt ", 48, 16), Added("data", Audio), Added("SML ", 3)},
         {{12, 48, 72}, 80 + Audio, 80 + Audio, true, true, true, false, 2},
         TWay::Rewrite,
         0,
         {},
         0,
         0},
        // A RIFF file pushed past 4 GiB turns RF64 over its "JUNK" placeholder, appending.
        {"promoted_over_placeholder",
         {InFile("JUNK", 12, 28), InFile("fmt ", 48, 16), InFile("data", 72, Audio),
          Added("SML ", 301)},
         {{12, 48, 72}, 80 + Audio, 80 + Audio, false, true, true, true, 2},
         TWay::Append,
         3,
         {3},
         80 + Audio,
         80 + Audio + 8 + 301},
        // ...but never on the way into filler: each step must leave a file that loads.
        {"promotion_into_filler_rewritten",
         {InFile("JUNK", 12, 28), InFile("fmt ", 48, 16), InFile("data", 72, Audio),
          InFile("JUNK", 80 + Audio, 400), Added("SML ", 200)},
         {{12, 48, 72, 80 + Audio}, 80 + Audio + 408, 80 + Audio + 408, false, true, true, true, 2},
         TWay::Rewrite,
         0,
         {},
         0,
         0},
    };
}

class PlanTable : public testing::TestWithParam<TCase>
{
};

TEST_P(PlanTable, ChoosesTheWayAndTheOffsets)
{
    const TCase &c = GetParam();
    const TInPlacePlan plan = PlanInPlaceSave(c.chunks, c.file);
    ASSERT_EQ(int(plan.Way), int(c.way));
    if (c.way == TWay::Rewrite)
        return;
    EXPECT_EQ(plan.Kept, c.kept);
    EXPECT_EQ(plan.Tail, c.tail);
    EXPECT_EQ(plan.From, c.from);
    EXPECT_EQ(plan.End, c.end);
    EXPECT_EQ(plan.Promote, c.file.Promote);
    if (plan.Way == TWay::Append) {
        // The file grows by whole 8-byte units that hold the tail and, after it, either
        // nothing or a filler of at least its own header.
        EXPECT_TRUE(plan.Region % 8 == 0 || plan.Region == plan.Reuse);
        EXPECT_GE(plan.Region, plan.Reuse);
        EXPECT_TRUE(plan.Region == plan.TailBytes || plan.Region - plan.TailBytes >= 8);
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, PlanTable, testing::ValuesIn(Cases()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
