// The help as a language ships it: the language file's texts by id, and a help document's passages in
// order, each paragraph marked with the picture it follows (the towers topic pictures the tower kinds in
// kind order, the games topic the game kinds).
#pragma once

#include "graphics/xml_text.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_support {

// The help menu's topics, in the order of the texts that name their documents
// (help_topic_item::kFirstTopicTextId + topic).
inline constexpr int kPlayTopic = 0;
inline constexpr int kTowersTopic = 1;
inline constexpr int kGamesTopic = 2;

// The tables of a language file: its texts and its layout items' captions.
inline constexpr const char* kTextTable = "Strings";
inline constexpr const char* kCaptionTable = "widget_strings";

// A language file's texts (or another of its tables) by id; throws when the file does not parse.
inline std::map<int, std::string> ReadLanguageTexts(const std::string& languageFile, const char* table = kTextTable)
{
    TiXmlDocument document;
    if (!ParseXmlText(document, languageFile) || !document.RootElement())
        throw std::runtime_error("a language file does not parse");
    std::map<int, std::string> texts;
    const TiXmlElement* strings = document.RootElement()->FirstChildElement(table);
    for (const TiXmlElement* s = strings ? strings->FirstChildElement() : nullptr; s; s = s->NextSiblingElement()) {
        int id = 0;
        if (s->QueryIntAttribute("id", &id) == TIXML_SUCCESS) texts[id] = s->GetText() ? s->GetText() : "";
    }
    return texts;
}

// One picture's title or one paragraph of a help document.
struct HelpPassage {
    std::string text;
    // The picture (counted from 0) whose title this is or which this paragraph directly follows; -1 for
    // the other paragraphs.
    int picture = -1;
    bool title = false;
};

// The passages of a help document's text; throws when it does not parse.
inline std::vector<HelpPassage> ReadHelpPassages(const std::string& document)
{
    TiXmlDocument xml;
    if (!ParseXmlText(xml, document) || !xml.RootElement()) throw std::runtime_error("a help document does not parse");
    std::vector<HelpPassage> passages;
    int picture = -1;
    bool afterPicture = false;
    for (const TiXmlElement* e = xml.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string tag = e->Value();
        if (tag == "img") {
            ++picture;
            afterPicture = true;
            passages.push_back({e->Attribute("alt") ? e->Attribute("alt") : "", picture, true});
        } else if (tag == "p") {
            passages.push_back({e->GetText() ? e->GetText() : "", afterPicture ? picture : -1, false});
            afterPicture = false;
        }
    }
    return passages;
}

} // namespace test_support
