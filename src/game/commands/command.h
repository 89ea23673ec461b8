// A recorded command of a game: nine kinds, each with its payload of ints.
#pragma once

#include "base/variant.h"

struct IdleRunCommand {
    int count = 0; // the run stands for count + 1 world ticks
};
struct NextWaveCommand {};
struct PlaceCommand {
    int x = -1;
    int y = -1;
    int kind = -1;
};
struct SellCommand {
    int x = -1;
    int y = -1;
};
struct UpgradeCommand {
    int x = -1;
    int y = -1;
};
struct BoardTapCommand {
    int cursorX = -1;
    int cursorY = -1;
    int tappedX = -1; // -1, -1: a key press at the cursor cell
    int tappedY = -1;
};
struct SeedCommand {
    int seed = -1;
};
struct HintCommand {
    int group = -1;
    int textId = -1;
};
struct BoardRectCommand {
    int x0 = -1;
    int y0 = -1;
    int x1 = -1;
    int y1 = -1;
};

// Kind indices, in the order of the variant's alternatives.
enum CommandKind {
    kCommandIdleRun = 0,
    kCommandNextWave = 1,
    kCommandPlace = 2,
    kCommandSell = 3,
    kCommandUpgrade = 4,
    kCommandBoardTap = 5,
    kCommandSeed = 6,
    kCommandHint = 7,
    kCommandBoardRect = 8,
    kCommandKindCount = 9
};

using Command = ttl::var::variant<IdleRunCommand, NextWaveCommand, PlaceCommand, SellCommand, UpgradeCommand,
                                  BoardTapCommand, SeedCommand, HintCommand, BoardRectCommand>;
