// Game start and game over.
#include "screens/game/game_flow.h"

#include "app/core/application.h"
#include "app/profile/high_score_table.h"
#include "app/profile/user_list.h"
#include "app/resources/required_content.h"
#include "base/files.h"
#include "game/commands/command_list.h"
#include "game/towers/tower_placement.h"
#include "game/world/game_world.h"
#include "gui/layout/item_config.h"
#include "gui/scene/scene_commands.h"
#include "screens/game/game_screen.h"
#include "sound/sound_system.h"
#include "sound/sounds.h"

#include <algorithm>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>

namespace {

constexpr int kLastGameKind = 3;

bool IsGameKind(int kind) { return kind >= 0 && kind <= kLastGameKind; }

// Stands in for the pocket computer's pseudo-random number call; non-negative so that the seed
// reads back from the command text as written.
int PlatformSeed()
{
    static std::random_device device;
    std::uniform_int_distribution<int> seeds(0, std::numeric_limits<int>::max());
    return seeds(device);
}

GameSeedSource& SeedSource()
{
    static GameSeedSource source;
    return source;
}

int NextSeed()
{
    const GameSeedSource& source = SeedSource();
    return source ? source() : PlatformSeed();
}

Options& LiveOptions()
{
    Application* application = Application::Instance();
    if (!application) throw std::logic_error("a game starts only once the application is installed");
    return application->m_options;
}

void StartTutorial(GameWorld& world)
{
    StreamHandle script = OpenResource(kTutorialFile);
    CommandLog::ReadText(*script, world.Layout().Border());
    ReplayQueue::List().CopyFrom(CommandLog::List());
    CommandLog::List().Clear();
    world.SetGameMode(kTutorialKind);
    LiveOptions().quick_game_type = 0;
    world.SetGameInProgress();
    world.SetPlayback(true);
    world.SetFast(false);
}

// The command log as the replay of the entry with that file index; false when it was not written.
bool WriteReplay(const GameWorld& world, int fileIndex, int kind)
{
    std::ostringstream text;
    CommandLog::WriteText(text, world.Layout().Border(), world.Mode());
    return WriteSettingsFile(ReplayFileName(fileIndex, kind), std::move(text).str());
}

static_assert(LocalResultEntry::kNotPlaced == GameResult::kNotPlaced);

// Enters the result in the local table of the world's mode, the command log as its replay.
void EnterLocalHighScore(const GameWorld& world, GameResult& result)
{
    const int kind = world.Mode();
    std::vector<TowerRecord> towers;
    world.Towers().CollectTowerRecords(towers);
    const LocalResultEntry entry = EnterLocalResult(kind, world.Layout().Border(), result.Total(), towers,
                                                    [&](int fileIndex) { return WriteReplay(world, fileIndex, kind); });
    result.place = entry.place;
    result.fileIndex = entry.fileIndex;
    result.saveFailed = entry.saveFailed;
    result.damagedTableKept = entry.damagedTableKept;
    if (result.place != GameResult::kNotPlaced) result.towers = std::move(towers);
}

} // namespace

void SetGameSeedSource(GameSeedSource source) { SeedSource() = std::move(source); }

void PrepareRecordedStart()
{
    CommandLog::List().Clear();
    const ItemConfig& board = LookupItemConfig(kBoardItem.group, kBoardItem.index);
    CommandLog::AppendBoardRect(board.x0, board.y0, board.x1, board.y1);
    ApplyBoardRect({board.x0, board.y0, board.x1, board.y1});
    const int seed = NextSeed();
    CommandLog::AppendSeed(seed);
    SetGameSeed(seed);
}

void PrepareGameStart(const StartGameParams& params)
{
    // The first use of the world loads the skin behind the loading screen, before the board
    // rectangle, which may rebuild the world.
    const bool inProgress = GameWorld::Instance().InProgress();
    if (params.ResumesGame()) {
        if (inProgress) return;
        PrepareRecordedStart();
        GameWorld& world = GameWorld::Instance();
        // A stored kind that is no game kind (a hand-edited settings file) keeps the world's mode,
        // as a start request of such a kind does: mode 5 would play the tutorial's waves recorded
        // as mode 0, and any other would name a table that does not exist.
        const int kind = LiveOptions().quick_game_type;
        if (IsGameKind(kind)) world.SetGameMode(kind);
        world.SetGameInProgress();
        return;
    }

    PrepareRecordedStart();
    GameWorld& world = GameWorld::Instance();
    if (world.InProgress()) world.Reset();
    if (params.kind == kTutorialKind) {
        StartTutorial(world);
        return;
    }
    if (IsGameKind(params.kind)) {
        world.SetGameMode(params.kind);
        LiveOptions().quick_game_type = params.kind;
    }
    world.SetGameInProgress();
    world.SetPlayback(false);
}

int StartGame(const StartGameParams& params)
{
    PrepareGameStart(params);
    ShowGameScreen();
    return 1;
}

int OnGameOver(const GameWorld& world)
{
    GameResult result;
    result.bonus = world.BonusTotal();
    result.points = world.ScoreTotal() - result.bonus;
    result.waves = world.Waves().waveIndex;
    result.livesScore = std::max(0, world.Lives() * kPointsPerLife);
    if (result.points > 0 && !world.Playback()) EnterLocalHighScore(world, result);
    result.won = world.Lives() > 0;
    result.mode = world.Mode();
    result.playback = world.Playback();

    PostShowResults(ShowResultsCommand(result));
    SoundSystem::PlaySample(Sounds::Effect(result.won ? SoundEffect::Congratulation : SoundEffect::GameOver));
    return 1;
}

void GameOverRecorder::OnGameOver(const GameWorld& world) { ::OnGameOver(world); }

GameOverRecorder& GameOverService()
{
    static GameOverRecorder service;
    return service;
}
