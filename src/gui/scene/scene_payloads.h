// The records that scene commands carry to the screens they open.
#pragma once

#include "game/towers/tower_grid.h"

#include <vector>

// The payload of a command that carries nothing.
struct NoPayload {
    unsigned char unused = 0;
};

// A start request: kind 0..3, 5 the tutorial, any other the world's current mode.
struct StartGameParams {
    // The command's default: continue the running game (or a quick game of the stored kind).
    StartGameParams() = default;
    // A new game of that kind.
    explicit StartGameParams(int gameKind) : kind(gameKind), resume(0) {}
    StartGameParams(int gameKind, int resumeFlag) : kind(gameKind), resume(resumeFlag) {}

    // Only the lowest byte of resume counts.
    bool ResumesGame() const { return (resume & 0xFF) != 0; }

    int kind = 0;
    int resume = 1;
};

// The high-score list to open and the row to select there.
struct HighScoreListRequest {
    static constexpr int kNoEntry = -1;

    HighScoreListRequest() = default;
    HighScoreListRequest(int entryRow, int gameKind) : entry(entryRow), kind(gameKind) {}

    int entry = kNoEntry;
    int kind = 0;
};

// The replay the high-score list opens in the replay viewer.
struct ReplayRequest {
    ReplayRequest() = default;
    ReplayRequest(int record, int chosenRow, bool fromOnline, int gameKind)
        : recordId(record), row(chosenRow), online(fromOnline), kind(gameKind)
    {
    }

    // The local replay file's index, or the server's record id.
    int recordId = 0;
    // Returned to the list when the viewer closes.
    int row = -1;
    bool online = false;
    int kind = 0;
};

// How a game ended, as the results screen shows it and the high-score entry keeps it.
struct GameResult {
    static constexpr int kNotPlaced = -1;

    // The score shown and stored.
    int Total() const { return points + bonus + livesScore; }

    int place = kNotPlaced;
    bool won = false;
    // The world's score less the early-call bonus.
    int points = 0;
    int waves = 0;
    int bonus = 0;
    // 10 per life left, never below 0.
    int livesScore = 0;
    // Filled only when the entry placed.
    std::vector<TowerRecord> towers;
    int mode = 0;
    // Set whenever an entry was attempted, also when it did not place.
    int fileIndex = -1;
    bool playback = false;
    // The entry placed but its table or replay could not be written: it was not entered.
    bool saveFailed = false;
    // The table's file was damaged and is kept as a copy.
    bool damagedTableKept = false;
};
