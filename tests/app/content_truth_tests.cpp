// What the help documents and hints tell a player, held against the game itself: every game kind and
// tower they name carries the name the interface gives it in that language, every number they state
// and every rule they claim comes out of the balance tables or the simulation, no claim the game
// refutes comes back, and the start the tutorial shows is one a Short game pays for.
#include "app/profile/high_score_table.h"
#include "app/resources/required_content.h"
#include "app/resources/resource_manager.h"
#include "base/utf.h"
#include "game/commands/command_list.h"
#include "game/commands/replay_driver.h"
#include "game/tables/tower_models.h"
#include "game/tables/wave_lists.h"
#include "game/towers/tower.h"
#include "game/towers/tower_placement.h"
#include "game/world/game_world.h"
#include "game/world/simulation_reset.h"
#include "graphics/xml_text.h"
#include "screens/game/game_flow.h"
#include "support/help_documents.h"
#include "support/shipped_content.h"
#include "support/small_board.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using test_support::kRuntime;

constexpr int kGameCellSize = 10;
constexpr int kShortGame = 0;
constexpr int kLongGame = 1;
constexpr int kHardGame = 2;
constexpr int kRichGame = 3;
// The strong pair that closes a decade of waves.
constexpr int kPairKind = 7;
constexpr int kPairCount = 2;
constexpr int kWavesPerDecade = 10;
// Ticks enough for an upgrade or a sale before the first wave to finish.
constexpr int kShortBuildTicks = 20;
// Well past the length of the tutorial's start: a start that never ends stops here.
constexpr int kStartFrameLimit = 30000;
// The captions that name the two numbers a game adds up: the high-score list's column (the score, the
// total a game ends with) and the results' first summand (the points the creatures brought).
constexpr int kScoreColumnCaption = 2183;
constexpr int kPointsCaption = 2172;

// ---- what the game does ------------------------------------------------------------------------

bool Rises(const std::vector<int>& v)
{
    return std::adjacent_find(v.begin(), v.end(), [](int a, int b) { return b <= a; }) == v.end();
}

struct Facts {
    TowerModelTable towers;
    WaveLists waves;
    int startMoney = 0;
    int startLives = 0;
    int richMoney = 0;
    bool richPlaysHardWaves = false;
    // A Sniper bought, upgraded once and sold before the first wave, as the simulation pays it.
    int sniperPrice = 0;
    int sniperUpgradePrice = 0;
    int refundUpgradedOnce = 0;

    std::vector<int> Column(int kind, int TowerLevel::*field) const
    {
        std::vector<int> v;
        for (const TowerLevel& row : towers[size_t(kind)]) v.push_back(row.*field);
        return v;
    }
    std::vector<int> Reach(int kind) const { return Column(kind, &TowerLevel::maskSize); }
    std::vector<int> Damage(int kind) const { return Column(kind, &TowerLevel::damage); }

