// The skin file "game_skin.xml": its recognised elements, their validity and the sizes they ask for,
// shared by the loader that renders the pictures and the headless reader that only counts them.
#pragma once

#include "base/errors.h"

#include <tinyxml.h>

#include <array>
#include <string_view>
#include <vector>

// Every refusal of a skin carries this text.
inline constexpr const char* kSkinErrorText = "wrong game skin data file!";

class SkinError : public TextException {
public:
    SkinError() : TextException(kSkinErrorText) {}
};

// The recognised root children, in one table: the element names as the skin file spells them.
enum class SkinElement {
    Creatures,
    HiddenCreature,
    RotatingTowers,
    Bullets,
    TowerBase,
    Earthquake,
    EarthquakeRing,
    AirTower,
    Radar,
    Explosion,
    SlowdownMarker,
    Cage,
    RangeSpot,
    TimeIcon,
    ScoreIcon,
    MoneyIcon,
    LifeIcon,
    DamageIcon,
    DamageAreaIcon,
    SpeedIcon,
    LevelCountIcon,
};
constexpr int kSkinElementCount = 21;
extern const std::array<const char*, kSkinElementCount> kSkinElementNames;

// What the rules and the painters need of a skin at least, so that nothing indexes past a set.
constexpr int kSkinMinCreatures = 8;
constexpr int kSkinMinBullets = 4;
constexpr int kSkinMinRotatingTowers = 4;

// The elements of a parsed skin document, filed by name (the later of two of a name wins;
// "board" files where "creatures" goes). Not owning: the document must outlive it.
class SkinDocument {
public:
    // Files the root's children and checks the skin; throws SkinError for a skin that is invalid or
    // whose values could not be drawn (missing element, too few pictures, a bad "scale").
    SkinDocument(const TiXmlDocument& document, int cellSize);

    const TiXmlElement& Element(SkinElement e) const { return *m_elements[int(e)]; }
    static std::vector<const TiXmlElement*> Children(const TiXmlElement& element);

    // Frame sizes int(c x scale) of the creature children, in order, and of the hidden creature.
    const std::vector<int>& CreatureSizes() const { return m_creatureSizes; }
    int HiddenCreatureSize() const { return m_hiddenCreatureSize; }
    const std::vector<int>& BulletSizes() const { return m_bulletSizes; }
    // Sides of the earthquake animation images, 6c - k (4c / 8).
    const std::vector<int>& EarthquakeSides() const { return m_earthquakeSides; }
    int CellSize() const { return m_cellSize; }

private:
    std::array<const TiXmlElement*, kSkinElementCount> m_elements{};
    std::vector<int> m_creatureSizes;
    int m_hiddenCreatureSize = 0;
    std::vector<int> m_bulletSizes;
    std::vector<int> m_earthquakeSides;
    int m_cellSize;
};

// Parses the text as a skin document; a text that is not XML throws SkinError.
void ParseSkinText(std::string_view text, TiXmlDocument& document);
