// Tokenising and word wrap with a measuring function of 10 pixels per character.
#include "gui/text/text_list.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Each character measures 10 pixels, so a wrap width of 100 holds nine characters with room to
// spare, while a tenth brings the line exactly to the width and forces a break.
constexpr int kCharWidth = 10;

// The width is the number of UTF-16 code units times 10, and the height is a fixed 12. A surrogate
// pair therefore measures as two characters.
plexa::size MeasureTenPerChar(const std::u16string& text)
{
    return {static_cast<int>(text.size()) * kCharWidth, 12};
}

// Tokenize, SetWrapWidth and Wrap are called in the order a text box uses them, and the lines are
// read only after Wrap.
std::vector<std::u16string> Wrapped(const std::u16string& text, int width)
{
    TextList list;
    list.Tokenize(text);
    list.SetWrapWidth(width);
    list.Wrap(MeasureTenPerChar);
    return list.Lines();
}

TEST(TextListTest, EveryWhitespaceCharacterIsATokenAndWordsAreMaximalRuns)
{
    struct Case {
        std::u16string text;
        std::vector<TokenKind> kinds;
        std::vector<std::u16string> texts;
    };
    using K = TokenKind;
    // A tab token carries four spaces as its text, and CR and LF tokens carry empty text. A
    // no-break space or form feed stays inside the word.
    const Case cases[] = {
        {u"", {}, {}},
        {u"ab  cd", {K::Word, K::Space, K::Space, K::Word}, {u"ab", u" ", u" ", u"cd"}},
        {u"   ", {K::Space, K::Space, K::Space}, {u" ", u" ", u" "}},
        {u"a\tb\r\nc", {K::Word, K::Tab, K::Word, K::CarriageReturn, K::LineFeed, K::Word},
         {u"a", u"    ", u"b", u"", u"", u"c"}},
        // No other character counts as whitespace.
        {u"a\u00A0b\fc", {K::Word}, {u"a\u00A0b\fc"}},
    };
    for (const Case& c : cases) {
        TextList list;
        list.Tokenize(c.text);
        std::vector<TokenKind> kinds;
        std::vector<std::u16string> texts;
        for (const auto& token : list.Tokens()) {
            kinds.push_back(token->kind);
            texts.push_back(token->text);
        }
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(texts, c.texts);
        // Tokenize alone makes no lines; lines only appear after Wrap.
        EXPECT_EQ(list.LineCount(), 0u);
    }
}

TEST(TextListTest, WrapBreaksBeforeTheTokenThatReachesTheWidth)
{
    struct Case {
        const char* what;
        std::u16string text;
        int width;
        std::vector<std::u16string> lines;
    };
    // Trace for the third case: "aaaaaaaaa" is 90 pixels, and the space would bring the line to
    // 100, which reaches the width. The break therefore comes before the space, and the space is
    // dropped instead of starting the next line.
    const Case cases[] = {
        {"fits below the width, trailing space kept", u"aaaa bbbb", 100, {u"aaaa bbbb"}},
        {"exactly the width breaks", u"aaaa bbbbb", 100, {u"aaaa ", u"bbbbb"}},
        {"a space that does not fit is dropped", u"aaaaaaaaa bb", 100, {u"aaaaaaaaa", u"bb"}},
        {"a space starting a line is dropped", u"ab\r  cd", 100, {u"ab", u"cd"}},
        {"a tab starting a line stays", u"ab\r\tcd", 100, {u"ab", u"    cd"}},
        {"a word wider than the box stands alone", u"xxxxxxxxxxxx", 100, {u"xxxxxxxxxxxx"}},
        {"a wide word after a line, then another line", u"a xxxxxxxxxxxx b", 100, {u"a ", u"xxxxxxxxxxxx", u"b"}},
        {"CR breaks, LF is ignored", u"ab\ncd\r\nef", 100, {u"abcd", u"ef"}},
        {"LF then CR breaks once", u"ab\n\rcd", 100, {u"ab", u"cd"}},
        {"two CRs give an empty line", u"ab\r\rcd", 100, {u"ab", u"", u"cd"}},
        {"LF CR LF CR leaves one empty line", u"ab\n\r\n\rcd", 100, {u"ab", u"", u"cd"}},
        {"a closing CR adds no line", u"ab\r", 100, {u"ab"}},
        {"a text of spaces has no lines", u"   ", 100, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Wrapped(c.text, c.width), c.lines) << c.what;
}

TEST(TextListTest, EmptyMeasuringFunctionIsAnError)
{
    TextList list;
    list.Tokenize(u"word");
    list.SetWrapWidth(100);
    // An empty measuring function makes Wrap throw ttl::function_error.
    EXPECT_THROW(list.Wrap(nullptr), ttl::function_error);
}

TEST(TextListTest, TopLineStaysWithinTheLinesAndARefillStartsAtTheTop)
{
    TextList list;
    // With no lines, SetTop(0) is accepted because it matches the current top.
    list.SetTop(0); // the current top is no change, even with no lines
    list.Tokenize(u"a\rb\rc");
    list.SetWrapWidth(100);
    list.Wrap(MeasureTenPerChar);
    list.SetTop(2);
    EXPECT_EQ(list.Top(), 2u);
    // The top must stay below LineCount: three lines allow tops 0 to 2. Asking for 3 throws and
    // leaves the top unchanged.
    EXPECT_THROW(list.SetTop(3), std::range_error);
    EXPECT_EQ(list.Top(), 2u);
    // Tokenizing a new text resets the top to 0 even before any Wrap.
    list.Tokenize(u"a");
    EXPECT_EQ(list.Top(), 0u);
}

} // namespace