    bool ReachGrowsAtEveryLevel(int kind) const { return Rises(Reach(kind)); }
    bool ReachGrowsOnlyAtTheLast(int kind) const
    {
        const std::vector<int> n = Reach(kind);
        return std::all_of(n.begin(), n.end() - 1, [&](int v) { return v == n.front(); }) && n.back() > n.end()[-2];
    }
    bool ReachNeverGrows(int kind) const
    {
        const std::vector<int> n = Reach(kind);
        return std::all_of(n.begin(), n.end(), [&](int v) { return v == n.front(); });
    }
    bool EveryLevelHitsHarder(int kind) const { return Rises(Damage(kind)); }
    bool DoesNoDamage(int kind) const
    {
        const std::vector<int> d = Damage(kind);
        return std::all_of(d.begin(), d.end(), [](int v) { return v == 0; });
    }
    // Every kind but the radar hits harder at every level, and the radar does no damage at all.
    bool HarderExceptTheRadar() const
    {
        for (int k = 0; k < kTowerKindCount; ++k)
            if (k != kTowerRadar && !EveryLevelHitsHarder(k)) return false;
        return DoesNoDamage(kTowerRadar);
    }
    bool EveryKindHitsHarderAndReachesFurther() const
    {
        for (int k = 0; k < kTowerKindCount; ++k)
            if (!EveryLevelHitsHarder(k) || !ReachGrowsAtEveryLevel(k)) return false;
        return true;
    }
    bool FiveLevelsEach() const
    {
        return std::all_of(towers.begin(), towers.end(), [](const TowerModel& m) { return m.size() == 5; });
    }
    bool SevenKinds() const { return towers.size() == 7; }
    bool SevenKindsOfFiveLevels() const { return SevenKinds() && FiveLevelsEach(); }
    bool CheapestToBuy(int kind) const
    {
        for (int k = 0; k < kTowerKindCount; ++k)
            if (towers[size_t(k)][0].price < towers[size_t(kind)][0].price) return false;
        return true;
    }
    bool CostliestToBuy(int kind) const
    {
        for (int k = 0; k < kTowerKindCount; ++k)
            if (towers[size_t(k)][0].price > towers[size_t(kind)][0].price) return false;
        return true;
    }
    bool ReachesFurthestLevelForLevel(int kind) const
    {
        for (int k = 0; k < kTowerKindCount; ++k)
            for (int l = 0; l < kTowerLevelCount; ++l)
                if (Reach(k)[size_t(l)] > Reach(kind)[size_t(l)]) return false;
        return true;
    }
    bool ReachGrowsTheMost(int kind) const
    {
        const auto growth = [this](int k) { return Reach(k).back() - Reach(k).front(); };
        for (int k = 0; k < kTowerKindCount; ++k)
            if (growth(k) > growth(kind)) return false;
        return ReachGrowsAtEveryLevel(kind);
    }
    bool ShortestReachThatNeverGrows(int kind) const
    {
        for (int k = 0; k < kTowerKindCount; ++k)
            if (Reach(k).front() < Reach(kind).front()) return false;
        return ReachNeverGrows(kind);
    }
    bool FiresFasterAndReachesFurther(int kind) const
    {
        std::vector<int> reload = Column(kind, &TowerLevel::reload);
        std::transform(reload.begin(), reload.end(), reload.begin(), [](int v) { return -v; });
        return Rises(reload) && ReachGrowsAtEveryLevel(kind);
    }
    bool MoreMissilesAndDamage(int kind) const
    {
        return Rises(Column(kind, &TowerLevel::shotCount)) && EveryLevelHitsHarder(kind);
    }
    bool DamageDoubles(int kind) const
    {
        const std::vector<int> d = Damage(kind);
        for (size_t l = 1; l < d.size(); ++l)
            if (d[l] != 2 * d[l - 1]) return false;
        return true;
    }
    // The Hard game's list: the Long game's creatures, none weaker, some tougher, and its first wave sooner.
    bool HardIsLongTougherAndSooner() const
    {
        const WaveList& hard = waves.modes23;
        const WaveList& lng = waves.mode1;
        if (hard.size() != lng.size()) return false;
        bool tougher = false;
        for (size_t i = 0; i < hard.size(); ++i) {
            if (hard[i].kind != lng[i].kind || hard[i].hitPoints < lng[i].hitPoints) return false;
            tougher = tougher || hard[i].hitPoints > lng[i].hitPoints;
        }
        return tougher && hard.front().delay < lng.front().delay;
    }
    // The first pair's wave (1-based) when every tenth wave from it on, in every list, is the pair.
    int FirstPairWave() const
    {
        int first = 0;
        for (const WaveList* list : {&waves.mode0, &waves.mode1, &waves.modes23}) {
            int listFirst = 0;
            for (size_t i = 0; i < list->size(); ++i) {
                const bool pair = (*list)[i].kind == kPairKind && (*list)[i].count == kPairCount;
                if (pair && !listFirst) listFirst = int(i) + 1;
                const bool due = listFirst && (int(i) + 1 - listFirst) % kWavesPerDecade == 0;
                if (pair != due) return 0;
            }
            if (first && listFirst != first) return 0;
            first = listFirst;
        }
        return first;
    }
};

Facts GameFacts()
{
    Facts f;
    BuildBuiltinTowerModels(f.towers, kGameCellSize);
    BuildBuiltinWaveLists(f.waves, kGameCellSize);
    f.sniperPrice = f.towers[kTowerSniper][0].price;
    f.sniperUpgradePrice = f.towers[kTowerSniper][1].price;

    // Only the speeds depend on the cell size, and no claim names one.
    GameWorld& world = ResetSimulation({test_support::kSmallPortraitBoard, GameServices{}, SkinMetrics{}, 0});
    world.SetGameMode(kHardGame);
    const WaveList* hardWaves = &world.ActiveWaves();
    world.SetGameMode(kRichGame);
    f.richMoney = world.Money();
    f.richPlaysHardWaves = &world.ActiveWaves() == hardWaves;

    world.Reset();
    world.SetGameMode(kShortGame);
    f.startMoney = world.Money();
    f.startLives = world.Lives();
    // No wave starts in playback: the sale below is one before the first wave.
    world.SetPlayback(true);
    world.SetGameInProgress();
    world.SetPaused(false);
    const Cell cell{5, 5};
    EXPECT_TRUE(PlaceTower(world, {cell.x, cell.y, kTowerSniper}));
    EXPECT_TRUE(UpgradeTowerAt(world, cell));
    for (int i = 0; i < kShortBuildTicks; ++i) world.Tick();
    const int before = world.Money();
    SellTowerAt(world, cell);
    for (int i = 0; i < kShortBuildTicks; ++i) world.Tick();
    EXPECT_TRUE(world.Towers().Towers().empty()) << "the sale did not finish";
    EXPECT_FALSE(world.Waves().launched);
    f.refundUpgradedOnce = world.Money() - before;
    ClearSimulation();
    return f;
}

// ---- what the content says ---------------------------------------------------------------------

// Where a claim is made: a UI text, any paragraph of a help topic, or the paragraph that follows a
// topic's picture (the towers topic pictures the kinds in order, the games topic the game kinds).
struct Where {
    int textId = 0;
    int topic = -1;
    int picture = -1;
};
Where Text(int id) { return {id, -1, -1}; }
Where Topic(int topic) { return {0, topic, -1}; }
Where Picture(int topic, int picture) { return {0, topic, picture}; }
using test_support::kGamesTopic;
using test_support::kPlayTopic;
using test_support::kTowersTopic;

