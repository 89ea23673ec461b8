// The per-frame driver of the game screen and the replay viewer: live frames record an idle tick
// and tick the world; playback frames feed the replay queue to the world.
#pragma once

#include "game/commands/command.h"

#include <iosfwd>

class GameWorld;

// Told just before every world tick the driver runs, after the commands that precede it; live and
// replayed games therefore see the same moments.
class WorldTickObserver {
public:
    virtual ~WorldTickObserver() = default;
    virtual void BeforeWorldTick(const GameWorld& world) = 0;
};

// Installs the observer (not owned; null removes it).
void SetWorldTickObserver(WorldTickObserver* observer);

// One frame: in play one recorded idle tick and one world tick; in playback, unless paused, one
// driver step (six with the fast flag). Returns true.
bool RunGameFrame();

// One driver step on the replay queue: every command at its front, then one tick of the idle run
// that follows (none when the queue runs out).
void ReplayStep();

// Appends the command (kinds 1 to 8) to the live log and applies it to the current world. False
// for an idle run, which is the driver's to count.
bool ExecuteCommand(const Command& command);

// Loads a recorded game for playback: reads the text into the replay queue with cells against the
// border, applies its board rectangles at once (recorded in the live log, which is then cleared), and,
// when they gave the field another border, reads the text again against the new one so that the cells
// land on the recorded board. Returns the text's mode line (-1 when it has none).
int LoadReplayQueue(std::istream& text, int border);
