// Reading a help document, building its items and laying them out.
#include "gui/text/rich_text_document.h"

#include "base/files.h"
#include "base/utf.h"
#include "graphics/bmp_file.h"
#include "graphics/xml_text.h"
#include "gui/models/list_models.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

int RichTextItem::Height(int lineHeight) const
{
    // Only a picture item that has a picture takes the picture's height; every other item is one
    // line high.
    return kind == RichTextItemKind::Picture && picture ? picture->Height() : lineHeight;
}

bool RichTextDocument::TryLoad(std::u16string_view fileName)
{
    // The items are cleared first, so a failed open or parse leaves no items.
    m_items.clear();
    StreamHandle stream = OpenResource(fileName);
    if (stream->fail()) return false;
    std::ostringstream text;
    text << stream->rdbuf();
    return TryParse(text.str());
}

bool RichTextDocument::TryParse(const std::string& text)
{
    m_items.clear();
    // Whitespace is kept as written, so the spacing inside paragraphs survives parsing.
    TiXmlBase::SetCondenseWhiteSpace(false);
    return ParseXmlText(*this, text);
}

void RichTextDocument::Build(int wrapWidth, const TextList::MeasureFunction& measure)
{
    m_items.clear();
    const TiXmlElement* root = RootElement();
    // With no root the document stays empty; an unknown child tag throws.
    if (!root) return;
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string_view name = e->Value();
        if (name == "p") {
            AddParagraph(*e, wrapWidth, measure);
        } else if (name == "img") {
            AddPicture(*e);
        } else if (name == "br") {
            // A break is a default item, one line high.
            m_items.push_back(RichTextItem{});
        } else {
            throw rich_text_errors::kUnknownTag;
        }
    }
}

void RichTextDocument::AddParagraph(const TiXmlElement& p, int wrapWidth, const TextList::MeasureFunction& measure)
{
    const TiXmlNode* first = p.FirstChild();
    const TiXmlText* text = first ? first->ToText() : nullptr;
    // Only the paragraph's first child is used, and only when it is text.
    if (!text) return;
    TextList lines;
    lines.Tokenize(utf8_to_wide(text->Value()));
    lines.SetWrapWidth(wrapWidth);
    lines.Wrap(measure);
    for (std::size_t i = 0; i < lines.LineCount(); ++i) {
        // Each wrapped line becomes its own item; bottom stays 0 until SetLineHeight.
        m_items.push_back(RichTextItem{RichTextItemKind::TextLine, lines.LineText(i), nullptr, 0});
    }
}

void RichTextDocument::AddPicture(const TiXmlElement& img)
{
    const char* src = img.Attribute("src");
    // An image without src adds no item, and neither does a file that fails to load.
    if (!src) return;
    // A document may name only its own pictures, never a file elsewhere on the machine.
    if (!IsResourceRelativePath(src)) throw std::runtime_error(rich_text_errors::kPictureOutsideResources);
    std::shared_ptr<Surface> surface = LoadBmpFile(OpenResource(utf8_to_wide(src)));
    if (!surface) return;
    auto picture = std::make_shared<Image>(surface->Width(), surface->Height());
    picture->SetSource(std::move(surface));
    picture->Restore();
    const char* alt = img.Attribute("alt");
    m_items.push_back(RichTextItem{RichTextItemKind::Picture, alt ? utf8_to_wide(alt) : std::u16string(),
                                   std::move(picture), 0});
}

void RichTextDocument::SetLineHeight(int h)
{
    // A font that measures nothing would leave the line count dividing by zero.
    m_lineHeight = std::max(1, h);
    int sum = 0;
    for (RichTextItem& item : m_items) {
        sum += item.Height(m_lineHeight);
        // Bottoms accumulate: with a line height of 15 and items text, a 40-high picture, then
        // text, the bottoms are 15, 55 and 70, and the total is 70.
        item.bottom = sum;
    }
    m_totalHeight = sum;
}

void RichTextDocument::SetFirstLine(unsigned n)
{
    if (n == m_firstLine) return;
    // Repeating the current line returns early without this check; any other line must lie below
    // LineCount.
    if (n >= static_cast<unsigned>(LineCount())) throw std::range_error(list_errors::kIndexOutOfRange);
    m_firstLine = n;
}

bool IsResourceRelativePath(std::string_view src)
{
    // "img/a.bmp" passes, while "", "/a.bmp", "../a.bmp" and "C:a.bmp" fail.
    if (src.empty() || src.front() == '/' || src.front() == '\\') return false;
    std::size_t start = 0;
    // Running up to size() inclusive also checks the last segment; a trailing separator gives an
    // empty segment, which passes.
    while (start <= src.size()) {
        // find_first_of returns npos after the last separator, and clamping it to size() ends the
        // segment at the end of the string.
        const std::size_t end = std::min(src.find_first_of("/\\", start), src.size());
        const std::string_view part = src.substr(start, end - start);
        // "C:" would name another drive where backslash paths are read.
        if (part == ".." || part.find(':') != std::string_view::npos) return false;
        start = end + 1;
    }
    return true;
}
