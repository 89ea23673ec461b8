// The frame driver, the replay step and the command executors.
#include "game/commands/replay_driver.h"

#include "game/commands/command_list.h"
#include "game/towers/tower_placement.h"
#include "game/world/game_services.h"
#include "game/world/game_world.h"

#include <exception>

namespace {

WorldTickObserver* g_observer = nullptr;

void RecordedTick()
{
    CommandLog::RecordIdleTick();
    GameWorld* world = GameWorld::Current();
    if (!world) return;
    if (g_observer && !world->Paused()) g_observer->BeforeWorldTick(*world);
    world->Tick();
}

// The hint balloon changes nothing in the world; a hint that cannot be shown (a replay from the
// score server may name layout items this build lacks) is passed over.
void ShowHintOrSkip(const HintCommand& hint)
{
    try {
        CurrentGameServices().hints->ShowHint(hint);
    } catch (const std::exception&) {
    }
}

} // namespace

void SetWorldTickObserver(WorldTickObserver* observer) { g_observer = observer; }

bool ExecuteCommand(const Command& command)
{
    GameWorld* world = GameWorld::Current();
    switch (command.index()) {
    case kCommandNextWave:
        CommandLog::AppendNextWave();
        if (world) world->LaunchNextWave();
        return true;
    case kCommandPlace: {
        const PlaceCommand& p = command.get<PlaceCommand>();
        CommandLog::AppendPlace(p.x, p.y, p.kind);
        if (world) PlaceTower(*world, p);
        return true;
    }
    case kCommandSell: {
        const SellCommand& s = command.get<SellCommand>();
        CommandLog::AppendSell(s.x, s.y);
        if (world) SellTowerAt(*world, {s.x, s.y});
        return true;
    }
    case kCommandUpgrade: {
        const UpgradeCommand& u = command.get<UpgradeCommand>();
        CommandLog::AppendUpgrade(u.x, u.y);
        if (world) UpgradeTowerAt(*world, {u.x, u.y});
        return true;
    }
    case kCommandBoardTap: {
        const BoardTapCommand& t = command.get<BoardTapCommand>();
        CommandLog::AppendBoardTap(t.cursorX, t.cursorY, t.tappedX, t.tappedY);
        if (world) TapBoardCell(*world, t);
        return true;
    }
    case kCommandSeed: {
        const SeedCommand& s = command.get<SeedCommand>();
        CommandLog::AppendSeed(s.seed);
        SetGameSeed(s.seed);
        return true;
    }
    case kCommandHint: {
        const HintCommand& h = command.get<HintCommand>();
        CommandLog::AppendHint(h.group, h.textId);
        ShowHintOrSkip(h);
        return true;
    }
    case kCommandBoardRect: {
        const BoardRectCommand& r = command.get<BoardRectCommand>();
        CommandLog::AppendBoardRect(r.x0, r.y0, r.x1, r.y1);
        // May rebuild the world: nothing here holds on to the old one.
        ApplyBoardRect(r);
        return true;
    }
    default: return false;
    }
}

void ReplayStep()
{
    CommandList& queue = ReplayQueue::List();
    // Commands at the front run one after another in a loop: a long run of them (a corrupt or
    // hostile text) must not grow the stack.
    while (!queue.Empty()) {
        if (IdleRunCommand* run = queue.Front().get_if<IdleRunCommand>()) {
            // Dropped once its count would fall below 0; tested first so a count read as the most
            // negative int cannot overflow.
            if (run->count <= 0)
                queue.PopFront();
            else
                run->count -= 1;
            RecordedTick();
            return;
        }
        // Copied first: applying it may clear or refill the queue.
        const Command command = queue.Front();
        queue.PopFront();
        ExecuteCommand(command);
    }
}

bool RunGameFrame()
{
    GameWorld* world = GameWorld::Current();
    if (!world || !world->Playback()) {
        RecordedTick();
        return true;
    }
    if (world->Paused()) return true;
    const int steps = world->Fast() ? 6 : 1;
    for (int i = 0; i < steps; ++i) {
        // A game over resets the world and clears its playback flag, and a board rectangle may
        // rebuild it: the rest of the frame takes the branch the world now asks for.
        world = GameWorld::Current();
        if (!world || !world->Playback()) {
            RecordedTick();
            continue;
        }
        if (ReplayQueue::List().Empty())
            RecordedTick();
        else
            ReplayStep();
    }
    return true;
}

int LoadReplayQueue(std::istream& text, int border)
{
    const int mode = CommandLog::ReadText(text, border);
    CommandList& queue = ReplayQueue::List();
    queue.CopyFrom(CommandLog::List());
    for (const Command& command : queue) {
        if (const BoardRectCommand* rect = command.get_if<BoardRectCommand>()) {
            CommandLog::AppendBoardRect(rect->x0, rect->y0, rect->x1, rect->y1);
            ApplyBoardRect(*rect);
        }
    }
    CommandLog::List().Clear();
    const GameWorld* world = GameWorld::Current();
    if (world && world->Layout().Border() != border) {
        CommandLog::ReadText(text, world->Layout().Border());
        queue.CopyFrom(CommandLog::List());
        CommandLog::List().Clear();
    }
    return mode;
}
