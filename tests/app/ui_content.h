// Small UI descriptions and language files for the resource-table tests, written into a temporary folder.
#pragma once

#include "support/temp_folder.h"

#include <string>
#include <vector>

namespace ui_test {

// <set width height> with one form of items; items are raw XML.
inline std::string SetXml(int width, int height, const std::string& items)
{
    // Each description built here holds one form, id 1, per set, and the width and height written
    // here are what the copy tests read back as "480x640".
    return "<set width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"><form id=\"1\">" +
           items + "</form></set>";
}

// Given a text, the item gets that text as its content, which for StandardContent is caption id
// "7"; without one it is written as a self-closing element. Attribute x2 comes back as the
// ItemConfig field x1, e.g. x2="479" as x1 == 479.
inline std::string ItemXml(int id, int x1, int y1, int x2, int y2, const std::string& text = "")
{
    const std::string head = "<item id=\"" + std::to_string(id) + "\" tabIndex=\"0\" orderIndex=\"0\" x1=\"" +
                             std::to_string(x1) + "\" y1=\"" + std::to_string(y1) + "\" x2=\"" + std::to_string(x2) +
                             "\" y2=\"" + std::to_string(y2) + "\"";
    return text.empty() ? head + "/>" : head + ">" + text + "</item>";
}

// Both arguments are already joined strings: concatenated SetXml results, and concatenated
// LanguageEntry results.
inline std::string Description(const std::string& sets, const std::string& languages)
{
    return "<ui><Forms>" + sets + "</Forms><Languages>" + languages + "</Languages></ui>";
}

inline std::string LanguageEntry(const std::string& code, const std::string& file)
{
    return "<language value=\"" + code + "\" file_name=\"" + file + "\"/>";
}

// The default extra is a Fonts block; passing any other string replaces it rather than adding to
// it.
inline std::string LanguageFile(const std::string& strings, const std::string& captions,
                                const std::string& extra = "<Fonts><font id=\"base\" file_name=\"base.ttf\"/></Fonts>")
{
    return "<language>" + extra + "<Strings>" + strings + "</Strings><widget_strings>" + captions +
           "</widget_strings></language>";
}

inline std::string StringXml(const std::string& id, const std::string& text)
{
    return "<s id=\"" + id + "\">" + text + "</s>";
}

// Two languages, sets 480 x 640 and 640 x 480; item 1 carries caption 7.
struct StandardContent {
    // Item 2 spans each set from 1 to one pixel short of its edge, so x2="479" occurs in the 480 x
    // 640 set alone, which the copy tests rely on when they edit it.
    std::string description = Description(
        SetXml(480, 640, ItemXml(1, 100, 200, 300, 400, "7") + ItemXml(2, 1, 1, 479, 639)) +
            SetXml(640, 480, ItemXml(1, 10, 20, 30, 40, "7") + ItemXml(2, 1, 1, 639, 479)),
        LanguageEntry("en", "english.xml") + LanguageEntry("de", "german.xml"));
    std::string english = LanguageFile(StringXml("5", "Five"), StringXml("7", "Start"));
    std::string german = LanguageFile(StringXml("5", "F\xc3\xbcnf"), StringXml("7", "Los"));

    // All three files go through WriteResource, so rewriting the content never touches the copy
    // kept among the settings.
    void WriteTo(const test_support::TempFolder& folder) const
    {
        folder.WriteResource("resources.dat", description);
        folder.WriteResource("english.xml", english);
        folder.WriteResource("german.xml", german);
    }
};

} // namespace ui_test