// A passage the player reads: one hint text, or one paragraph or picture title of a help topic.
struct Passage {
    std::string text;
    Where where;
    std::string name;
};

// A sentence the content must hold, its numbers (the regex's groups) and whether the game bears it out.
struct Claim {
    Where where;
    std::string pattern;
    std::vector<int> numbers;
    bool holds = true;
};

// A sentence whose rule the game refutes: it must appear nowhere.
struct Refuted {
    std::string phrase;
    bool refuted = false;
};

struct LanguageClaims {
    std::vector<Claim> claims;
    std::vector<Refuted> refuted;
    // Names the interface does not use for a thing it names (a game kind, a tower, the tower bar, the
    // score lists, a replay, the flying creatures, the score, the hidden creatures, calling a wave
    // early, the contact's e-mail), which earlier content did.
    std::vector<std::string> retiredNames;
    // The texts and the captions that speak of the score: each calls it by the high-score list's word.
    std::vector<int> scoreTexts;
    std::vector<int> scoreCaptions;
};

LanguageClaims EnglishClaims(const Facts& f)
{
    const std::string refund = "a Sniper bought for (\\d+) and upgraded for (\\d+) sells for (\\d+), not (\\d+)";
    const std::vector<int> refundNumbers{f.sniperPrice, f.sniperUpgradePrice, f.refundUpgradedOnce,
                                         f.sniperPrice + f.sniperUpgradePrice};
    const bool currentLevelOnly = f.refundUpgradedOnce == f.sniperUpgradePrice;
    const std::vector<int> hintRefundNumbers{f.refundUpgradedOnce, f.sniperPrice + f.sniperUpgradePrice};
    const std::string harder = "[Ee]very level hits harder, but the radar does no damage";
    const int pairWave = f.FirstPairWave();
    return {
        {
            {Topic(kPlayTopic), "one of your (\\d+) lives", {f.startLives}},
            {Topic(kPlayTopic), "Every tower has five levels", {}, f.FiveLevelsEach()},
            {Topic(kPlayTopic), refund, refundNumbers, currentLevelOnly},
            {Topic(kPlayTopic), "You start with (\\d+) in money", {f.startMoney}},
            {Topic(kPlayTopic), "plus (\\d+) points for every life you have left", {kPointsPerLife}},
            {Topic(kTowersTopic), "There are seven kinds of tower, each with five levels", {}, f.SevenKindsOfFiveLevels()},
            {Picture(kTowersTopic, kTowerSniper), "No tower costs less", {}, f.CheapestToBuy(kTowerSniper)},
            {Picture(kTowersTopic, kTowerSniper), "its reach grows at every level, the most of all", {},
             f.ReachGrowsTheMost(kTowerSniper)},
            {Picture(kTowersTopic, kTowerRocket), "No tower reaches further, level for level", {},
             f.ReachesFurthestLevelForLevel(kTowerRocket)},
            {Picture(kTowersTopic, kTowerRocket), "its reach grows at every level", {},
             f.ReachGrowsAtEveryLevel(kTowerRocket)},
            {Picture(kTowersTopic, kTowerRange), "Costly", {}, f.CostliestToBuy(kTowerRange)},
            {Picture(kTowersTopic, kTowerRange),
             "Its reach stays the same for its first four levels and grows only at the last", {},
             f.ReachGrowsOnlyAtTheLast(kTowerRange)},
            {Picture(kTowersTopic, kTowerSlowdown), "every level fires faster and reaches further", {},
             f.FiresFasterAndReachesFurther(kTowerSlowdown)},
            {Picture(kTowersTopic, kTowerAir), "more missiles and more damage at every level", {},
             f.MoreMissilesAndDamage(kTowerAir)},
            {Picture(kTowersTopic, kTowerAir), "its reach grows only at the last level", {},
             f.ReachGrowsOnlyAtTheLast(kTowerAir)},
            {Picture(kTowersTopic, kTowerEarthquake), "Its reach is short and never grows", {},
             f.ShortestReachThatNeverGrows(kTowerEarthquake)},
            {Picture(kTowersTopic, kTowerEarthquake), "its damage doubles with every level", {},
             f.DamageDoubles(kTowerEarthquake)},
            {Picture(kTowersTopic, kTowerRadar), "Does no damage", {}, f.DoesNoDamage(kTowerRadar)},
            {Picture(kTowersTopic, kTowerRadar), "Its reach grows with every level", {},
             f.ReachGrowsAtEveryLevel(kTowerRadar)},
            {Picture(kGamesTopic, kShortGame), "(\\d+) waves on one route", {int(f.waves.mode0.size())}},
            {Picture(kGamesTopic, kShortGame), "You start with (\\d+) in money and (\\d+) lives",
             {f.startMoney, f.startLives}},
            {Picture(kGamesTopic, kLongGame), "(\\d+) waves on two routes", {int(f.waves.mode1.size())}},
            {Picture(kGamesTopic, kHardGame),
             "The (\\d+) waves of the Long game with tougher creatures, and the first waves come sooner",
             {int(f.waves.modes23.size())}, f.HardIsLongTougherAndSooner()},
            {Picture(kGamesTopic, kRichGame), "The waves of the Hard game, but you start with (\\d+) in money",
             {f.richMoney}, f.richPlaysHardWaves},
            {Topic(kGamesTopic), "From the (\\d+)th wave on, every tenth wave is a pair of strong creatures",
             {pairWave}, pairWave > 0},
            {Topic(kGamesTopic), "The tutorial plays a game of (\\d+) waves", {int(f.waves.tutorial.size())}},
            {Topic(kGamesTopic), "every life you have left is worth (\\d+) points more", {kPointsPerLife}},
            {Topic(kGamesTopic), "score = points \\+ bonus \\+ (\\d+) x lives left", {kPointsPerLife}},
            {Topic(kGamesTopic), "table of the (\\d+) best scores", {kHighScorePlaces}},
            {Text(1107), "up to five levels", {}, f.FiveLevelsEach()},
            {Text(1107), harder, {}, f.HarderExceptTheRadar()},
            {Text(1109), "a Sniper upgraded once brings (\\d+), not (\\d+)", hintRefundNumbers, currentLevelOnly},
            {Text(1113),
             "Short game of (\\d+) waves on one route, a Long game or a Hard game of (\\d+) waves on two routes, "
             "or a Rich game that starts you with (\\d+) in money",
             {int(f.waves.mode0.size()), int(f.waves.mode1.size()), f.richMoney},
             f.waves.mode1.size() == f.waves.modes23.size()},
            {Text(2901), "the seven kinds of tower", {}, f.SevenKinds()},
            {Text(2903), "a Sniper upgraded once brings (\\d+), not (\\d+)", hintRefundNumbers, currentLevelOnly},
            {Text(2907), harder, {}, f.HarderExceptTheRadar()},
        },
        {
            {"hits harder and reaches further", !f.EveryKindHitsHarderAndReachesFurther()},
            {"whole price", currentLevelOnly},
            {"everything back", currentLevelOnly},
            {"for free", currentLevelOnly},
            {"at no cost", currentLevelOnly},
        },
        {"radar tower", "toolbar"},
        {251, 1004, 1111, 2500, 2906},
        {2090, 2177, 2178},
    };
}

