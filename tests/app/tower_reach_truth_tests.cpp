// Which creatures each tower kind reaches, as the simulation decides it, held against what the towers
// help says of each kind in every shipped language: a paragraph that gives a kind creatures it never
// reaches, denies it ones it does, or keeps quiet about the ones it leaves alone, fails.
#include "app/resources/required_content.h"
#include "game/tables/tower_models.h"
#include "game_world/world_fixture.h"
#include "support/help_documents.h"
#include "support/shipped_content.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace {

// Enough ticks for every kind to turn, fire and land a shot on each of two creatures beside it.
constexpr int kReachTicks = 300;
constexpr int kOneHitPoint = 1;

// The creatures a kind acts on: it harms or slows them, or uncovers them when they are hidden.
struct TowerReach {
    bool ground = false;
    bool flying = false;
};

// ---- what the help says ----------------------------------------------------------------------

// One language's words for the two kinds of creature and for what a sentence says of them. An entry
// ending in '*' matches the start of a word (German joins and inflects: "Bodenkreatur", "fliegende"),
// any other the whole word, case aside.
struct ReachVocabulary {
    std::vector<std::string> ground;
    std::vector<std::string> flying;
    // The piece says the tower does not reach the creatures it names.
    std::vector<std::string> denial;
    // The piece names the only creatures the tower reaches.
    std::vector<std::string> exclusive;
};

const std::map<std::string, ReachVocabulary> kReachVocabularies{
    {"en",
     {{"ground*"},
      {"flying", "flyer*", "flier*", "air", "glider*"},
      {"cannot", "can't", "not", "no", "never", "neither", "nor", "useless", "alone"},
      {"only"}}},
    {"de",
     {{"boden*"},
      {"flieg*", "luft", "gleiter*"},
      {"nicht", "nie", "niemals", "kein*", "weder", "noch", "nutzlos", "ruhe"},
      {"nur"}}},
};

// The lower-case words of a piece (ASCII letters lowered; other bytes of a UTF-8 letter kept).
std::vector<std::string> PieceWords(const std::string& piece)
{
    std::vector<std::string> words(1);
    for (char c : piece) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalpha(byte) || byte >= 0x80 || c == '\'') {
            words.back().push_back(char(std::tolower(byte)));
        } else if (!words.back().empty()) {
            words.emplace_back();
        }
    }
    if (words.back().empty()) words.pop_back();
    return words;
}

bool NamesAny(const std::vector<std::string>& words, const std::vector<std::string>& entries)
{
    for (const std::string& word : words) {
        for (const std::string& entry : entries) {
            const bool prefix = entry.back() == '*';
            const std::string stem = prefix ? entry.substr(0, entry.size() - 1) : entry;
            if (prefix ? word.rfind(stem, 0) == 0 : word == stem) return true;
        }
    }
    return false;
}

// What a paragraph says of one kind of creature.
struct Said {
    bool reached = false;
    bool denied = false;
};

struct ParagraphSays {
    Said ground;
    Said flying;
};

// Reads the paragraph piece by piece (between commas and sentence marks): a piece that names one kind
// of creature says the tower reaches it, or with a denial that it does not; one that names the only
// creatures reached denies the others.
ParagraphSays ReadReachClaims(const std::string& paragraph, const ReachVocabulary& words)
{
    ParagraphSays says;
    size_t begin = 0;
    while (begin < paragraph.size()) {
        const size_t end = std::min(paragraph.find_first_of(",.;:!?", begin), paragraph.size());
        const std::vector<std::string> piece = PieceWords(paragraph.substr(begin, end - begin));
        begin = end + 1;
        const bool ground = NamesAny(piece, words.ground);
        const bool flying = NamesAny(piece, words.flying);
        if (!ground && !flying) continue;
        if (NamesAny(piece, words.denial)) {
            if (ground) says.ground.denied = true;
            if (flying) says.flying.denied = true;
        } else {
            if (ground) says.ground.reached = true;
            if (flying) says.flying.reached = true;
            const bool onlyOne = ground != flying && NamesAny(piece, words.exclusive);
            if (onlyOne) (ground ? says.flying : says.ground).denied = true;
        }
    }
    return says;
}

