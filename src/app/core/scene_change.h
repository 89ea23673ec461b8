// The single pending scene command: screens post the next screen here, and the main window runs it when
// the wake-up user event comes back through the message loop.
#pragma once

#include "gui/scene/scene_command.h"
#include "plexa/window.h"

#include <memory>

// The slot: at most one command, owned by it.
std::unique_ptr<SceneCommand>& PendingSceneCommand();

// The framework window that receives the wake-up user event (code 0) of every post: the main window's.
void SetSceneCommandWindow(const plexa::window& window);

// Replaces the pending command (an older one is deleted unrun) and sends the wake-up event.
void PostSceneCommand(std::unique_ptr<SceneCommand> command);

// What the main window's user-event handler calls. The command leaves the slot before it runs, so one that
// posts another from its Execute is not deleted while running and the new one stays pending.
// An empty slot does nothing.
void RunPendingSceneCommand();

// Deletes the pending command unrun (shutdown).
void DiscardPendingSceneCommand();
