// The skin loader thread, the blocking load and the board's digit fonts.
#include "game/drawing/skin_loader.h"

#include "base/errors.h"
#include "game/geometry/board_geometry.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

// Shared with the thread through a shared_ptr, so it lives until both sides let go. Every field is
// used under the mutex; exitCode stays kStillActive until the thread stores its results, and
// `ended` is signalled after that store.
struct SkinLoaderThread::State {
    std::mutex mutex;
    std::condition_variable ended;
    int exitCode = kStillActive;
    std::string error;
    std::exception_ptr failure;
    GameSprites sprites;
};

// Any exception from GameSkin::Load passes to the caller, so kSuccessCode comes back only after a
// full load.
int LoaderThreadProc(GameSprites& into, const SkinParams& params)
{
    GameSkin::Load(into, params);
    return SkinLoaderThread::kSuccessCode;
}

SkinLoaderThread::SkinLoaderThread(SkinParams params, Work work) : m_state(std::make_shared<State>())
{
    // The thread is not started here; when no work is given, the stored work runs LoaderThreadProc
    // on its own copy of params.
    m_work = [params, work = std::move(work)](GameSprites& into) {
        return work ? work(into) : LoaderThreadProc(into, params);
    };
}

// After Abandon the thread is detached and no longer joinable, so this returns at once.
SkinLoaderThread::~SkinLoaderThread() { Join(); }

void SkinLoaderThread::Resume()
{
    if (m_thread.joinable() || !m_work) return;
    // The thread keeps the state alive, so an abandoned thread never writes into freed memory.
    m_thread = std::thread([state = m_state, work = std::move(m_work)] {
        GameSprites sprites;
        // Stays kFailureCode when the work throws.
        int code = kFailureCode;
        std::string error;
        std::exception_ptr failure;
        try {
            code = work(sprites);
        } catch (const std::exception& e) {
            error = e.what();
            failure = std::current_exception();
        } catch (const char* text) {
            error = text ? text : "";
            failure = std::current_exception();
        } catch (...) {
            error = "Not enough memory or unknown error!";
            failure = std::current_exception();
        }
        // All results are stored in one locked step before the notification, so a waiter that sees
        // the new code also sees the sprites and the error.
        std::lock_guard lock(state->mutex);
        state->sprites = std::move(sprites);
        state->exitCode = code;
        state->error = std::move(error);
        state->failure = failure;
        state->ended.notify_all();
    });
}

int SkinLoaderThread::ExitCode() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->exitCode;
}

std::string SkinLoaderThread::Error() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->error;
}

void SkinLoaderThread::RethrowFailure() const
{
    std::exception_ptr failure;
    {
        std::lock_guard lock(m_state->mutex);
        failure = m_state->failure;
    }
    // Rethrown outside the lock, so the mutex is not held while the exception unwinds.
    if (failure) std::rethrow_exception(failure);
}

void SkinLoaderThread::Join()
{
    if (m_thread.joinable()) m_thread.join();
}

bool SkinLoaderThread::WaitFor(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_state->mutex);
    // The predicate also covers a thread that ended before the wait began; false means the limit
    // passed first.
    return m_state->ended.wait_for(lock, limit, [this] { return m_state->exitCode != kStillActive; });
}

void SkinLoaderThread::Abandon()
{
    if (m_thread.joinable()) m_thread.detach();
}

GameSprites SkinLoaderThread::TakeSprites()
{
    std::lock_guard lock(m_state->mutex);
    // A failed or unfinished load hands out an empty set.
    if (m_state->exitCode != kSuccessCode) return {};
    return std::move(m_state->sprites);
}

void LoadSkinBlocking(const SkinParams& params, std::chrono::milliseconds limit)
{
    SkinLoaderThread loader(params);
    loader.Resume();
    // On a timeout the thread is detached so the loader's destructor does not block; it keeps
    // running into its own state.
    if (!loader.WaitFor(limit)) {
        loader.Abandon();
        throw TextException("the game skin did not load in time");
    }
    // A failure here becomes a TextException with the caught text, not the original exception.
    if (loader.ExitCode() != SkinLoaderThread::kSuccessCode) throw TextException(loader.Error());
    InstallLoadedSkin(loader);
}

void InstallLoadedSkin(SkinLoaderThread& loader)
{
    // The original exception comes first; a code other than kSuccessCode without one throws plain
    // text.
    loader.RethrowFailure();
    if (loader.ExitCode() != SkinLoaderThread::kSuccessCode) throw TextException("the game skin did not load");
    GameSprites& sprites = GameSprites::Instance();
    sprites.TakePictures(loader.TakeSprites());
    sprites.RestoreAll();
    // The metrics come from the installed set, so this runs after the pictures are taken and
    // restored.
    SetSkinMetrics(sprites.Metrics());
}

bool SkinLoadingService::RunLoadingScreen()
{
    // Always true; every failure arrives as the exception LoadSkinBlocking throws.
    LoadSkinBlocking(SkinParams{DisplayGeometry().cellSize, m_creatureIconSize});
    return true;
}

void BoardDigitFonts::MakeDigitFonts(int glyphSize)
{
    GameSprites& sprites = GameSprites::Instance();
    // Each assignment replaces, and frees, any font made earlier at that index.
    for (int i = 0; i < kDigitFontCount; ++i)
        sprites.digits[i] = std::make_unique<DigitFont>(glyphSize, glyphSize, kDigitFontColours[i]);
}