// How a paragraph's word on one kind of creature disagrees with the simulation; empty when it agrees.
std::string ReachFault(const Said& said, bool reaches, const std::string& creatures)
{
    if (reaches && said.denied) return "denies " + creatures + ", which the simulation shows it reaching";
    if (!reaches && said.reached) return "claims " + creatures + ", which it never reaches";
    if (!reaches && !said.denied) return "never says it leaves " + creatures + " alone";
    return {};
}

// Every disagreement between a towers help document and the simulation, one line each.
std::vector<std::string> ReachFaults(const std::string& document, const ReachVocabulary& words,
                                     const std::vector<TowerReach>& reach)
{
    std::vector<std::string> faults;
    const std::vector<test_support::HelpPassage> passages = test_support::ReadHelpPassages(document);
    for (int kind = 0; kind < kTowerKindCount; ++kind) {
        const auto paragraph = std::find_if(passages.begin(), passages.end(), [&](const test_support::HelpPassage& p) {
            return p.picture == kind && !p.title;
        });
        if (paragraph == passages.end()) {
            faults.push_back("no paragraph for tower kind " + std::to_string(kind));
            continue;
        }
        const ParagraphSays says = ReadReachClaims(paragraph->text, words);
        for (const std::string& fault : {ReachFault(says.ground, reach[size_t(kind)].ground, "ground creatures"),
                                         ReachFault(says.flying, reach[size_t(kind)].flying, "flying creatures")}) {
            if (!fault.empty()) faults.push_back("kind " + std::to_string(kind) + " " + fault + ": " + paragraph->text);
        }
    }
    return faults;
}

// The towers help document of a shipped language.
std::string ShippedTowersHelp(const test_support::ShippedLanguage& language)
{
    using test_support::TempFolder;
    const std::map<int, std::string> texts =
        test_support::ReadLanguageTexts(TempFolder::ReadFile(test_support::kRuntime / language.file));
    const std::string file = texts.at(help_topic_item::kFirstTopicTextId + test_support::kTowersTopic);
    return TempFolder::ReadFile(test_support::kRuntime / file);
}

// ---- what the simulation does ------------------------------------------------------------------

class TowerReachTruth : public WorldTest {
protected:
    // The creatures a tower of the kind, alone on the board, acts on when a ground creature and a flyer
    // stand together on the cell beside it. Each falls to the first hit, so that a tower that keeps to
    // one target moves on to the other.
    TowerReach ReachBeside(int kind, bool visible)
    {
        TearDown();
        SetUp();
        const Cell towerCell{10, 10};
        const Cell beside{12, 10};
        Place(kind, towerCell);
        const CreaturePtr ground = SpawnAt(beside, kOneHitPoint, 0, false, visible);
        // A flyer leaves at its route's end, a cell a tick even when it stands: its route is the one cell.
        const CreaturePtr flyer = SpawnAt(beside, kOneHitPoint, 0, true, visible, CellList(kReachTicks + 1, beside));
        const auto actedOn = [](const Creature& c) {
            return c.hitPoints < kOneHitPoint || c.slowCountdown > 0 || c.revealCountdown > 0;
        };
        TowerReach reach;
        for (int tick = 0; tick < kReachTicks && !(reach.ground && reach.flying); ++tick) {
            world->Tick();
            reach.ground = reach.ground || actedOn(*ground);
            reach.flying = reach.flying || actedOn(*flyer);
        }
        return reach;
    }