LanguageClaims GermanClaims(const Facts& f)
{
    const std::string refund = "Ein Schütze, für (\\d+) gekauft und für (\\d+) ausgebaut, bringt (\\d+), nicht (\\d+)";
    const std::vector<int> refundNumbers{f.sniperPrice, f.sniperUpgradePrice, f.refundUpgradedOnce,
                                         f.sniperPrice + f.sniperUpgradePrice};
    const bool currentLevelOnly = f.refundUpgradedOnce == f.sniperUpgradePrice;
    const std::vector<int> hintRefundNumbers{f.refundUpgradedOnce, f.sniperPrice + f.sniperUpgradePrice};
    const std::string harder = "[Jj]ede Stufe trifft härter, nur das Radar richtet keinen Schaden an";
    const int pairWave = f.FirstPairWave();
    return {
        {
            {Topic(kPlayTopic), "eines deiner (\\d+) Leben", {f.startLives}},
            {Topic(kPlayTopic), "Jeder Turm hat fünf Stufen", {}, f.FiveLevelsEach()},
            {Topic(kPlayTopic), refund, refundNumbers, currentLevelOnly},
            {Topic(kPlayTopic), "Du beginnst mit (\\d+) Geld", {f.startMoney}},
            {Topic(kPlayTopic), "und (\\d+) für jedes Leben, das dir bleibt", {kPointsPerLife}},
            {Topic(kTowersTopic), "Es gibt sieben Turmarten mit je fünf Stufen", {}, f.SevenKindsOfFiveLevels()},
            {Picture(kTowersTopic, kTowerSniper), "Kein Turm kostet weniger", {}, f.CheapestToBuy(kTowerSniper)},
            {Picture(kTowersTopic, kTowerSniper), "seine Reichweite wächst mit jeder Stufe, am meisten von allen", {},
             f.ReachGrowsTheMost(kTowerSniper)},
            {Picture(kTowersTopic, kTowerRocket), "Kein Turm reicht weiter, Stufe für Stufe", {},
             f.ReachesFurthestLevelForLevel(kTowerRocket)},
            {Picture(kTowersTopic, kTowerRocket), "seine Reichweite wächst mit jeder Stufe", {},
             f.ReachGrowsAtEveryLevel(kTowerRocket)},
            {Picture(kTowersTopic, kTowerRange), "Teuer", {}, f.CostliestToBuy(kTowerRange)},
            {Picture(kTowersTopic, kTowerRange),
             "Seine Reichweite bleibt in den ersten vier Stufen gleich und wächst erst mit der letzten", {},
             f.ReachGrowsOnlyAtTheLast(kTowerRange)},
            {Picture(kTowersTopic, kTowerSlowdown), "mit jeder Stufe feuert er schneller und reicht weiter", {},
             f.FiresFasterAndReachesFurther(kTowerSlowdown)},
            {Picture(kTowersTopic, kTowerAir), "mit jeder Stufe mehr Raketen und mehr Schaden", {},
             f.MoreMissilesAndDamage(kTowerAir)},
            {Picture(kTowersTopic, kTowerAir), "seine Reichweite wächst erst mit der letzten Stufe", {},
             f.ReachGrowsOnlyAtTheLast(kTowerAir)},
            {Picture(kTowersTopic, kTowerEarthquake), "Seine Reichweite ist klein und wächst nie", {},
             f.ShortestReachThatNeverGrows(kTowerEarthquake)},
            {Picture(kTowersTopic, kTowerEarthquake), "sein Schaden verdoppelt sich mit jeder Stufe", {},
             f.DamageDoubles(kTowerEarthquake)},
            {Picture(kTowersTopic, kTowerRadar), "Richtet keinen Schaden an", {}, f.DoesNoDamage(kTowerRadar)},
            {Picture(kTowersTopic, kTowerRadar), "Seine Reichweite wächst mit jeder Stufe", {},
             f.ReachGrowsAtEveryLevel(kTowerRadar)},
            {Picture(kGamesTopic, kShortGame), "(\\d+) Wellen auf einer Route", {int(f.waves.mode0.size())}},
            {Picture(kGamesTopic, kShortGame), "Du beginnst mit (\\d+) Geld und (\\d+) Leben",
             {f.startMoney, f.startLives}},
            {Picture(kGamesTopic, kLongGame), "(\\d+) Wellen auf zwei Routen", {int(f.waves.mode1.size())}},
            {Picture(kGamesTopic, kHardGame),
             "Die (\\d+) Wellen des Marathons mit zäheren Kreaturen, und die ersten Wellen kommen früher",
             {int(f.waves.modes23.size())}, f.HardIsLongTougherAndSooner()},
            {Picture(kGamesTopic, kRichGame), "Die Wellen des Härtetests, aber du beginnst mit (\\d+) Geld",
             {f.richMoney}, f.richPlaysHardWaves},
            {Topic(kGamesTopic), "Ab der (\\d+)\\. Welle ist jede zehnte Welle ein Paar starker Kreaturen", {pairWave},
             pairWave > 0},
            {Topic(kGamesTopic), "Das Tutorial spielt dir ein Spiel von (\\d+) Wellen", {int(f.waves.tutorial.size())}},
            {Topic(kGamesTopic), "kommen für jedes verbliebene Leben (\\d+) dazu", {kPointsPerLife}},
            {Topic(kGamesTopic), "Punktzahl = Punkte \\+ Bonus \\+ (\\d+) x übrige Leben", {kPointsPerLife}},
            {Topic(kGamesTopic), "Bestenliste mit den (\\d+) besten Punktzahlen", {kHighScorePlaces}},
            {Text(1107), "bis zu fünf Stufen", {}, f.FiveLevelsEach()},
            {Text(1107), harder, {}, f.HarderExceptTheRadar()},
            {Text(1109), "Ein einmal ausgebauter Schütze bringt (\\d+), nicht (\\d+)", hintRefundNumbers, currentLevelOnly},
            {Text(1113),
             "Der Sprint dauert (\\d+) Wellen auf einer Route, Marathon und Härtetest (\\d+) Wellen auf zwei "
             "Routen, und im Goldrausch hast du (\\d+) Startgeld",
             {int(f.waves.mode0.size()), int(f.waves.mode1.size()), f.richMoney},
             f.waves.mode1.size() == f.waves.modes23.size()},
            {Text(2901), "die sieben Turmarten", {}, f.SevenKinds()},
            {Text(2903), "bringt ein einmal ausgebauter Schütze nur (\\d+)", {f.refundUpgradedOnce}, currentLevelOnly},
            {Text(2907), harder, {}, f.HarderExceptTheRadar()},
        },
        {
            {"trifft härter und weiter", !f.EveryKindHitsHarderAndReachesFurther()},
            {"ganzen Preis", currentLevelOnly},
            {"vollen Preis", currentLevelOnly},
            {"alles zurück", currentLevelOnly},
            {"kostenlos", currentLevelOnly},
        },
        {"Kurzes Spiel", "Langes Spiel", "Schweres Spiel", "Reicher Start", "Scharfschütze", "Radarturm",
         "Werkzeugleiste", "Wiederholung", "Tabelle", "Online-Tabelle", "Flieger", "Ergebnis", "unsichtbar",
         "vorziehen", "vorgezogen", "email", "Punkteserver"},
        {1004, 1111, 2500, 2906},
        {2090, 2175},
    };
}

