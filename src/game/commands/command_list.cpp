// The live command log and the replay queue.
#include "game/commands/command_list.h"

#include "game/numbers/int_math.h"

// A function-local static built on first use. Every caller shares this one list for the rest of
// the process, and ReplayQueue::List keeps its own in the same way.
CommandList& CommandLog::List()
{
    static CommandList log;
    return log;
}

CommandList& ReplayQueue::List()
{
    static CommandList queue;
    return queue;
}

// A run of count 0 already stands for one tick.
void CommandLog::AppendIdleRun() { List().PushBack(IdleRunCommand{0}); }
void CommandLog::AppendNextWave() { List().PushBack(NextWaveCommand{}); }
void CommandLog::AppendPlace(int x, int y, int kind) { List().PushBack(PlaceCommand{x, y, kind}); }
void CommandLog::AppendSell(int x, int y) { List().PushBack(SellCommand{x, y}); }
void CommandLog::AppendUpgrade(int x, int y) { List().PushBack(UpgradeCommand{x, y}); }

void CommandLog::AppendBoardTap(int cursorX, int cursorY, int tappedX, int tappedY)
{
    List().PushBack(BoardTapCommand{cursorX, cursorY, tappedX, tappedY});
}

void CommandLog::AppendSeed(int seed) { List().PushBack(SeedCommand{seed}); }
void CommandLog::AppendHint(int group, int textId) { List().PushBack(HintCommand{group, textId}); }
void CommandLog::AppendBoardRect(int x0, int y0, int x1, int y1) { List().PushBack(BoardRectCommand{x0, y0, x1, y1}); }

void CommandLog::RecordIdleTick()
{
    CommandList& log = List();
    // An empty log records nothing, so ticks before the first command are not kept. Example: three
    // ticks after a place command leave Place, IdleRun{2}. The first tick pushes a run of 0, and
    // the next two raise it to 1 and then 2.
    if (log.Empty()) return;
    if (auto* run = log.Back().get_if<IdleRunCommand>()) {
        // A run read from a text may carry any count; keep the count arithmetic defined.
        run->count = WrapAdd(run->count, 1);
        return;
    }
    log.PushBack(IdleRunCommand{0});
}

void CommandLog::ResetAll()
{
    // Each list is replaced by a new empty one.
    List() = CommandList();
    ReplayQueue::List() = CommandList();
}
