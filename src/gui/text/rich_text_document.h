// A help document: a small XML file of paragraphs, pictures and line breaks, laid out as a column of
// wrapped text lines, empty lines and pictures, and shown from a first visible line down.
#pragma once

#include "graphics/surface.h"
#include "gui/models/model.h"
#include "gui/text/text_list.h"

#include <tinyxml.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rich_text_errors {
// Thrown as a plain C string by Build for any element but "p", "img" and "br".
inline constexpr const char* kUnknownTag = "unknown tag element!";
inline constexpr const char* kPictureOutsideResources = "help picture outside the resources folder";
} // namespace rich_text_errors

enum class RichTextItemKind { TextLine, Break, Picture };

struct RichTextItem {
    RichTextItemKind kind = RichTextItemKind::Break;
    // A text line's text, or a picture's alt text.
    std::u16string text;
    std::shared_ptr<Image> picture;
    // Pixels from the document's top to the item's lower edge.
    int bottom = 0;

    // One line for a text line or a break, the picture's height for a picture.
    int Height(int lineHeight) const;
};

class RichTextDocument : public TiXmlDocument {
public:
    // Empties the items and parses "resources/" + name with white-space condensing off. False when the
    // file does not parse (the items are built from whatever the reader holds); a missing file
    // throws "Missing resourrce!".
    bool TryLoad(std::u16string_view fileName);
    // The same for the document's text itself.
    bool TryParse(const std::string& text);

    // Replaces the items with those of the root's element children, paragraphs wrapped to the width by
    // the measuring function. Throws rich_text_errors::kUnknownTag for an unknown element,
    // "Missing resourrce!" for a missing picture and std::runtime_error for a picture whose "src" leaves
    // the resources folder; a picture that is not a BMP adds nothing.
    void Build(int wrapWidth, const TextList::MeasureFunction& measure);

    // Sets the line height and lays the items out from the top.
    void SetLineHeight(int h);
    // No change when n is the first line; otherwise throws std::range_error "Index out of range."
    // unless n is below LineCount().
    void SetFirstLine(unsigned n);

    const std::vector<RichTextItem>& Items() const { return m_items; }
    int TotalHeight() const { return m_totalHeight; }
    int LineHeight() const { return m_lineHeight; }
    unsigned FirstLine() const { return m_firstLine; }
    // The lines a scroll position can start at: total height / line height + 1.
    int LineCount() const { return m_totalHeight / m_lineHeight + 1; }

private:
    void AddParagraph(const TiXmlElement& p, int wrapWidth, const TextList::MeasureFunction& measure);
    void AddPicture(const TiXmlElement& img);

    std::vector<RichTextItem> m_items;
    int m_totalHeight = 0;
    int m_lineHeight = 1;
    unsigned m_firstLine = 0;
};

// True when a picture's "src" names a file inside the resources folder: relative, without "..".
bool IsResourceRelativePath(std::string_view src);

class RichTextModel : public Model {
public:
    RichTextDocument& Document() { return m_document; }
    const RichTextDocument& Document() const { return m_document; }

private:
    RichTextDocument m_document;
};
