// Judging a replay's text against the grid it will be played on.
#include "screens/replay/replay_check.h"

#include "game/commands/command_list.h"
#include "game/geometry/board_geometry.h"

#include <optional>
#include <sstream>
#include <string>

namespace {

// The reader takes command lines from the second line on, while each is non-empty and ends in a line
// feed; a text without such a line holds no command.
bool HasCommandLine(std::string_view text)
{
    const std::size_t first = text.find('\n');
    if (first == std::string_view::npos) return false;
    const std::size_t second = text.find('\n', first + 1);
    return second != std::string_view::npos && second > first + 1;
}

CommandList Read(std::string_view text, int border)
{
    std::istringstream stream{std::string(text)};
    CommandList commands;
    ReadCommandText(stream, border, commands);
    return commands;
}

bool SameGrid(const BoardGeometry& a, const BoardGeometry& b)
{
    return a.cellsDown == b.cellsDown && a.cellsAcross == b.cellsAcross && a.cellSize == b.cellSize;
}

// The rectangles' grid; empty when the text has none. False when one is refused or two disagree:
// playback applies each again where it stands, and a different grid would rebuild the world mid-game.
bool RecordedGrid(const CommandList& commands, std::optional<BoardGeometry>& grid)
{
    for (const Command& command : commands) {
        const BoardRectCommand* r = command.get_if<BoardRectCommand>();
        if (!r) continue;
        const PixelRect rect{r->x0, r->y0, r->x1, r->y1};
        if (!IsUsableBoardRect(rect)) return false;
        const BoardGeometry g = ComputeBoardGeometry(rect);
        if (grid && !SameGrid(*grid, g)) return false;
        grid = g;
    }
    return true;
}

// A footprint reaches one cell past its corner, so a corner one cell before the grid still touches it;
// a live game records such taps at the board's lower and left edges.
bool FootprintReachesGrid(int x, int y, const ReplayGrid& grid)
{
    return x >= -1 && x < grid.rows && y >= -1 && y < grid.columns;
}

bool CellsReachGrid(const CommandList& commands, const ReplayGrid& grid)
{
    for (const Command& c : commands) {
        switch (c.index()) {
        case kCommandPlace:
            if (!FootprintReachesGrid(c.get<PlaceCommand>().x, c.get<PlaceCommand>().y, grid)) return false;
            break;
        case kCommandSell:
            if (!FootprintReachesGrid(c.get<SellCommand>().x, c.get<SellCommand>().y, grid)) return false;
            break;
        case kCommandUpgrade:
            if (!FootprintReachesGrid(c.get<UpgradeCommand>().x, c.get<UpgradeCommand>().y, grid)) return false;
            break;
        case kCommandBoardTap: {
            const BoardTapCommand& t = c.get<BoardTapCommand>();
            if (!FootprintReachesGrid(t.cursorX, t.cursorY, grid)) return false;
            break;
        }
        default: break;
        }
    }
    return true;
}

// Games played on the game screen record no hint; in the viewer each would open a balloon that only
// its button closes.
bool HoldsHint(const CommandList& commands)
{
    for (const Command& c : commands)
        if (c.index() == kCommandHint) return true;
    return false;
}

} // namespace

ReplayCheck CheckReplayText(std::string_view text, const ReplayGrid& worldGrid)
{
    const CommandList first = Read(text, worldGrid.border);
    if (first.Empty()) return HasCommandLine(text) ? ReplayCheck::Refused : ReplayCheck::Empty;
    if (HoldsHint(first)) return ReplayCheck::Refused;

    std::optional<BoardGeometry> recorded;
    if (!RecordedGrid(first, recorded)) return ReplayCheck::Refused;
    ReplayGrid grid = worldGrid;
    if (recorded) grid = {recorded->sizeClass, recorded->cellsDown, recorded->cellsAcross};

    // The viewer reads the text again when the recorded board has another border.
    const bool reread = grid.border != worldGrid.border;
    return CellsReachGrid(reread ? Read(text, grid.border) : first, grid) ? ReplayCheck::Playable
                                                                          : ReplayCheck::Refused;
}
