// Building the rotated sheet of a turret tower: 72 frames at a 17-pixel cell (frame 2c = 34),
// base under the turret, maximum sheet width 512, without a cache file to fall back on.
#include "base/files.h"
#include "graphics/svg/svg_image.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// The base is drawn in a 100 by 100 box: an outer rounded square, an inner one with a square hole,
// and four small corner squares.
const char* kTowerBase =
    "<g>"
    "<path fill='#5a5f66' stroke='#2b2e33' stroke-width='3' "
    "d='M20 4 L80 4 C88 4 96 12 96 20 L96 80 C96 88 88 96 80 96 L20 96 C12 96 4 88 4 80 L4 20 C4 12 12 4 20 4 z'/>"
    "<path fill='#7b828c' d='M24 14 L76 14 C82 14 86 18 86 24 L86 76 C86 82 82 86 76 86 L24 86 "
    "C18 86 14 82 14 76 L14 24 C14 18 18 14 24 14 z M30 26 L70 26 L70 74 L30 74 z'/>"
    "<g fill='#3a3d42'>"
    "<rect x='10' y='10' width='8' height='8'/><rect x='82' y='10' width='8' height='8'/>"
    "<rect x='10' y='82' width='8' height='8'/><rect x='82' y='82' width='8' height='8'/>"
    "</g>"
    "</g>";

// The turret is drawn about the origin and moved to the box centre, 50 50; the unfilled rect
// covers the same 100 by 100 box as the base, and the barrel points along positive x.
const char* kTurret =
    "<g transform='translate(50 50)'>"
    "<rect fill='none' x='-50' y='-50' width='100' height='100'/>"
    "<path fill='#2f6fb0' stroke='#143a5e' stroke-width='2.5' "
    "d='M-22 0 C-22 -14 -12 -24 0 -24 C12 -24 22 -14 22 0 C22 14 12 24 0 24 C-12 24 -22 14 -22 0 z'/>"
    "<path fill='#1d4f80' d='M-12 0 C-12 -7 -6 -12 0 -12 C7 -12 12 -7 12 0 C12 7 7 12 0 12 C-6 12 -12 7 -12 0 z'/>"
    "<polygon fill='#c8ccd2' stroke='#454a52' stroke-width='1.5' stroke-linejoin='round' "
    "points='10,-5 46,-4 46,4 10,5'/>"
    "<line x1='20' y1='0' x2='44' y2='0' stroke='#6d737c' stroke-width='2' stroke-linecap='round'/>"
    "</g>";

void BuildTowerSheet(benchmark::State& state)
{
    test_support::TempFolder folder;
    TiXmlDocument base;
    base.Parse(kTowerBase);
    TiXmlDocument turret;
    turret.Parse(kTurret);
    std::vector<double> angles;
    // Seventy-two angles from 0 up to, but not including, 2 pi, in steps of 5 degrees; for example
    // i = 18 gives pi / 2.
    for (int i = 0; i < 72; ++i) angles.push_back(2 * agg::pi * i / 72);
    const int cell = 17;

    for (auto _ : state) {
        state.PauseTiming();
        // Deleting the cache file untimed, under the same name the build uses, makes every timed
        // iteration build the whole sheet instead of reading it back.
        DeleteSettingsFile(u"rodating_towers0.bmp");
        state.ResumeTiming();
        // Each frame is 2 * 17 = 34 pixels square; the last argument names the cache file and caps
        // the sheet width at 512.
        auto sheet = BuildRotatedSpriteSheetWithBase(*base.RootElement(), *turret.RootElement(),
                                                     FrameSize{2 * cell, 2 * cell}, angles,
                                                     {u"rodating_towers0", 512});
        // Using the pixels keeps the build from being optimized away.
        benchmark::DoNotOptimize(sheet->Source()->Pixels());
    }
}

} // namespace

BENCHMARK(BuildTowerSheet)->Unit(benchmark::kMillisecond);
