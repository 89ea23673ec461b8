// The game's sixteen effects and two music modules, loaded once at start-up.
#pragma once

#include <array>
#include <cstddef>

class MusicModule;
class SoundSample;

// In loading order; the file of each is its name in kEffectNames + ".wav".
enum class SoundEffect {
    CreatureDie,
    Explosion,
    SniperFire,
    RangeFire,
    RocketFire,
    SlowdownFire,
    AirFire,
    RadarFire,
    EarthquakeFire,
    CreatureRichDest,
    NextLevel,
    CreateTower,
    UpgradeTower,
    SellTower,
    GameOver,
    Congratulation,
};

namespace Sounds {

constexpr std::size_t kEffectCount = 16;
extern const std::array<const char*, kEffectCount> kEffectNames;
constexpr const char* kMenuMusicName = "menu_bg";
constexpr const char* kGameMusicName = "game_bg";
// The game's own sound ids 0..13 name effects by this table.
constexpr int kGameSoundCount = 14;
extern const std::array<SoundEffect, kGameSoundCount> kGameSounds;

// Loads the effects, then "menu_bg" and "game_bg", each module set to loop at volume 2 with a
// 20 ms tick. A missing file throws "Missing resourrce!"; a malformed one stays silent.
void LoadAll();
void UnloadAll();

SoundSample& Effect(SoundEffect effect);
MusicModule& MenuMusic();
MusicModule& GameMusic();

// Stops every module player, then starts the music on the first free one (player 0); the player,
// or kNone. No module left over from another screen, or started while sound was off, plays beside it.
int PlayMusicAlone(const MusicModule& music);

// Plays the effect of a game sound id; kNone for an id outside 0..13 or when nothing plays.
int PlayGameSound(int id);

}  // namespace Sounds
