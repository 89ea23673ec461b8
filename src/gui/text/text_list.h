// Multi-line text: a wide text split into words and single whitespace characters, wrapped into
// lines no wider than a pixel width by a caller's measuring function, shown from a top line down.
#pragma once

#include "base/function.h"
#include "gui/models/model.h"
#include "plexa/event.h"

#include <memory>
#include <string>
#include <vector>

enum class TokenKind : int { Word = 0, Space = 1, Tab = 2, CarriageReturn = 3, LineFeed = 4 };

struct Token {
    // A whitespace token with its fixed text (a tab stands for four spaces).
    explicit Token(TokenKind kind);
    Token(TokenKind kind, std::u16string text) : kind(kind), text(std::move(text)) {}

    // Only these four characters are whitespace; everything else belongs to a word.
    static TokenKind KindOf(char16_t c);

    TokenKind kind;
    std::u16string text;
};

class TextList {
public:
    // Fills the size of one piece of text; only the width is read.
    using MeasureFunction = ttl::func::function<plexa::size(const std::u16string&)>;

    // Replaces the tokens with those of the text and drops the lines. The top line goes back to 0,
    // so a refilled list never starts past its new end.
    void Tokenize(const std::u16string& text);
    // Rebuilds the lines from the tokens; an empty function throws "ttl::func::function error".
    void Wrap(MeasureFunction measure);

    // Line i; i must be below LineCount().
    std::u16string LineText(std::size_t i) const { return m_lines.at(i); }
    std::size_t LineCount() const { return m_lines.size(); }
    const std::vector<std::u16string>& Lines() const { return m_lines; }
    const std::vector<std::shared_ptr<Token>>& Tokens() const { return m_tokens; }

    unsigned Top() const { return m_top; }
    // No change when i is the top line; otherwise throws std::range_error "Index out of range."
    // unless i is below the line count.
    void SetTop(unsigned i);

    int WrapWidth() const { return m_wrapWidth; }
    void SetWrapWidth(int width) { m_wrapWidth = width; }

private:
    std::vector<std::u16string> m_lines;
    // Compared unsigned, as the lines' widths are summed.
    int m_wrapWidth = 0;
    std::vector<std::shared_ptr<Token>> m_tokens;
    unsigned m_top = 0;
};

// A text box's model: the text and the list it was tokenised into.
class TextListModel : public Model {
public:
    TextList& List() { return m_list; }
    const TextList& List() const { return m_list; }
    const std::u16string& Text() const { return m_text; }
    // Stores the text and tokenises it; the lines follow at the next wrap.
    void SetText(std::u16string text)
    {
        m_text = std::move(text);
        m_list.Tokenize(m_text);
    }

private:
    TextList m_list;
    std::u16string m_text;
};
