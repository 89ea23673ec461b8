// Lenient reading and compact writing of the stored XML files.
#include "app/profile/stored_xml.h"

#include "base/utf.h"
#include "graphics/xml_text.h"

#include <sstream>
#include <stdexcept>

namespace {

constexpr char16_t kReplacementCharacter = 0xFFFD;
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

} // namespace

bool ParseStoredXmlKeepingPart(TiXmlDocument& document, const std::string& bytes)
{
    document.Clear();
    if (!IsNestingShallow(bytes)) return false;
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
    std::istringstream in(*text);
    int number = 0;
    if (!(in >> number)) return false;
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
    std::u16string repaired(text);
    for (std::size_t i = 0; i < repaired.size(); ++i) {
        if (IsHighSurrogate(repaired[i]) && i + 1 < repaired.size() && IsLowSurrogate(repaired[i + 1])) {
            ++i;
        } else if (IsHighSurrogate(repaired[i]) || IsLowSurrogate(repaired[i])) {
            repaired[i] = kReplacementCharacter;
        }
    }
    return wide_to_utf8(repaired);
}
