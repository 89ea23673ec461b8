// Filing and checking the skin file's elements.
#include "game/drawing/skin_document.h"

#include "graphics/xml_text.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

const std::array<const char*, kSkinElementCount> kSkinElementNames = {
    "creatures",          "unvisible_creature", "rotating_towers",  "bullets",          "rotating_towers_bg",
    "earthquake_tower",   "earthquake_tower_bg", "air_tower",       "radar_tower",      "explosion_effect",
    "slowdown_bullet_effect", "tower_cage",     "range_tower_spot", "time_icon",        "score_icon",
    "money_icon",         "life_icon",          "demage_icon",      "demage_area_icon", "speed_icon",
    "level_count_icon",
};

namespace {

// The frame side int(c x scale) that an element's "scale" asks for; a scale that is not a positive
// number, or a frame under one pixel, would make a sheet without frames.
int ScaledSide(const TiXmlElement& element, int cellSize)
{
    double scale = 1.0;
    if (const char* text = element.Attribute("scale")) {
        char* end = nullptr;
        scale = std::strtod(text, &end);
        while (end && (*end == ' ' || *end == '\t')) ++end;
        if (end == text || !end || *end != '\0') throw SkinError();
    }
    if (!std::isfinite(scale) || !(scale > 0.0)) throw SkinError();
    const double side = cellSize * scale;
    if (!(side >= 1.0) || side > 65536.0) throw SkinError();
    return int(side);
}

} // namespace

std::vector<const TiXmlElement*> SkinDocument::Children(const TiXmlElement& element)
{
    std::vector<const TiXmlElement*> children;
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        children.push_back(child);
    return children;
}

SkinDocument::SkinDocument(const TiXmlDocument& document, int cellSize) : m_cellSize(cellSize)
{
    const TiXmlElement* root = document.RootElement();
    if (!root || !root->FirstChildElement() || cellSize < 1) throw SkinError();
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* name = child->Value();
        if (std::strcmp(name, "board") == 0) {
            m_elements[int(SkinElement::Creatures)] = child;
            continue;
        }
        for (int i = 0; i < kSkinElementCount; ++i) {
            if (std::strcmp(name, kSkinElementNames[i]) == 0) m_elements[i] = child;
        }
    }
    for (const TiXmlElement* element : m_elements) {
        if (!element) throw SkinError();
    }

    const auto creatures = Children(Element(SkinElement::Creatures));
    const auto bullets = Children(Element(SkinElement::Bullets));
    if (int(creatures.size()) < kSkinMinCreatures || int(bullets.size()) < kSkinMinBullets ||
        int(Children(Element(SkinElement::RotatingTowers)).size()) < kSkinMinRotatingTowers)
        throw SkinError();
    // An explosion of one frame would never end; a range spot strip needs a frame to show.
    if (Children(Element(SkinElement::Explosion)).size() < 2 || Children(Element(SkinElement::RangeSpot)).empty())
        throw SkinError();

    for (const TiXmlElement* child : creatures) m_creatureSizes.push_back(ScaledSide(*child, cellSize));
    m_hiddenCreatureSize = ScaledSide(Element(SkinElement::HiddenCreature), cellSize);
    for (const TiXmlElement* child : bullets) m_bulletSizes.push_back(ScaledSide(*child, cellSize));

    const int quakes = int(Children(Element(SkinElement::Earthquake)).size());
    for (int k = 0; k < quakes; ++k) {
        const long long side = 6LL * cellSize - k * ((4LL * cellSize) / 8);
        // Later images shrink; one that would vanish cannot be made.
        if (side < 1) throw SkinError();
        m_earthquakeSides.push_back(int(side));
    }
}

void ParseSkinText(std::string_view text, TiXmlDocument& document)
{
    // Checked as UTF-8 first, as every XML file is: TinyXML trusts the lead bytes it meets.
    if (!ParseXmlText(document, std::string(text))) throw SkinError();
}