    // Each kind's reach, in kind order: on seen creatures, or on hidden ones (a radar's).
    std::vector<TowerReach> SimulatedReach()
    {
        std::vector<TowerReach> reach;
        for (int kind = 0; kind < kTowerKindCount; ++kind) {
            const TowerReach seen = ReachBeside(kind, true);
            const TowerReach hidden = ReachBeside(kind, false);
            const TowerReach r{seen.ground || hidden.ground, seen.flying || hidden.flying};
            EXPECT_TRUE(r.ground || r.flying) << "kind " << kind << " acted on nothing: the scenario shows nothing";
            reach.push_back(r);
        }
        return reach;
    }
};

// ---- the checks ----------------------------------------------------------------------------------

// Each kind's paragraph, in every language, agrees with the simulation on ground creatures and flyers.
TEST_F(TowerReachTruth, EveryTowerParagraphSaysWhichCreaturesTheKindReaches)
{
    const std::vector<TowerReach> reach = SimulatedReach();
    for (const test_support::ShippedLanguage& language : test_support::ShippedLanguages(test_support::kRuntime)) {
        SCOPED_TRACE(language.code);
        ASSERT_TRUE(kReachVocabularies.count(language.code)) << "no reach words for this language";
        const std::string document = ShippedTowersHelp(language);
        for (const std::string& fault : ReachFaults(document, kReachVocabularies.at(language.code), reach))
            ADD_FAILURE() << fault;
    }
}

// A copy of the shipped help with one kind's paragraph changed.
struct FalseParagraph {
    std::string language;
    int kind;
    std::string removed; // taken out of the paragraph first (empty: nothing)
    std::string added;   // appended to the paragraph
};

// The document with the paragraph after the kind's picture changed as the case says.
std::string ChangedCopy(std::string document, const FalseParagraph& change)
{
    size_t at = 0;
    for (int picture = 0; picture <= change.kind; ++picture) at = document.find("<img", at) + 1;
    const size_t end = document.find("</p>", at);
    if (!change.removed.empty()) {
        const size_t cut = document.find(change.removed, at);
        EXPECT_LT(cut, end) << change.removed;
        if (cut < end) document.erase(cut, change.removed.size());
    }
    document.insert(document.find("</p>", at), change.added);
    return document;
}

// The same check finds a sentence the simulation refutes, or a denial taken out, in a copy of the help.
TEST_F(TowerReachTruth, AFalseSentenceInACopyOfTheHelpFails)
{
    const std::vector<TowerReach> reach = SimulatedReach();
    std::map<std::string, std::string> shipped;
    for (const test_support::ShippedLanguage& language : test_support::ShippedLanguages(test_support::kRuntime))
        shipped[language.code] = ShippedTowersHelp(language);
    const FalseParagraph cases[] = {
        {"en", kTowerRocket, "", " It also brings down flying creatures."},
        {"en", kTowerRange, "", " Flyers fear it most."},
        {"en", kTowerSniper, "", " It cannot hit flying creatures."},
        {"en", kTowerAir, "", " Ground creatures feel its missiles too."},
        {"en", kTowerEarthquake, " It cannot touch flying creatures.", ""},
        {"de", kTowerRocket, "", " Auch fliegende Kreaturen holt er vom Himmel."},
        {"de", kTowerEarthquake, "", " Er trifft auch Kreaturen in der Luft."},
        {"de", kTowerSlowdown, "", " Bodenkreaturen bremst er nicht."},
        {"de", kTowerRange, " Teuer, aber stark gegen Gedränge und nutzlos gegen fliegende Kreaturen.", ""},
    };
    for (const FalseParagraph& c : cases) {
        SCOPED_TRACE(c.language + " kind " + std::to_string(c.kind) + ":" + c.removed + " / " + c.added);
        ASSERT_TRUE(shipped.count(c.language));
        const std::string copy = ChangedCopy(shipped.at(c.language), c);
        EXPECT_FALSE(ReachFaults(copy, kReachVocabularies.at(c.language), reach).empty());
    }
}

} // namespace
