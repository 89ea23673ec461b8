// Headless services: counters in place of the loading form, the fonts, the screens and the sound.
#include "game/world/headless_services.h"

#include "game/world/game_world.h"

bool HeadlessServices::RunLoadingScreen()
{
    ++loadingRuns;
    return true;
}

void HeadlessServices::MakeDigitFonts(int glyphSize)
{
    ++digitFontRuns;
    digitGlyphSize = glyphSize;
}

void HeadlessServices::OnGameOver(const GameWorld& world)
{
    ++gameOvers;
    lastGameOver.score = world.ScoreTotal();
    lastGameOver.bonus = world.BonusTotal();
    // These fields are read before EndGame resets the world.
    lastGameOver.waveIndex = world.Waves().waveIndex;
    lastGameOver.lives = world.Lives();
    lastGameOver.mode = world.Mode();
    lastGameOver.playback = world.Playback();
}

void HeadlessServices::NotifyGameScreen(int code)
{
    // Codes outside the six note counters are ignored rather than counted.
    if (code >= 0 && code < int(notes.size())) ++notes[code];
}

void HeadlessServices::PlaySample(int id, const char*)
{
    // Ids outside the fourteen sample counters are ignored, and the name is not used.
    if (id >= 0 && id < int(samples.size())) ++samples[id];
}

bool HeadlessServices::ShowHint(const HintCommand& hint)
{
    ++hintsShown;
    lastHint = hint;
    return true;
}

GameServices HeadlessServices::AsServices()
{
    GameServices s;
    s.loading = this;
    s.digitFonts = this;
    s.gameOver = this;
    s.notifier = this;
    s.sound = this;
    s.hints = this;
    return s;
}

void HeadlessServices::ClearCounts()
{
    // Counts and records are zeroed, but the object stays installed wherever AsServices handed it
    // out.
    loadingRuns = digitFontRuns = digitGlyphSize = gameOvers = 0;
    lastGameOver = {};
    notes.fill(0);
    samples.fill(0);
    hintsShown = 0;
    lastHint = {};
}

HeadlessServices& DefaultHeadlessServices()
{
    // There is one instance per process, so its counts build up across games until ClearCounts is
    // called.
    static HeadlessServices services;
    return services;
}
