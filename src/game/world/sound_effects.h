// The game's table of sound effects and the call that plays one.
#pragma once

enum SoundEffectId {
    kSoundExplosion = 0,
    kSoundCreatureDie = 1,
    kSoundCreateTower = 2,
    kSoundUpgradeTower = 3,
    kSoundSellTower = 4,
    kSoundNextLevel = 5,
    kSoundCreatureEscaped = 6,
    kSoundEarthquakeFire = 7,
    kSoundRadarFire = 8,
    kSoundAirFire = 9,
    kSoundSniperFire = 10,
    kSoundRangeFire = 11,
    kSoundRocketFire = 12,
    kSoundSlowdownFire = 13,
    kSoundEffectCount = 14
};

// The sample names, indexed by id (the effect files are these names with ".wav").
extern const char* const kSoundEffectNames[kSoundEffectCount];

// Plays the effect of the id; an id outside 0-13 plays nothing. Always true.
bool PlaySoundEffect(int id);
