// Headless stand-ins for the services around the world: they only count what was asked of them,
// so tests can check the calls and a game runs without a screen or a sound device.
#pragma once

#include "game/commands/command.h"
#include "game/world/game_services.h"

#include <array>

// What a game-over handler can read of the world as the game ended.
struct GameOverRecord {
    int score = 0;
    int bonus = 0;
    int waveIndex = 0;
    int lives = 0;
    int mode = 0;
    bool playback = false;
};

class HeadlessServices : public LoadingScreen,
                         public DigitFontMaker,
                         public GameOverHandler,
                         public GameScreenNotifier,
                         public SoundEffectPlayer,
                         public HintPresenter {
public:
    bool RunLoadingScreen() override;
    void MakeDigitFonts(int glyphSize) override;
    void OnGameOver(const GameWorld& world) override;
    void NotifyGameScreen(int code) override;
    void PlaySample(int id, const char* name) override;
    // Counts the hint and returns at once, as if the player closed the balloon.
    bool ShowHint(const HintCommand& hint) override;

    // The services pointing at this object.
    GameServices AsServices();
    void ClearCounts();

    int loadingRuns = 0;
    int digitFontRuns = 0;
    int digitGlyphSize = 0;
    int gameOvers = 0;
    GameOverRecord lastGameOver;
    std::array<int, 6> notes{};
    std::array<int, 14> samples{};
    int hintsShown = 0;
    HintCommand lastHint;
};

// The process-wide headless services used where none are installed.
HeadlessServices& DefaultHeadlessServices();
