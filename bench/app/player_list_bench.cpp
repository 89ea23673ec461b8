// Reading the player list "users.txt", which every players screen step and the main menu read again, and
// the players screen's steps that change it: a usual list and one of many players.
#include "app/profile/active_user.h"
#include "app/profile/user_list.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::u16string PlayerName(int number)
{
    std::u16string name = u"Player ";
    for (char digit : std::to_string(number)) name.push_back(static_cast<char16_t>(digit));
    return name;
}

// A list of `count` players written to the temporary folder.
void WriteList(int count)
{
    UserList list;
    for (int i = 0; i < count; ++i) list.AddUser(PlayerName(i));
    if (!list.Save()) throw std::runtime_error("the list cannot be written");
}

void LoadList(benchmark::State& state)
{
    test_support::TempFolder folder;
    WriteList(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        UserList loaded;
        loaded.Load();
        benchmark::DoNotOptimize(loaded.NextId());
    }
}
BENCHMARK(LoadList)->Arg(10)->Arg(30000)->Unit(benchmark::kMicrosecond);

// The players screen's Select and Rename as the running game takes them, its list held for the session:
// each reads the list, changes it and writes it back (Select stores the settings too).
void PlayerSteps(benchmark::State& state)
{
    test_support::TempFolder folder;
    WriteList(static_cast<int>(state.range(0)));
    UserList session;
    session.Load();
    UserList::HoldForSession(session);
    Options options;
    std::vector<DifficultyStats> statistics;
    const LiveProfile live{options, statistics};
    bool renamed = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SwitchActiveUser(live, PlayerName(renamed ? 0 : 1)));
        benchmark::DoNotOptimize(RenamePlayer(renamed ? u"Renamed" : PlayerName(2), renamed ? PlayerName(2) : u"Renamed"));
        renamed = !renamed;
    }
    UserList::EndSession();
}
BENCHMARK(PlayerSteps)->Arg(10)->Arg(30000)->Unit(benchmark::kMicrosecond);

} // namespace
