// The registry of the world's neighbouring services.
#include "game/world/game_services.h"

#include "game/world/headless_services.h"

namespace {

GameServices& InstalledServices()
{
    // Keeps the services exactly as installed, null entries included.
    static GameServices services;
    return services;
}

GameServices& Effective()
{
    // Built at first use with every service pointing at the headless defaults.
    static GameServices services = [] {
        GameServices s;
        HeadlessServices& h = DefaultHeadlessServices();
        s.loading = &h;
        s.digitFonts = &h;
        s.gameOver = &h;
        s.notifier = &h;
        s.sound = &h;
        s.hints = &h;
        return s;
    }();
    return services;
}

} // namespace

void SetGameServices(const GameServices& services)
{
    // Each null entry falls back to the headless service, so the effective set never holds a null
    // pointer.
    InstalledServices() = services;
    HeadlessServices& h = DefaultHeadlessServices();
    GameServices& e = Effective();
    e.loading = services.loading ? services.loading : &h;
    e.digitFonts = services.digitFonts ? services.digitFonts : &h;
    e.gameOver = services.gameOver ? services.gameOver : &h;
    e.notifier = services.notifier ? services.notifier : &h;
    e.sound = services.sound ? services.sound : &h;
    e.hints = services.hints ? services.hints : &h;
}

const GameServices& CurrentGameServices() { return Effective(); }

// Goes through the effective set, so a notifier is always present.
void NotifyGameScreen(int code) { CurrentGameServices().notifier->NotifyGameScreen(code); }
