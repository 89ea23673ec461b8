// The check a replay's command text passes before the viewer plays it: a text from the score server
// or from a settings file may be damaged or hostile, and the viewer must neither fail on it nor play
// garbage in place of the recorded game.
#pragma once

#include <string_view>

// The grid a replay without a board rectangle is played on: the world's.
struct ReplayGrid {
    int border = 0;
    int rows = 0;    // cell x values 0 .. rows - 1
    int columns = 0; // cell y values 0 .. columns - 1
};

enum class ReplayCheck {
    Playable,
    // No command line at all (an empty text): nothing to play. A game records its seed first, so the
    // viewer refuses it as well.
    Empty,
    // A line the command reader refuses, a board rectangle the game refuses, board rectangles of
    // different grids, a cell from which no tower footprint reaches the grid, or a hint (the
    // tutorial's, never the viewer's).
    Refused,
};

// Reads the text as the viewer will (cells against the border of the board its rectangles set, or
// of the grid given when it has none) and judges it; changes no command list and no world.
ReplayCheck CheckReplayText(std::string_view text, const ReplayGrid& worldGrid);
