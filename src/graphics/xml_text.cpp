// Parsing XML text safely.
#include "graphics/xml_text.h"

#include "base/utf.h"

bool ParseXmlText(TiXmlDocument& document, const std::string& text)
{
    document.Clear();
    if (!IsWellFormedUtf8(text)) return false;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error()) {
        document.Clear();
        return false;
    }
    return true;
}
