// Reading the score server's table reply into the list's table: 24,000 and 28,000 rows (about 1 MiB,
// the default reply limit) and 400,000 rows (a reply a raised max_reply_bytes lets through), in each
// order of scores.
#include "app/net/score_client.h"
#include "app/profile/high_score_table.h"
#include "support/online_table.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

using test_support::ScoreOrder;

void ReadOnlineTable(benchmark::State& state)
{
    const auto order = static_cast<ScoreOrder>(state.range(0));
    const int rows = static_cast<int>(state.range(1));
    const std::string reply = test_support::OnlineTableDocument(test_support::OnlineScores(order, rows));
    state.SetLabel(test_support::ScoreOrderName(order));
    for (auto _ : state) {
        HighScoreTable table(1);
        if (ReadOnlineHighScores(table, reply) != 1) throw std::runtime_error("the table does not read");
        benchmark::DoNotOptimize(table.GetEntries().size());
    }
    state.counters["reply_KiB"] = double(reply.size()) / 1024.0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}
BENCHMARK(ReadOnlineTable)
    ->ArgsProduct({{int(ScoreOrder::Falling), int(ScoreOrder::Equal), int(ScoreOrder::Rising),
                    int(ScoreOrder::Shuffled), int(ScoreOrder::FewValues)},
                   {24000, 28000, 400000}})
    ->Unit(benchmark::kMillisecond);

} // namespace
