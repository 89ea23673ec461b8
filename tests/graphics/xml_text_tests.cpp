// Parsing XML text: refusing what TinyXML cannot read safely.
#include "graphics/xml_text.h"

#include <gtest/gtest.h>

namespace {

std::string Repeat(const std::string& piece, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

TEST(XmlText, RefusesNestingTooDeepForTheRecursiveParser)
{
    const struct {
        std::string text;
        bool parses;
    } cases[] = {
        {Repeat("<a>", 256) + Repeat("</a>", 256), true},
        {Repeat("<a>", 257) + Repeat("</a>", 257), false},
        {Repeat("<a>", 200000), false},
        // Siblings, empty elements, comments and quoted '>' do not count as depth.
        {"<r>" + Repeat("<a x='>'/><b></b><!-- <c> -->", 1000) + "</r>", true},
        {"<r><![CDATA[" + Repeat("<a>", 1000) + "]]></r>", true},
        {"<r><a>\xff</a></r>", false},
    };
    for (const auto& c : cases) {
        TiXmlDocument document;
        EXPECT_EQ(ParseXmlText(document, c.text), c.parses) << c.text.substr(0, 60);
        EXPECT_EQ(document.RootElement() != nullptr, c.parses);
    }
}

} // namespace