const std::map<std::string, LanguageClaims (*)(const Facts&)> kClaimsByLanguage{
    {"en", EnglishClaims},
    {"de", GermanClaims},
};

// ---- reading the shipped content ----------------------------------------------------------------

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80; }

// Where the name begins a word of the text (any ending: German inflects), case aside.
bool UsesName(const std::string& text, const std::string& name)
{
    const std::string t = Lower(text);
    const std::string n = Lower(name);
    for (size_t at = t.find(n); at != std::string::npos; at = t.find(n, at + 1))
        if (at == 0 || !IsLetter(t[at - 1])) return true;
    return false;
}

struct ShippedLanguageContent {
    std::string code;
    std::map<int, std::string> texts;
    std::map<int, std::string> captions;
    std::vector<Passage> passages;
    std::vector<std::string> Alts(int topic) const
    {
        std::vector<std::string> alts;
        for (const Passage& p : passages)
            if (p.where.topic == topic && p.name == "img") alts.push_back(p.text);
        return alts;
    }
};

// The text ids of the tutorial's hints, as the game reads the script.
std::vector<int> TutorialHintTexts()
{
    std::istringstream stream(test_support::TempFolder::ReadFile(kRuntime / wide_to_utf8(kTutorialFile)));
    CommandLog::ReadText(stream, 0);
    std::vector<int> ids;
    for (const Command& command : CommandLog::List())
        if (command.index() == kCommandHint) ids.push_back(command.get<HintCommand>().textId);
    CommandLog::ResetAll();
    return ids;
}

