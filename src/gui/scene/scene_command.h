// Scene commands: how a screen asks for the next screen without replacing itself inside its own handler.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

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

// A command with a shared payload: a posted copy shares the payload of the command it was made
// from, so the payload outlives the handler's local command.
template <class Payload>
class PayloadSceneCommand : public SceneCommand {
public:
    using PayloadType = Payload;

    PayloadSceneCommand() : m_payload(std::make_shared<Payload>()) {}
    explicit PayloadSceneCommand(Payload payload) : m_payload(std::make_shared<Payload>(std::move(payload))) {}

    Payload& GetPayload() { return *m_payload; }
    const Payload& GetPayload() const { return *m_payload; }
    const std::shared_ptr<Payload>& SharedPayload() const { return m_payload; }
    // Releases the payload held so far.
    void SharePayload(std::shared_ptr<Payload> payload) { m_payload = std::move(payload); }

private:
    std::shared_ptr<Payload> m_payload;
};

// What a command's Execute runs: the show function of its screen, bound by that screen's code.
template <class Command>
using ShowFunction = std::function<void(const typename Command::PayloadType&)>;

// One slot per command (keyed by its tag); an empty function unbinds.
template <class Command>
ShowFunction<Command>& ShowFunctionSlot()
{
    static ShowFunction<Command> slot;
    return slot;
}

template <class Command>
void BindShowFunction(ShowFunction<Command> show)
{
    ShowFunctionSlot<Command>() = std::move(show);
}

// The concrete command shape, one instantiation per command: the tag names the command (kName).
// The arguments of a non-default constructor make the payload. Execute calls the bound show
// function with the payload, and throws std::logic_error naming the command when nothing is bound
// (a screen that is not built into the program).
template <class Tag, class Payload>
class BoundSceneCommand final : public PayloadSceneCommand<Payload> {
public:
    BoundSceneCommand() = default;
    template <class... Args>
        requires(sizeof...(Args) > 0 && std::is_constructible_v<Payload, Args && ...>)
    explicit BoundSceneCommand(Args&&... args) : PayloadSceneCommand<Payload>(Payload(std::forward<Args>(args)...))
    {
    }

    void Execute() override
    {
        const ShowFunction<BoundSceneCommand>& show = ShowFunctionSlot<BoundSceneCommand>();
        if (!show) throw std::logic_error(std::string(Tag::kName) + " has no show function bound");
        show(this->GetPayload());
    }
};

// The post-function shape: a fresh heap command of the same type takes a share of the given
// command's payload and goes to the sink, which owns it from then on. Returns 1.
template <class Command>
int PostSharingPayload(const Command& command)
{
    auto copy = std::make_unique<Command>();
    copy->SharePayload(command.SharedPayload());
    PostToSceneCommandSink(std::move(copy));
    return 1;
}
