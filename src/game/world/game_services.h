// The neighbouring services the world calls (loading screen, digit fonts, game over, game-screen
// notifications, sounds), as small interfaces the application fills in and tests replace.
#pragma once

class GameWorld;

class LoadingScreen {
public:
    virtual ~LoadingScreen() = default;
    // Loads the game skin behind a loading form; runs once, before the first world is created.
    virtual bool RunLoadingScreen() = 0;
};

class DigitFontMaker {
public:
    virtual ~DigitFontMaker() = default;
    // Makes the board's three digit fonts ("#e15520", "yellow", "black") with square glyphs.
    virtual void MakeDigitFonts(int glyphSize) = 0;
};

class GameOverHandler {
public:
    virtual ~GameOverHandler() = default;
    // Records the result of the game that has just ended. The world resets itself afterwards,
    // so the handler reads the world as the game ended and must not reset it.
    virtual void OnGameOver(const GameWorld& world) = 0;
};

// Codes of NotifyGameScreen.
enum GameScreenNote {
    kNoteWaveBadge = 0,      // a wave was launched
    kNoteLastLevel = 1,      // the selected tower reached its last level
    kNoteTowerSelected = 2,  // a tower was selected
    kNoteCreaturePicked = 3, // a creature was picked for inspection
    kNoteTapBegins = 4,      // a board tap begins
    kNotePlacementUndone = 5 // a placement would have closed a way
};

class GameScreenNotifier {
public:
    virtual ~GameScreenNotifier() = default;
    virtual void NotifyGameScreen(int code) = 0;
};

class SoundEffectPlayer {
public:
    virtual ~SoundEffectPlayer() = default;
    // Plays the effect sample of the id (0-13); the name is the sample's file name stem.
    virtual void PlaySample(int id, const char* name) = 0;
};

struct HintCommand;

// The widget layer's hint balloon, shown by the tutorial's hint commands.
class HintPresenter {
public:
    virtual ~HintPresenter() = default;
    // Shows the balloon of the hint's layout group and text and returns once it was closed. False
    // when the hint cannot be shown (its layout items do not exist): the caller goes on without it.
    virtual bool ShowHint(const HintCommand& hint) = 0;
};

// The services in use; a null entry falls back to the headless implementation.
struct GameServices {
    LoadingScreen* loading = nullptr;
    DigitFontMaker* digitFonts = nullptr;
    GameOverHandler* gameOver = nullptr;
    GameScreenNotifier* notifier = nullptr;
    SoundEffectPlayer* sound = nullptr;
    HintPresenter* hints = nullptr;
};

// Installs the services (the pointers are not owned and must outlive their use).
void SetGameServices(const GameServices& services);
// The installed services with every null entry replaced by the headless one.
const GameServices& CurrentGameServices();

void NotifyGameScreen(int code);
