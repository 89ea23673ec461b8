// Every scene command of the program, with its post function. Each command's Execute runs the show
// function that its screen binds (BindShowFunction<Command>) when that screen is built into the program.
#pragma once

#include "gui/scene/scene_command.h"
#include "gui/scene/scene_payloads.h"

namespace scene_command_tags {
struct ShowMainMenu { static constexpr const char* kName = "ShowMainMenuCommand"; };
struct ShowPlayers { static constexpr const char* kName = "ShowPlayersCommand"; };
struct ShowNewGameMenu { static constexpr const char* kName = "ShowNewGameMenuCommand"; };
struct ShowOptions { static constexpr const char* kName = "ShowOptionsCommand"; };
struct ShowHelpMenu { static constexpr const char* kName = "ShowHelpMenuCommand"; };
struct ShowAbout { static constexpr const char* kName = "ShowAboutCommand"; };
struct StartGame { static constexpr const char* kName = "StartGameCommand"; };
struct ShowHelpTopic { static constexpr const char* kName = "ShowHelpTopicCommand"; };
struct ShowHighScores { static constexpr const char* kName = "ShowHighScoresCommand"; };
struct PlayReplay { static constexpr const char* kName = "PlayReplayCommand"; };
struct ShowResults { static constexpr const char* kName = "ShowResultsCommand"; };
} // namespace scene_command_tags

using ShowMainMenuCommand = BoundSceneCommand<scene_command_tags::ShowMainMenu, NoPayload>;
using ShowPlayersCommand = BoundSceneCommand<scene_command_tags::ShowPlayers, NoPayload>;
using ShowNewGameMenuCommand = BoundSceneCommand<scene_command_tags::ShowNewGameMenu, NoPayload>;
using ShowOptionsCommand = BoundSceneCommand<scene_command_tags::ShowOptions, NoPayload>;
using ShowHelpMenuCommand = BoundSceneCommand<scene_command_tags::ShowHelpMenu, NoPayload>;
using ShowAboutCommand = BoundSceneCommand<scene_command_tags::ShowAbout, NoPayload>;
// Default {kind 0, resume 1}; (kind) starts a new game; (kind, resume).
using StartGameCommand = BoundSceneCommand<scene_command_tags::StartGame, StartGameParams>;
// The payload is the help text id (default 0).
using ShowHelpTopicCommand = BoundSceneCommand<scene_command_tags::ShowHelpTopic, int>;
// (entry, kind); default entry -1.
using ShowHighScoresCommand = BoundSceneCommand<scene_command_tags::ShowHighScores, HighScoreListRequest>;
// (record id, row, on-line, kind); default row -1.
using PlayReplayCommand = BoundSceneCommand<scene_command_tags::PlayReplay, ReplayRequest>;
// (result): the payload is a copy of it.
using ShowResultsCommand = BoundSceneCommand<scene_command_tags::ShowResults, GameResult>;

// Each posts a heap copy sharing the command's payload; returns 1.
inline int PostShowMainMenu(const ShowMainMenuCommand& c) { return PostSharingPayload(c); }
inline int PostShowPlayers(const ShowPlayersCommand& c) { return PostSharingPayload(c); }
inline int PostShowNewGameMenu(const ShowNewGameMenuCommand& c) { return PostSharingPayload(c); }
inline int PostShowOptions(const ShowOptionsCommand& c) { return PostSharingPayload(c); }
inline int PostShowHelpMenu(const ShowHelpMenuCommand& c) { return PostSharingPayload(c); }
inline int PostShowAbout(const ShowAboutCommand& c) { return PostSharingPayload(c); }
inline int PostStartGame(const StartGameCommand& c) { return PostSharingPayload(c); }
inline int PostShowHelpTopic(const ShowHelpTopicCommand& c) { return PostSharingPayload(c); }
inline int PostShowHighScores(const ShowHighScoresCommand& c) { return PostSharingPayload(c); }
inline int PostPlayReplay(const PlayReplayCommand& c) { return PostSharingPayload(c); }
inline int PostShowResults(const ShowResultsCommand& c) { return PostSharingPayload(c); }
