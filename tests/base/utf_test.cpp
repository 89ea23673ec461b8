// UTF-8/UTF-16 vectors, strict refusals and the narrow conversion.
#include "base/utf.h"

#include <gtest/gtest.h>

// The cases cover the one-, two-, three- and four-byte UTF-8 forms. The pair D83D DE00 is U+1F600,
// which takes four bytes. The last case has a NUL inside the wide text, and its UTF-8 side ends at
// that NUL.
TEST(Utf, WideToUtf8Vectors)
{
    struct Case {
        std::u16string wide;
        std::string utf8;
    } cases[] = {
        {u"abc", "abc"},
        {u"\u00e9", "\xC3\xA9"},
        {u"\u20ac", "\xE2\x82\xAC"},
        {std::u16string{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {std::u16string{u'a', 0, u'b'}, "a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wide_to_utf8(c.wide), c.utf8);
        // find returns npos when there is no NUL, so substr keeps the whole text; for {a, 0, b} it
        // keeps only "a", matching the UTF-8 side.
        EXPECT_EQ(utf8_to_wide(c.utf8), c.wide.substr(0, c.wide.find(u'\0')));
    }
}

TEST(Utf, IllFormedInputThrows)
{
    const std::string badUtf8[] = {
        "\xC3\x28",         // bad continuation
        "\xC0\xAF",         // overlong
        "\xE0\x80\xAF",     // overlong three-byte
        "\xED\xA0\x80",     // encoded surrogate
        "\xF0\x9F\x98",     // truncated
        "\xF5\x80\x80\x80", // beyond U+10FFFF
        "\x80",             // lone continuation
    };
    for (const auto& s : badUtf8) {
        // The try/catch is used instead of EXPECT_THROW so the exact message text can be checked
        // as well.
        try {
            (void)utf8_to_wide(s);
            ADD_FAILURE() << "accepted " << testing::PrintToString(s);
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "UTF convertion failed.");
        }
    }
    // These are a high surrogate at the end, a low surrogate with no high one before it, and a
    // high surrogate followed by a plain unit.
    const std::u16string badWide[] = {{0xD800}, {0xDC00, u'a'}, {0xD800, u'a'}};
    for (const auto& w : badWide) EXPECT_THROW((void)wide_to_utf8(w), std::invalid_argument);
}

TEST(Utf, LoneSurrogatesAreReplacedAndPairsKept)
{
    const std::u16string smile = u"\U0001F600";
    struct Case {
        std::u16string text;
        std::u16string expected;
    } cases[] = {
        {u"", u""},
        {u"a" + smile, u"a" + smile},
        {u"a\xD800", u"a\xFFFD"},
        {u"\xD800" u"a", u"\xFFFD" u"a"},
        {u"\xDC00\xD800", u"\xFFFD\xFFFD"},
        {u"\xD800" + smile, u"\xFFFD" + smile},
        {smile + u"\xDC00", smile + u"\xFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithLoneSurrogatesReplaced(c.text), c.expected);
        // After replacement every case must convert without throwing.
        EXPECT_NO_THROW((void)wide_to_utf8(WithLoneSurrogatesReplaced(c.text)));
    }
}

TEST(Utf, NarrowKeepsTheLowByte)
{
    // Each unit keeps only its low byte: U+00E9 gives E9, and U+0141 gives 41, which is 'A'.
    EXPECT_EQ(NarrowString(u"A\u00e9\u0141"), std::string("A\xE9\x41"));
}

TEST(Utf, DecimalTextWritesTheSignAndTheExtremes)
{
    EXPECT_EQ(DecimalText(0), u"0");
    EXPECT_EQ(DecimalText(-42), u"-42");
    EXPECT_EQ(DecimalText(2147483647), u"2147483647");
    // The value is written as a subtraction because 2147483648 does not fit in int.
    EXPECT_EQ(DecimalText(-2147483647 - 1), u"-2147483648");
}

TEST(Utf, WellFormedCheckAllowsNulButNotBrokenSequences)
{
    struct Case {
        std::string bytes;
        bool ok;
    } cases[] = {
        {"", true},
        {"plain", true},
        {std::string("a\0\xC3\xA9", 4), true},
        {std::string("\xC3\0b", 3), false},
        {"heig\xB8\xEB\x04", false},
        {"end\xEB", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsWellFormedUtf8(c.bytes), c.ok) << testing::PrintToString(c.bytes);
}

TEST(Utf, CuttingAndErasingKeepSurrogatePairsWhole)
{
    const std::u16string smile = u"\U0001F600";
    struct Cut {
        std::u16string text;
        std::size_t units;
        std::u16string expected;
    } cuts[] = {
        {u"abc", 5, u"abc"},
        {u"abc", 2, u"ab"},
        {u"a" + smile + u"b", 2, u"a"},
        {u"a" + smile + u"b", 3, u"a" + smile},
        {u"a\xDC00\xD800", 2, u"a\xDC00"}, // lone surrogates are cut like any unit
    };
    for (const Cut& c : cuts) EXPECT_EQ(CutAtCharacter(c.text, c.units), c.expected);

    struct Erase {
        std::u16string text;
        std::u16string expected;
    } erases[] = {
        {u"", u""},
        {u"ab", u"a"},
        {u"a" + smile, u"a"},
        {u"a\xDE00", u"a"},
        {u"a\xD83D", u"a"},
    };
    // Each case is taken by value so its text can be changed. A whole pair is removed as one
    // character, and a lone surrogate of either kind is removed alone.
    for (Erase e : erases) {
        EraseLastCharacter(e.text);
        EXPECT_EQ(e.text, e.expected);
    }
}
