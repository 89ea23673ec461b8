// A game played through the screens, replayed by korvane-sim from its live log: the simulator's report
// must equal FormatResult of the live world after the same number of ticks.
#pragma once

#include "game/commands/command_list.h"
#include "game/geometry/board_types.h"
#include "game/world/game_world.h"
#include "sim_session.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace screens_test {

// What the program writes to its standard output.
inline std::string RunProgram(const std::string& command)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    ::pclose(pipe);
    return out;
}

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
    return RunProgram(std::string(KORVANE_SIM_PATH) + " --board " + boardArg + " --max-ticks " +
                      std::to_string(ticks) + " " + file.string());
}

} // namespace screens_test
