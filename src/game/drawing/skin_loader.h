// The skin loaded on a thread of its own while the interface thread shows a loading screen, and
// the board's implementations of the world's loading-screen and digit-font services.
#pragma once

#include "game/drawing/game_skin.h"
#include "game/world/game_services.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// The loader thread's procedure: loads the skin into the set and returns the success code 555.
int LoaderThreadProc(GameSprites& into, const SkinParams& params);

// Made suspended; Resume starts the thread. The interface thread polls ExitCode, and takes the
// pictures once it is kSuccessCode. An exception on the thread ends it with kFailureCode and keeps
// the exception, so a loading screen never waits for a code that cannot come and the interface
// thread can rethrow it.
class SkinLoaderThread {
public:
    static constexpr int kStillActive = 259;
    static constexpr int kSuccessCode = 555;
    static constexpr int kFailureCode = 1;

    // Returns the thread's exit code. The work defaults to LoaderThreadProc; tests hand in their own.
    using Work = std::function<int(GameSprites&)>;
    explicit SkinLoaderThread(SkinParams params, Work work = {});
    // Waits for a running thread; one that outlived a timed-out wait is left to finish on its own.
    ~SkinLoaderThread();
    SkinLoaderThread(const SkinLoaderThread&) = delete;
    SkinLoaderThread& operator=(const SkinLoaderThread&) = delete;

    void Resume();
    int ExitCode() const;
    // The failure's text (empty unless the code is kFailureCode).
    std::string Error() const;
    // Rethrows the exception that ended the thread; nothing when none did.
    void RethrowFailure() const;
    // Whether the thread has ended, whatever its code.
    bool HasEnded() const { return ExitCode() != kStillActive; }
    // Waits for the thread to end (nothing when it never started or was abandoned).
    void Join();
    // Waits up to the limit for the thread to end; true when it has.
    bool WaitFor(std::chrono::milliseconds limit);
    // Gives up on a thread that does not end (the wait timed out): it finishes on its own.
    void Abandon();
    // The pictures, once the code is kSuccessCode (empty otherwise).
    GameSprites TakeSprites();

private:
    struct State;
    std::shared_ptr<State> m_state;
    Work m_work;
    std::thread m_thread;
};

// Installs the pictures of a loader that ended with kSuccessCode into GameSprites::Instance, makes
// them drawable and installs their skin counts for the simulation; rethrows the loader's failure.
void InstallLoadedSkin(SkinLoaderThread& loader);

// Runs the loader thread and waits for it (at most `limit`), then installs the pictures into
// GameSprites::Instance, makes them drawable and installs their skin counts for the simulation.
// A failure or a timeout throws TextException with its text.
void LoadSkinBlocking(const SkinParams& params, std::chrono::milliseconds limit = std::chrono::seconds(120));

// The world's loading service without a loading form: loads the skin for the current display cell
// size (and the creature icon side given) and reports a failure by throwing its text.
class SkinLoadingService : public LoadingScreen {
public:
    explicit SkinLoadingService(int creatureIconSize = 0) : m_creatureIconSize(creatureIconSize) {}
    bool RunLoadingScreen() override;

private:
    int m_creatureIconSize;
};

// The world's digit-font service: makes the three digit fonts in GameSprites::Instance.
class BoardDigitFonts : public DigitFontMaker {
public:
    void MakeDigitFonts(int glyphSize) override;
};
