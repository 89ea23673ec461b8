// Parsing XML text safely.
#include "graphics/xml_text.h"

#include "base/utf.h"

#include <cstring>

namespace {

// TinyXML parses and frees elements recursively; a hostile file nested deeper would exhaust the stack.
// Every real document (skins, pictures, UI description, language files) stays far below this.
constexpr int kMaxElementDepth = 256;

// Skips past the terminator; false when it is missing.
bool SkipPast(const std::string& text, std::size_t& i, const char* terminator)
{
    const std::size_t end = text.find(terminator, i);
    if (end == std::string::npos) return false;
    i = end + std::strlen(terminator);
    return true;
}

} // namespace

// An upper bound of the element depth: counts start tags against end tags, skipping comments, CDATA,
// declarations and quoted attribute values.
bool IsNestingShallow(const std::string& text)
{
    int depth = 0;
    std::size_t i = 0;
    while ((i = text.find('<', i)) != std::string::npos) {
        if (text.compare(i, 4, "<!--") == 0) {
            if (!SkipPast(text, i, "-->")) return true;
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            if (!SkipPast(text, i, "]]>")) return true;
        } else if (text.compare(i, 2, "<?") == 0 || text.compare(i, 2, "<!") == 0) {
            if (!SkipPast(text, i, ">")) return true;
        } else if (text.compare(i, 2, "</") == 0) {
            if (depth > 0) --depth;
            ++i;
        } else {
            char quote = 0;
            std::size_t j = i + 1;
            for (; j < text.size(); ++j) {
                const char c = text[j];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            if (j >= text.size() || text[j - 1] != '/') {
                if (++depth > kMaxElementDepth) return false;
            }
            i = j;
        }
    }
    return true;
}

bool ParseXmlText(TiXmlDocument& document, const std::string& text)
{
    document.Clear();
    if (!IsWellFormedUtf8(text) || !IsNestingShallow(text)) return false;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error()) {
        document.Clear();
        return false;
    }
    return true;
}
