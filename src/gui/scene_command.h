// Scene commands: how a screen asks for the next screen without replacing itself inside its own handler.
#pragma once

#include <functional>
#include <memory>

class SceneCommand {
public:
    virtual ~SceneCommand() = default;
    virtual void Execute() = 0;
};

// Where posted commands go: the application's pending slot. The widgets sit below the application, so
// the application installs its PostSceneCommand here at start-up (tests install their own).
using SceneCommandSink = std::function<void(std::unique_ptr<SceneCommand>)>;
void SetSceneCommandSink(SceneCommandSink sink);
// Hands the command to the installed sink; throws std::logic_error when none is installed.
void PostToSceneCommandSink(std::unique_ptr<SceneCommand> command);
