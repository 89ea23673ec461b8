// Reading the player list "users.txt", which every players screen step and the main menu read again: a
// usual list and one of many players.
#include "app/profile/user_list.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace {

void LoadList(benchmark::State& state)
{
    test_support::TempFolder folder;
    UserList list;
    for (int i = 0; i < state.range(0); ++i) {
        std::u16string name = u"Player ";
        for (char digit : std::to_string(i)) name.push_back(static_cast<char16_t>(digit));
        list.AddUser(name);
    }
    if (!list.Save()) throw std::runtime_error("the list cannot be written");
    for (auto _ : state) {
        UserList loaded;
        loaded.Load();
        benchmark::DoNotOptimize(loaded.NextId());
    }
}
BENCHMARK(LoadList)->Arg(10)->Arg(30000)->Unit(benchmark::kMicrosecond);

} // namespace
