// The XML files the program stores (player settings, high-score tables): TinyXML's compact output,
// and lenient reading in which one bad value spoils only itself.
#pragma once

#include <tinyxml.h>

#include <string>
#include <string_view>

// Parses stored bytes. Well-formed UTF-8 is read as UTF-8; other bytes are read byte by byte, since
// TinyXML's UTF-8 mode can run past a truncated sequence, and each text value is checked on its own.
// False, leaving the document empty, when the XML is not well-formed or holds too many elements to
// parse safely.
bool ParseStoredXml(TiXmlDocument& document, const std::string& bytes);
// ParseStoredXml for bytes that may have been cut short: when the XML breaks off, the elements read
// before the break stay in the document (TinyXML links each element before reading its content).
// False when the bytes did not read whole; the last element on each level may then be incomplete,
// which IsStoredWhole tells.
bool ParseStoredXmlKeepingPart(TiXmlDocument& document, const std::string& bytes);
// True when the element, as CompactXml writes it, stands in the bytes: it was read to its end.
bool IsStoredWhole(const TiXmlElement& element, const std::string& bytes);
// The document as TinyXML streams it: no declaration, no indentation, no line breaks.
std::string CompactXml(const TiXmlDocument& document);

// The attribute read as a signed decimal through a string stream; false (value untouched) when it is
// missing or does not read as a number.
bool ReadIntAttribute(const TiXmlElement& element, const char* name, int& value);
// The attribute converted from UTF-8; false (value untouched) when it is missing or not UTF-8.
bool ReadTextAttribute(const TiXmlElement& element, const char* name, std::u16string& value);
// UTF-8 for an attribute; an unpaired surrogate becomes U+FFFD so that writing never fails.
std::string XmlText(std::u16string_view text);
