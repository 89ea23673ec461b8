// Parses XML text with TinyXML, refusing text that is not well-formed UTF-8: TinyXML skips
// multi-byte sequences by their lead byte and can read past the end of a truncated one.
#pragma once

#include <tinyxml.h>

#include <string>

// True when the text's elements nest shallowly enough for TinyXML's recursive parser and destructor.
bool IsNestingShallow(const std::string& text);

// False, leaving the document empty, for text that is not UTF-8, not well-formed XML, or nested too deep
// for the recursive parser.
bool ParseXmlText(TiXmlDocument& document, const std::string& text);
