// A game played through the screens, replayed by korvane-sim from its live log: the simulator's report
// must equal FormatResult of the live world after the same number of ticks.
#pragma once

#include "game/commands/command_list.h"
#include "game/geometry/board_types.h"
#include "game/world/game_world.h"
#include "sim_session.h"
#include "support/program_run.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace screens_test {

// The live log of the world's game as replay text.
inline std::string LiveLogText(const GameWorld& world)
{
    std::ostringstream text;
    CommandLog::WriteText(text, world.Layout().Border(), world.Mode());
    return text.str();
}

// korvane-sim's report of the live log, written to the file, replayed on the display board up to the
// ticks.
inline std::string ReplayInSimulator(const GameWorld& world, const std::filesystem::path& file,
                                     const PixelRect& board, long long ticks)
{
    std::ofstream(file, std::ios::binary) << LiveLogText(world);
    const std::string boardArg = std::to_string(board.x0) + "," + std::to_string(board.y0) + "," +
                                 std::to_string(board.x1) + "," + std::to_string(board.y1);
    test_support::ProgramRun run;
    run.args = {KORVANE_SIM_PATH, "--board", boardArg, "--max-ticks", std::to_string(ticks), file.string()};
    const test_support::ProgramOutcome replayed = test_support::RunProgramForOutput(run);
    EXPECT_EQ(replayed.ExitStatus(), 0) << replayed.err;
    return replayed.out;
}

} // namespace screens_test
