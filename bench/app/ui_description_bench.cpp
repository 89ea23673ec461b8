// Loading the resource tables at 480 x 640 from the shipped content: from the cached copy (every start and
// language change), and rebuilt from "resources.dat" (first start, new version or screen).
#include "app/resources/resource_manager.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>

namespace {

const std::filesystem::path kRuntime = KORVANE_RUNTIME_RESOURCES;

void CopyShippedContent(const test_support::TempFolder& folder)
{
    folder.CopyResource(kRuntime / "resources.dat", "resources.dat");
    folder.CopyResource(kRuntime / "english.xml", "english.xml");
}

void LoadFromCopy(benchmark::State& state)
{
    test_support::TempFolder folder;
    CopyShippedContent(folder);
    ResourceManager resources;
    if (resources.Load(u"en", 480, 640) != LoadResult::Loaded) throw std::runtime_error("shipped content fails");
    for (auto _ : state) benchmark::DoNotOptimize(resources.Load(u"en", 480, 640));
}
BENCHMARK(LoadFromCopy)->Unit(benchmark::kMicrosecond);

// Alternating version texts make every load find the copy stale, so each one rebuilds and writes it.
void RebuildFromDescription(benchmark::State& state)
{
    test_support::TempFolder folder;
    CopyShippedContent(folder);
    ResourceManager resources;
    UiDescriptionFiles files[2];
    files[1].version = u"16-other";
    int turn = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(resources.Load(u"en", 480, 640, files[turn]));
        turn ^= 1;
    }
}
BENCHMARK(RebuildFromDescription)->Unit(benchmark::kMicrosecond);

} // namespace