ShippedLanguageContent ReadLanguage(const test_support::ShippedLanguage& language)
{
    const std::string languageFile = test_support::TempFolder::ReadFile(kRuntime / language.file);
    ShippedLanguageContent content{language.code, test_support::ReadLanguageTexts(languageFile),
                                   test_support::ReadLanguageTexts(languageFile, test_support::kCaptionTable), {}};
    std::vector<int> hints = TutorialHintTexts();
    for (int page = kFirstHintPage; page <= kLastHintPage; page += kHintPageStep) {
        hints.push_back(page);
        hints.push_back(page + 1);
    }
    for (int id : hints) content.passages.push_back({content.texts[id], Text(id), "text " + std::to_string(id)});

    for (int topic = 0; topic < help_topic_item::kTopicCount; ++topic) {
        const std::string file = content.texts[help_topic_item::kFirstTopicTextId + topic];
        for (const test_support::HelpPassage& h :
             test_support::ReadHelpPassages(test_support::TempFolder::ReadFile(kRuntime / file))) {
            const Where where = h.picture >= 0 ? Picture(topic, h.picture) : Topic(topic);
            content.passages.push_back({h.text, where, h.title ? "img" : file});
        }
    }
    // A no-break space keeps a formula on one line; the claims read it as any space.
    for (Passage& p : content.passages) {
        static const std::string kNoBreakSpace = "\xC2\xA0";
        for (size_t at = p.text.find(kNoBreakSpace); at != std::string::npos; at = p.text.find(kNoBreakSpace, at))
            p.text.replace(at, kNoBreakSpace.size(), 1, ' ');
    }
    return content;
}

bool Matches(const Where& where, const Where& passage)
{
    if (where.textId) return passage.textId == where.textId;
    if (where.topic != passage.topic) return false;
    return where.picture < 0 || where.picture == passage.picture;
}

class ContentTruth : public testing::Test {
protected:
    static void SetUpTestSuite() { s_facts = new Facts(GameFacts()); }
    static void TearDownTestSuite()
    {
        delete s_facts;
        s_facts = nullptr;
    }

    void SetUp() override
    {
        for (const test_support::ShippedLanguage& language : test_support::ShippedLanguages(kRuntime))
            m_languages.push_back(ReadLanguage(language));
        ASSERT_FALSE(m_languages.empty());
    }

    // Every language's names of the game kinds (0..3) and the tower kinds (0..6), in kind order.
    static std::vector<std::string> GameKindNames(const ShippedLanguageContent& l)
    {
        std::vector<std::string> names;
        for (int k = 0; k < kGameKindCount; ++k) names.push_back(l.texts.at(kGameKindFirstText + k));
        return names;
    }
    static std::vector<std::string> TowerNames(const ShippedLanguageContent& l)
    {
        std::vector<std::string> names;
        for (int k = 0; k < kTowerKindCount; ++k)
            names.push_back(l.texts.at(game_screen_item::kFirstTowerKindTextId + k));
        return names;
    }

    static Facts* s_facts;
    std::vector<ShippedLanguageContent> m_languages;
};

Facts* ContentTruth::s_facts = nullptr;

// ---- the checks ----------------------------------------------------------------------------------

// The towers topic pictures each kind and the games topic each game kind, in kind order, titled with
// the name the buttons, lists and caption give it.
TEST_F(ContentTruth, HelpPicturesAreTitledWithTheInterfacesNames)
{
    for (const ShippedLanguageContent& l : m_languages) {
        SCOPED_TRACE(l.code);
        EXPECT_EQ(l.Alts(kTowersTopic), TowerNames(l));
        EXPECT_EQ(l.Alts(kGamesTopic), GameKindNames(l));
    }
}

