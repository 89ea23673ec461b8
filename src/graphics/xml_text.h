// Parses XML text with TinyXML, refusing text that is not well-formed UTF-8: TinyXML skips
// multi-byte sequences by their lead byte and can read past the end of a truncated one.
#pragma once

#include <tinyxml.h>

#include <string>

// False, leaving the document empty, for text that is not UTF-8 or not well-formed XML.
bool ParseXmlText(TiXmlDocument& document, const std::string& text);
