// The pending scene-command slot and its wake-up event.
#include "app/core/scene_change.h"

#include "plexa/runtime.h"

namespace {
constexpr int kSceneWakeUpCode = 0;
plexa::window g_wakeUpWindow;
} // namespace

std::unique_ptr<SceneCommand>& PendingSceneCommand()
{
    static std::unique_ptr<SceneCommand> slot;
    return slot;
}

void SetSceneCommandWindow(const plexa::window& window) { g_wakeUpWindow = window; }

void PostSceneCommand(std::unique_ptr<SceneCommand> command)
{
    // A newer post replaces any command still waiting, which is then destroyed without running.
    PendingSceneCommand() = std::move(command);
    plexa::send_user_event(g_wakeUpWindow, kSceneWakeUpCode);
}

void RunPendingSceneCommand()
{
    // Moving it out empties the slot before Execute, so a command that posts another leaves the
    // new one pending.
    std::unique_ptr<SceneCommand> command = std::move(PendingSceneCommand());
    if (command) command->Execute();
}

void DiscardPendingSceneCommand() { PendingSceneCommand().reset(); }
