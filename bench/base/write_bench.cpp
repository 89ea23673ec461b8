// One write of a tool's output and of a settings file, in an empty folder and beside many files (a content
// tool writing thousands of effects into one folder): a write's cost should not grow with its neighbours.
#include "base/files.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

// About what one content tool's output or one settings file holds.
const std::string kBytes(16 << 10, 'b');

// Fills the folder with `count` small files beside where the writes go.
void PutFilesBeside(const std::filesystem::path& folder, std::int64_t count)
{
    for (std::int64_t i = 0; i < count; ++i) test_support::TempFolder::WriteFile(folder / ("effect_" + std::to_string(i) + ".wav"), "x");
}

void WriteToolOutput(benchmark::State& state)
{
    test_support::TempFolder folder;
    PutFilesBeside(folder.Resources(), state.range(0));
    const std::filesystem::path output = folder.Resources() / "out.bmp";
    std::string problem;
    for (auto _ : state)
        if (!WriteNamedFile(output, kBytes, problem)) throw std::runtime_error(problem);
}
BENCHMARK(WriteToolOutput)->Arg(0)->Arg(20000)->Unit(benchmark::kMicrosecond);

void WriteSettings(benchmark::State& state)
{
    test_support::TempFolder folder;
    PutFilesBeside(folder.Settings(), state.range(0));
    for (auto _ : state)
        if (!WriteSettingsFile(u"users.txt", kBytes)) throw std::runtime_error("users.txt not written");
}
BENCHMARK(WriteSettings)->Arg(0)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace
