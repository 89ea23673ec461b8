// The process-wide sound records and the game's sound-id table.
#include "sound/sounds.h"

#include "sound/music_module.h"
#include "sound/sound_sample.h"
#include "sound/sound_system.h"

namespace {

constexpr int kLoadedMusicVolume = 2;

// Indexed by the numeric value of SoundEffect (see Effect), so slot i holds the sample loaded from
// kEffectNames[i]; the enum, this array and the names must keep one order.
std::array<SoundSample, Sounds::kEffectCount> g_effects;
MusicModule g_menuMusic;
MusicModule g_gameMusic;

}  // namespace

namespace Sounds {

// Same order as SoundEffect: reordering only one of them makes Effect() return another effect's
// sample.
const std::array<const char*, kEffectCount> kEffectNames = {
    "creature_die", "explosion",     "sniper_fire",   "range_fire",
    "rocket_fire",  "slowdown_fire", "air_fire",      "radar_fire",
    "earthquake_fire", "creature_rich_dest", "next_level", "create_tower",
    "upgrade_tower", "sell_tower",   "gameover",      "congratulation",
};

// Maps the game's numeric ids to effects, e.g. id 0 gives Explosion, which is g_effects[1].
// GameOver and Congratulation have no id here and are reached only through Effect().
const std::array<SoundEffect, kGameSoundCount> kGameSounds = {
    SoundEffect::Explosion,      // 0
    SoundEffect::CreatureDie,    // 1
    SoundEffect::CreateTower,    // 2
    SoundEffect::UpgradeTower,   // 3
    SoundEffect::SellTower,      // 4
    SoundEffect::NextLevel,      // 5
    SoundEffect::CreatureRichDest,  // 6
    SoundEffect::EarthquakeFire, // 7
    SoundEffect::RadarFire,      // 8
    SoundEffect::AirFire,        // 9
    SoundEffect::SniperFire,     // 10
    SoundEffect::RangeFire,      // 11
    SoundEffect::RocketFire,     // 12
    SoundEffect::SlowdownFire,   // 13
};

void LoadAll()
{
    for (std::size_t i = 0; i < kEffectCount; ++i) g_effects[i].Load(kEffectNames[i]);
    g_menuMusic.Load(kMenuMusicName);
    g_gameMusic.Load(kGameMusicName);
    // Settings are applied after both Load calls, to each module in turn.
    for (MusicModule* music : {&g_menuMusic, &g_gameMusic}) {
        music->SetLoop(true);
        music->SetVolume(kLoadedMusicVolume);
        music->SetTickPeriod(MusicModule::kDefaultTickPeriod);
    }
}

void UnloadAll()
{
    for (SoundSample& sample : g_effects) sample.FreeData();
    g_menuMusic.FreeData();
    g_gameMusic.FreeData();
}

SoundSample& Effect(SoundEffect effect)
{
    // No range check: a SoundEffect value 0..15 always lies inside the 16-slot array.
    return g_effects[static_cast<std::size_t>(effect)];
}

MusicModule& MenuMusic()
{
    return g_menuMusic;
}

MusicModule& GameMusic()
{
    return g_gameMusic;
}

int PlayMusicAlone(const MusicModule& music)
{
    // Stops every player index from 0 up to kModulePlayers - 1, not just the busy ones, before the
    // single PlayModule call.
    for (int player = 0; player < SoundSystem::kModulePlayers; ++player) SoundSystem::StopModule(player);
    return SoundSystem::PlayModule(music);
}

int PlayGameSound(int id)
{
    // Ids outside the table never index kGameSounds, e.g. id 14 or -1 gives kNone.
    if (id < 0 || id >= kGameSoundCount) return SoundSystem::kNone;
    // E.g. id 7 gives EarthquakeFire, enum value 8, so g_effects[8] plays.
    return SoundSystem::PlaySample(Effect(kGameSounds[static_cast<std::size_t>(id)]));
}

}  // namespace Sounds
