// Loading the game skin: every board picture rendered (or read from its cache) at the display's
// cell size, and the skin counts the simulation reads.
#pragma once

#include "game/drawing/game_sprites.h"
#include "game/sprites/skin_metrics.h"

#include <string_view>

// What loading needs from outside: the display cell size and the creature icon's side (the
// smaller side of the game screen's layout item (2, 15)); a side of 0 or less uses the cell size.
struct SkinParams {
    int cellSize = 0;
    int creatureIconSize = 0;
};

namespace GameSkin {

inline constexpr const char16_t* kFileName = u"game_skin.xml";
inline constexpr const char16_t* kExplosionCache = u"explosion_effect.bmp";
inline constexpr const char16_t* kSpotCache = u"spot_effect.bmp";

// Reads "game_skin.xml" from the resources folder and fills the set (which should be empty);
// returns 1. Throws SkinError for an invalid skin before anything is built, the resource error
// for a missing file, and the SVG reader's errors as they come.
int Load(GameSprites& sprites, const SkinParams& params);
// The same from a skin text (tests and tools).
int LoadText(std::string_view text, GameSprites& sprites, const SkinParams& params);

// The angle lists of the sheets, in radians, built as the sheets were always built.
std::vector<double> Directions24();
std::vector<double> Directions36();
std::vector<double> Directions72();
std::vector<double> Directions30();

} // namespace GameSkin

// The skin counts of a skin text without rendering anything (a headless game reads these).
// Throws SkinError as the loader would.
SkinMetrics ReadSkinMetrics(std::string_view text, int cellSize);
// The same for "game_skin.xml" in the resources folder.
SkinMetrics ReadSkinMetricsFile(int cellSize);
