// The installed scene-command sink.
#include "gui/scene/scene_command.h"

namespace {
// A function-local static, so the sink exists at its first use.
SceneCommandSink& Sink()
{
    static SceneCommandSink sink;
    return sink;
}
} // namespace

void SetSceneCommandSink(SceneCommandSink sink)
{
    Sink() = std::move(sink);
}

void PostToSceneCommandSink(std::unique_ptr<SceneCommand> command)
{
    // Throws rather than calling an empty function.
    if (!Sink()) throw std::logic_error("no scene command sink is installed");
    Sink()(std::move(command));
}
