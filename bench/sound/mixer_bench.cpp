// Cost of mixing: one second of output at 22050 Hz with eight voices busy and game music playing.
// The time per iteration is the share of one core the audio thread needs.
#include "base/files.h"
#include "host/headless/pull_audio_sink.h"
#include "sound/mixer.h"
#include "sound/music_module.h"
#include "sound/sound_sample.h"
#include "sound/sounds.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRate = 22050;

void MixOneSecond(benchmark::State& state)
{
    const int voices = static_cast<int>(state.range(0));
    const bool music = state.range(1) != 0;
    SetApplicationFolder({});
    Sounds::LoadAll();
    auto sink = std::make_shared<PullAudioSink>();
    Mixer mixer(2, 8);
    if (!mixer.Open(sink, kRate, 1, 8)) {
        state.SkipWithError("mixer did not open");
        return;
    }
    mixer.SetSamplesVolume(30);
    for (int i = 0; i < voices; ++i) {
        // Looping, at rates other than the mixer's, so every voice resamples for the whole second.
        const SoundSample& sample = Sounds::Effect(static_cast<SoundEffect>(i));
        mixer.PlaySample(sample.Data(), sample.Rate() * 3 / 4, 64, true);
    }
    if (music) mixer.PlayModule(Sounds::GameMusic().Data(), 30, true, 441);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sink->Pull(kRate));
    }
    mixer.Close();
    Sounds::UnloadAll();
    // Seconds of work per second of audio: the share of one core the audio thread needs.
    state.counters["core_share"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(MixOneSecond)->ArgNames({"voices", "music"})->Args({8, 1})->Args({8, 0})->Args({0, 1})->Unit(benchmark::kMillisecond);
