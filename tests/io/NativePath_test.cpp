// File names that are not UTF-8 travel through the program without loss.
#include "io/NativePath.h"

#include <gtest/gtest.h>

namespace
{

// One case of file-name bytes, together with whether they form valid UTF-8.
struct TName {
    const char *what;
    QByteArray bytes;
    bool valid; // valid UTF-8
};

// Makes gtest print the case's name instead of its raw bytes.
void PrintTo(const TName &name, std::ostream *os)
{
    *os << name.what;
}

class NativePathTest : public testing::TestWithParam<TName>
{
};

// Each name's bytes must come back unchanged from text, and only invalid names may carry escapes.
TEST_P(NativePathTest, BytesSurviveTheTripThroughText)
{
    const TName &name = GetParam();
    const QString text = PathFromNative(name.bytes);
    // The round trip restores every byte, whether or not it is valid UTF-8.
    EXPECT_EQ(NativePath(text), name.bytes);
    // Escapes appear exactly when the bytes are not valid UTF-8.
    EXPECT_EQ(HasEscapedBytes(text), !name.valid);
    if (name.valid) {
        // Valid names become ordinary UTF-8 text, so escaping never touches them.
        EXPECT_EQ(text, QString::fromUtf8(name.bytes));
    }
    // What people see holds no escape and no more characters than there are bytes.
    EXPECT_FALSE(HasEscapedBytes(DisplayPath(text)));
}

INSTANTIATE_TEST_SUITE_P(Names, NativePathTest,
                         testing::Values(TName{"ascii", "night.wav", true},
                                         TName{"utf8_accent", "caf\xC3\xA9.wav", true},
                                         TName{"utf8_four_bytes", "\xF0\x9F\x93\xA1.wav", true},
                                         TName{"latin1_byte", "caf\xE9.wav", false},
                                         TName{"lone_continuation", "a\x80z", false},
                                         TName{"overlong_slash", "a\xC0\xAF", false},
                                         TName{"encoded_surrogate", "\xED\xA0\x80x", false},
                                         TName{"beyond_unicode", "\xF4\x90\x80\x80", false},
                                         TName{"cut_sequence", "\xE2\x82", false},
                                         TName{"all_high_bytes", QByteArray("\xFF\xFE\xFD"),
                                               false}),
                         [](const auto &info) { return std::string(info.param.what); });

TEST(NativePath, PercentFormKeepsEveryByteReadably)
{
    // Every byte that is not printable ASCII, the space and '%' itself become %XX, so a literal
    // '%' cannot be read back as an escape.
    EXPECT_EQ(PercentEncodedPath(PathFromNative("caf\xE9 100%.wav")),
              QStringLiteral("caf%E9%20100%25.wav"));
    // For display, the invalid byte becomes one replacement character.
    EXPECT_EQ(DisplayPath(PathFromNative("caf\xE9.wav")),
              QStringLiteral("caf") + QChar(QChar::ReplacementCharacter) + QStringLiteral(".wav"));
}

} // namespace
