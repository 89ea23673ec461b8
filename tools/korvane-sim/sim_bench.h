// The benchmark game: a heavy mode-3 game with many towers of every kind through all 80 waves,
// recorded live and then replayed against the clock.
#pragma once

#include "game/geometry/board_types.h"

#include <string>

struct BenchReport {
    long long ticks = 0;
    double seconds = 0;
    long long peakLiveObjects = 0;
    int waves = 0;
    int towers = 0;
    bool over = false;
};

// The command text of the benchmark game, played on the board.
std::string RecordBenchGame(const PixelRect& board);
// Replays the text (one driver step per frame) and times it.
BenchReport TimeReplay(const PixelRect& board, const std::string& text);
