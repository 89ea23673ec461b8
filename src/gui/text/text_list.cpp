// Tokenising and word wrap.
#include "gui/text/text_list.h"

#include "gui/models/list_models.h"

#include <stdexcept>

namespace {

// The text a tab stands for.
constexpr char16_t kTabText[] = u"    ";

// Only spaces and tabs get text here; line breaks and words made with this constructor get empty
// text.
std::u16string WhitespaceText(TokenKind kind)
{
    switch (kind) {
    case TokenKind::Space: return u" ";
    case TokenKind::Tab: return kTabText;
    default: return {};
    }
}

} // namespace

Token::Token(TokenKind kind) : kind(kind), text(WhitespaceText(kind)) {}

TokenKind Token::KindOf(char16_t c)
{
    switch (c) {
    case u' ': return TokenKind::Space;
    case u'\t': return TokenKind::Tab;
    case u'\r': return TokenKind::CarriageReturn;
    case u'\n': return TokenKind::LineFeed;
    default: return TokenKind::Word;
    }
}

// Each whitespace character becomes a token of its own, and each run of other characters becomes
// one word. Example: "ab  c\r\n" gives Word "ab", Space, Space, Word "c", CarriageReturn,
// LineFeed. An empty text gives no tokens.
void TextList::Tokenize(const std::u16string& text)
{
    m_tokens.clear();
    m_lines.clear();
    m_top = 0;
    std::size_t start = 0;
    for (std::size_t p = 0; p < text.size(); ++p) {
        const TokenKind kind = Token::KindOf(text[p]);
        if (kind == TokenKind::Word) continue;
        // Closes the word running up to this whitespace, if there is one.
        if (p > start) m_tokens.push_back(std::make_shared<Token>(TokenKind::Word, text.substr(start, p - start)));
        m_tokens.push_back(std::make_shared<Token>(kind));
        start = p + 1;
    }
    // A text that ends in a word leaves it unflushed by the loop.
    if (start < text.size()) m_tokens.push_back(std::make_shared<Token>(TokenKind::Word, text.substr(start)));
}

void TextList::Wrap(MeasureFunction measure)
{
    if (!measure) throw ttl::function_error();
    m_lines.clear();
    std::u16string line;
    unsigned sum = 0;
    const auto width = static_cast<unsigned>(m_wrapWidth);
    for (const auto& token : m_tokens) {
        // A carriage return always ends the line, even an empty one, so consecutive breaks give
        // blank lines.
        if (token->kind == TokenKind::CarriageReturn) {
            m_lines.push_back(std::move(line));
            line.clear();
            sum = 0;
            continue;
        }
        // Line feeds are ignored (texts use CR LF) and a space never starts a line.
        if (token->kind == TokenKind::LineFeed || (token->kind == TokenKind::Space && sum == 0)) continue;
        const auto w = static_cast<unsigned>(measure(token->text).width);
        sum += w;
        // A token joins the line only while the running sum stays strictly below the width.
        // Example at width 100: "hello" (40), then a space (45), then "world" (60, sum 105). The
        // line "hello " is pushed and "world" starts the next line with a sum of 60.
        if (sum < width) {
            line += token->text;
        } else if (!line.empty()) {
            m_lines.push_back(std::move(line));
            line.clear();
            sum = 0;
            // A space that ends a line is not carried over.
            if (token->kind != TokenKind::Space) {
                line = token->text;
                sum = w;
            }
        } else {
            // Too wide for any line: it stands alone.
            m_lines.push_back(token->kind == TokenKind::Space ? std::u16string() : token->text);
            sum = 0;
        }
    }
    if (!line.empty()) m_lines.push_back(std::move(line));
    // Empties this copy of the measuring function, and with it whatever it captured, before
    // returning.
    measure.clear();
}

void TextList::SetTop(unsigned i)
{
    // Checked before the bound, so setting 0 on a list with no lines does not throw.
    if (i == m_top) return;
    if (i >= m_lines.size()) throw std::range_error(list_errors::kIndexOutOfRange);
    m_top = i;
}
