// The application's implementations of the world's neighbouring services: the loading screen, the
// board's digit fonts, game over, the game screen's notifications, the hint balloon and the sound
// effects through the sound layer.
#pragma once

#include "game/world/game_services.h"

// The world's effect ids played through the sound layer's game-sound table.
class SoundLayerEffects final : public SoundEffectPlayer {
public:
    void PlaySample(int id, const char* name) override;
};

// The services InstallGameServices puts in place (process-wide objects).
GameServices ApplicationGameServices();
// Start-up calls it once, before the world is first used.
void InstallGameServices();
// Back to the headless services (shutdown, tests).
void UninstallGameServices();