// No help page, hint, text or caption calls a game kind or tower by another language's name, or anything
// the interface names by a name the interface does not use.
TEST_F(ContentTruth, NoTextHelpOrHintUsesAnotherNameForWhatTheInterfaceNames)
{
    for (const ShippedLanguageContent& l : m_languages) {
        SCOPED_TRACE(l.code);
        ASSERT_TRUE(kClaimsByLanguage.count(l.code)) << "no claims are checked for this language";
        std::vector<std::string> own = GameKindNames(l);
        const std::vector<std::string> towers = TowerNames(l);
        own.insert(own.end(), towers.begin(), towers.end());
        std::vector<std::string> foreign = kClaimsByLanguage.at(l.code)(*s_facts).retiredNames;
        for (const ShippedLanguageContent& other : m_languages) {
            if (other.code == l.code) continue;
            std::vector<std::string> names = GameKindNames(other);
            const std::vector<std::string> otherTowers = TowerNames(other);
            names.insert(names.end(), otherTowers.begin(), otherTowers.end());
            for (const std::string& name : names) {
                const bool shared = std::any_of(own.begin(), own.end(), [&](const std::string& o) { return Lower(o) == Lower(name); });
                if (!shared) foreign.push_back(name);
            }
        }
        for (const Passage& p : l.passages)
            for (const std::string& name : foreign) EXPECT_FALSE(UsesName(p.text, name)) << p.name << " says \"" << name << "\": " << p.text;
        for (const auto* table : {&l.texts, &l.captions})
            for (const auto& [id, text] : *table)
                for (const std::string& name : foreign) EXPECT_FALSE(UsesName(text, name)) << id << " says \"" << name << "\": " << text;
    }
}

// The score (what a game adds up to, as the high-score list's column names it) and the points the
// creatures brought (its first summand on the results screen) have words of their own, and every text
// and caption that speaks of the score uses the score's word.
TEST_F(ContentTruth, TheScoreAndThePointsAreNamedApartAndTheScoreAlike)
{
    for (const ShippedLanguageContent& l : m_languages) {
        SCOPED_TRACE(l.code);
        ASSERT_TRUE(kClaimsByLanguage.count(l.code)) << "no claims are checked for this language";
        const std::string score = l.captions.at(kScoreColumnCaption);
        const std::string points = l.captions.at(kPointsCaption);
        EXPECT_FALSE(UsesName(score, points) || UsesName(points, score)) << "\"" << score << "\" and \"" << points << "\"";
        const LanguageClaims claims = kClaimsByLanguage.at(l.code)(*s_facts);
        for (int id : claims.scoreTexts) EXPECT_TRUE(UsesName(l.texts.at(id), score)) << "text " << id << ": " << l.texts.at(id);
        for (int id : claims.scoreCaptions)
            EXPECT_TRUE(UsesName(l.captions.at(id), score)) << "caption " << id << ": " << l.captions.at(id);
    }
}

// Each language's sentences about numbers and rules are there, their numbers are the game's and the
// game bears their rules out; and no number in any hint or help paragraph goes unchecked.
TEST_F(ContentTruth, EveryNumberAndRuleTheHelpAndHintsStateIsTheGames)
{
    for (const ShippedLanguageContent& l : m_languages) {
        SCOPED_TRACE(l.code);
        ASSERT_TRUE(kClaimsByLanguage.count(l.code)) << "no claims are checked for this language";
        const LanguageClaims claims = kClaimsByLanguage.at(l.code)(*s_facts);
        // Per passage, the byte spans of the claims found in it.
        std::map<const Passage*, std::vector<std::pair<size_t, size_t>>> checked;
        for (const Claim& claim : claims.claims) {
            SCOPED_TRACE(claim.pattern);
            const std::regex pattern(claim.pattern);
            bool found = false;
            for (const Passage& p : l.passages) {
                std::smatch m;
                if (!Matches(claim.where, p.where) || !std::regex_search(p.text, m, pattern)) continue;
                found = true;
                checked[&p].push_back({size_t(m.position(0)), size_t(m.position(0) + m.length(0))});
                ASSERT_EQ(m.size() - 1, claim.numbers.size());
                for (size_t i = 0; i < claim.numbers.size(); ++i) EXPECT_EQ(std::stoi(m[i + 1].str()), claim.numbers[i]) << "number " << i + 1;
                break;
            }
            EXPECT_TRUE(found) << "the claim is missing from its place";
            EXPECT_TRUE(claim.holds) << "the game does not bear the claim out";
        }
        for (const Passage& p : l.passages) {
            const std::regex digits("\\d+");
            for (auto it = std::sregex_iterator(p.text.begin(), p.text.end(), digits); it != std::sregex_iterator(); ++it) {
                const size_t at = size_t(it->position(0));
                const auto& spans = checked[&p];
                const bool covered = std::any_of(spans.begin(), spans.end(), [&](const auto& s) { return s.first <= at && at < s.second; });
                EXPECT_TRUE(covered) << p.name << ": the number " << it->str() << " is not checked: " << p.text;
            }
        }
    }
}

// Rules the game refutes (every level of every tower reaching further, a sale before the first wave
// returning all that was spent) stay out of every hint and help page.
TEST_F(ContentTruth, NoHelpOrHintClaimsWhatTheGameRefutes)
{
    for (const ShippedLanguageContent& l : m_languages) {
        SCOPED_TRACE(l.code);
        ASSERT_TRUE(kClaimsByLanguage.count(l.code)) << "no claims are checked for this language";
        for (const Refuted& r : kClaimsByLanguage.at(l.code)(*s_facts).refuted) {
            EXPECT_TRUE(r.refuted) << "\"" << r.phrase << "\" is true after all";
            for (const Passage& p : l.passages) EXPECT_FALSE(UsesName(p.text, r.phrase)) << p.name << ": " << p.text;
        }
    }
}

