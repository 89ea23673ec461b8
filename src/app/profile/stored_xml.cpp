// Lenient reading and compact writing of the stored XML files.
#include "app/profile/stored_xml.h"

#include "base/utf.h"
#include "graphics/xml_text.h"

#include <charconv>
#include <sstream>
#include <stdexcept>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// std::isspace in the classic locale.
bool IsStreamSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

bool ParseStoredXmlKeepingPart(TiXmlDocument& document, const std::string& bytes)
{
    document.Clear();
    if (!IsNestingShallow(bytes)) return false;
    // No row and column tracking: nothing reads them, and it costs a long on-line table dearly.
    document.SetTabSize(0);
    TiXmlEncoding encoding = IsWellFormedUtf8(bytes) ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_LEGACY;
    document.Parse(bytes.c_str(), nullptr, encoding);
    return !document.Error();
}

bool ParseStoredXml(TiXmlDocument& document, const std::string& bytes)
{
    if (ParseStoredXmlKeepingPart(document, bytes)) return true;
    document.Clear();
    return false;
}

bool IsStoredWhole(const TiXmlElement& element, const std::string& bytes)
{
    std::ostringstream out;
    out << element;
    return bytes.find(std::move(out).str()) != std::string::npos;
}

std::string CompactXml(const TiXmlDocument& document)
{
    std::ostringstream out;
    out << document;
    return std::move(out).str();
}

bool ReadIntAttribute(const TiXmlElement& element, const char* name, int& value)
{
    const std::string* text = element.Attribute(std::string(name));
    if (!text) return false;
    // As a stream's `>> int` reads it in the classic locale (leading white space, one optional sign,
    // digits up to the first other character, nothing out of range), without a stream per number.
    const char* at = text->data();
    const char* const end = at + text->size();
    while (at != end && IsStreamSpace(*at)) ++at;
    const char* const digits = at != end && (*at == '+' || *at == '-') ? at + 1 : at;
    if (digits == end || !IsDigit(*digits)) return false;
    // from_chars takes a minus sign but no plus.
    if (*at == '+') ++at;
    int number = 0;
    if (std::from_chars(at, end, number).ec != std::errc()) return false;
    value = number;
    return true;
}

bool ReadTextAttribute(const TiXmlElement& element, const char* name, std::u16string& value)
{
    const std::string* text = element.Attribute(std::string(name));
    if (!text) return false;
    try {
        value = utf8_to_wide(*text);
    } catch (const std::invalid_argument&) {
        return false;
    }
    return true;
}

std::string XmlText(std::u16string_view text)
{
    return wide_to_utf8(WithLoneSurrogatesReplaced(text));
}
