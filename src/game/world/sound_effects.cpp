// Sound effects of the game, played through the installed sound service.
#include "game/world/sound_effects.h"

#include "game/world/game_services.h"

// Indexed by SoundEffectId, so the order must match the enum; for example id 6,
// kSoundCreatureEscaped, plays "creature_rich_dest".
const char* const kSoundEffectNames[kSoundEffectCount] = {
    "explosion",    "creature_die",    "create_tower", "upgrade_tower", "sell_tower",
    "next_level",   "creature_rich_dest", "earthquake_fire", "radar_fire", "air_fire",
    "sniper_fire",  "range_fire",      "rocket_fire",  "slowdown_fire"};

bool PlaySoundEffect(int id)
{
    // An out-of-range id returns before the sound service is reached, which keeps the table read
    // below in bounds.
    if (id < 0 || id >= kSoundEffectCount) return true;
    CurrentGameServices().sound->PlaySample(id, kSoundEffectNames[id]);
    return true;
}