// ---- the tutorial's start in a Short game ---------------------------------------------------------

// The towers standing when the script's last command has run, by cell: kind and level.
using StandingTowers = std::map<std::pair<int, int>, std::pair<int, int>>;

struct ScriptRun {
    StandingTowers towers;
    int waves = 0;
    int lives = 0;
    bool ended = false;
    // The game ended (a Short game cannot be won in the script's 20 waves: it was lost).
    bool over = false;
};

// Plays the command text on the board as a game of the mode; the towers are taken when the queue has
// run dry, the rest once the last creature is gone (or the game ended).
ScriptRun PlayScript(const std::string& text, int mode, const PixelRect& board)
{
    ScriptRun run;
    GameWorld& world = ResetSimulation({board, GameServices{}, SkinMetrics{}, 0});
    std::istringstream stream(text);
    CommandLog::ReadText(stream, world.Layout().Border());
    ReplayQueue::List().CopyFrom(CommandLog::List());
    CommandLog::List().Clear();
    world.SetGameMode(mode);
    world.SetGameInProgress();
    world.SetPlayback(true);
    world.SetFast(false);
    world.SetPaused(false);
    bool taken = false;
    for (int frame = 0; frame < kStartFrameLimit; ++frame) {
        RunGameFrame();
        if (!taken && ReplayQueue::List().Empty()) {
            for (const TowerPtr& t : world.Towers().Towers()) run.towers[{t->cell.x, t->cell.y}] = {t->Kind(), t->level};
            taken = true;
        }
        if (taken && (world.Creatures().Count() == 0 || !world.InProgress())) {
            run.ended = true;
            break;
        }
    }
    run.over = !world.InProgress();
    run.waves = world.Waves().waveIndex;
    run.lives = world.Lives();
    ClearSimulation();
    return run;
}

class TutorialStart : public testing::Test {
protected:
    void SetUp() override
    {
        test_support::CopyUiContent(m_folder, kRuntime);
        ResourceManager::Create();
    }
    void TearDown() override { ResourceManager::Destroy(); }

    // The set's board rectangle, from the tables loaded at exactly its size.
    PixelRect BoardOf(test_support::SizeSet set)
    {
        std::filesystem::remove(m_folder.Settings() / "cached_resources.dat");
        EXPECT_EQ(ResourceManager::Instance().Load(u"en", set.width, set.height), LoadResult::Loaded);
        const ItemConfig& item = ResourceManager::Instance().GetItemConfig(kBoardItem.group, kBoardItem.index);
        return {item.x0, item.y0, item.x1, item.y1};
    }

    test_support::TempFolder m_folder;
};

// The tutorial's start: its commands up to the second wave and the wait after it (what follows is paid
// by that wave's big reward). Empty when the script has fewer waves.
std::string TutorialStartText(const std::string& tutorial)
{
    constexpr int kStartWaves = 2;
    std::istringstream in(tutorial);
    std::string start;
    int waves = 0;
    for (std::string line; std::getline(in, line);) {
        start += line + "\n";
        if (waves == kStartWaves) return start; // the wait after the last wave of the start
        if (line == "2") ++waves;
    }
    return {};
}

// The tutorial's start, played as a Short game on every board, builds every tower the tutorial builds
// in it (each is paid for when the script builds it), and the game is alive when its waves are over.
TEST_F(TutorialStart, IsOneAShortGamePaysForAndSurvives)
{
    const std::string tutorial =
        TutorialStartText(test_support::TempFolder::ReadFile(kRuntime / wide_to_utf8(kTutorialFile)));
    ASSERT_EQ(tutorial.substr(0, 2), std::to_string(kTutorialKind) + "\n");
    std::string shortGame = tutorial;
    shortGame.replace(0, 1, std::to_string(kShortGame));
    for (test_support::SizeSet set : test_support::kSizeSets) {
        SCOPED_TRACE(test_support::SizeSetName(set));
        const PixelRect board = BoardOf(set);
        const ScriptRun shown = PlayScript(tutorial, kTutorialKind, board);
        const ScriptRun copied = PlayScript(shortGame, kShortGame, board);
        ASSERT_TRUE(copied.ended) << "the start's waves never ended";
        EXPECT_FALSE(copied.over) << "a Short game with this start is lost";
        EXPECT_GT(copied.lives, 0);
        EXPECT_FALSE(shown.towers.empty());
        for (const auto& [cell, tower] : shown.towers) {
            SCOPED_TRACE("tower at " + std::to_string(cell.first) + "," + std::to_string(cell.second));
            ASSERT_TRUE(copied.towers.count(cell)) << "not paid for in a Short game";
            EXPECT_EQ(copied.towers.at(cell), tower) << "an upgrade was not paid for in a Short game";
        }
        EXPECT_EQ(copied.towers.size(), shown.towers.size());
    }
}

} // namespace
