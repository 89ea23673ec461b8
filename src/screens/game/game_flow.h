// The two ends of a game: StartGame turns a start request into a prepared world and a game screen;
// the game-over handler enters the result with its replay in the local table, posts the results and
// plays the closing sound.
#pragma once

#include "game/world/game_services.h"
#include "gui/scene/scene_payloads.h"

#include <functional>
#include <string_view>

class GameWorld;

// The start kind of the tutorial; its world mode is stored as 0.
inline constexpr int kTutorialKind = 5;
// What every life left at the end of a game adds to its score.
inline constexpr int kPointsPerLife = 10;

// Where the seed of every new game comes from. An empty source restores the default, a random
// non-negative number; tests put a fixed one in place.
using GameSeedSource = std::function<int()>;
void SetGameSeedSource(GameSeedSource source);

// Clears the command log, then records and applies the board item's rectangle and a fresh seed: the
// first two entries of every replay written from the log.
void PrepareRecordedStart();

// Everything StartGame does to the world, the command lists and the live options, without the screen.
// A missing tutorial script throws "Missing resourrce!" after the world was prepared.
void PrepareGameStart(const StartGameParams& params);
// Prepares the game of the request and makes a new game screen current. Returns 1.
int StartGame(const StartGameParams& params);

// Records the game that has just ended in the world's tick: enters a placed result and its replay in
// the local table of the game's kind, posts the results and plays the closing sound. The world resets
// itself afterwards. A missing active player does not lose the game: the result is posted unplaced
// and the command log keeps the game until the next start. Returns 1.
int OnGameOver(const GameWorld& world);

// The application's game-over service over OnGameOver.
class GameOverRecorder final : public GameOverHandler {
public:
    void OnGameOver(const GameWorld& world) override;
};

GameOverRecorder& GameOverService();
