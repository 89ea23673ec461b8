// The sound engine wrapper over the process-wide mixer.
#include "sound/sound_system.h"

#include "sound/mixer.h"
#include "sound/music_module.h"
#include "sound/sound_sample.h"

#include <memory>

namespace {

constexpr int kChannels = 1;
constexpr int kBits = 8;

std::unique_ptr<Mixer> g_mixer;
AudioOutputFactory g_outputFactory;

std::shared_ptr<AudioOutput> CreateOutput()
{
    // Without a factory the output is null, which Mixer::Open refuses, so Init returns false and
    // the engine stays absent.
    if (g_outputFactory) return g_outputFactory();
    return nullptr;
}

// A tick period outside 1..1000 ms would divide by zero below; such a module keeps the default tick.
int TickSamples(int rate, int tickPeriod)
{
    if (tickPeriod < 1 || tickPeriod > 1000) tickPeriod = MusicModule::kDefaultTickPeriod;
    // Example: at 22050 Hz a 20 ms period gives 22050 / 50 = 441 samples. A 30 ms period gives
    // 22050 / 33 = 668, since 1000 / 30 truncates to 33.
    return rate / (1000 / tickPeriod);
}

}  // namespace

namespace SoundSystem {

bool Init()
{
    // A second Init replaces the mixer; the new one is kept only if its device opened.
    Shutdown();
    auto mixer = std::make_unique<Mixer>(kModulePlayers, kSampleVoices);
    std::shared_ptr<AudioOutput> output = CreateOutput();
    if (!mixer->Open(std::move(output), kRate, kChannels, kBits)) return false;
    g_mixer = std::move(mixer);
    return true;
}

int PlaySample(const SoundSample& sample)
{
    // The pause check lives here, not in the mixer, so effects are refused while paused but
    // modules may still start.
    if (!g_mixer || g_mixer->IsPaused() || !sample.HasData()) return kNone;
    return g_mixer->PlaySample(sample.Data(), sample.Rate(), sample.Volume(), sample.Loop());
}

int PlayModule(const MusicModule& module)
{
    if (!g_mixer || !module.HasData()) return kNone;
    return g_mixer->PlayModule(module.Data(), module.Volume(), module.Loop(),
                               TickSamples(g_mixer->Rate(), module.TickPeriod()));
}

void StopModule(int player)
{
    if (g_mixer) g_mixer->StopModule(player);
}

void SetMusicVolume(int volume)
{
    if (g_mixer) g_mixer->SetMusicVolume(volume);
}

void SetEffectsVolume(int volume)
{
    if (g_mixer) g_mixer->SetSamplesVolume(volume);
}

int ModuleVolume(int player)
{
    return g_mixer ? g_mixer->ModuleVolume(player) : 0;
}

void Pause()
{
    if (g_mixer) g_mixer->Pause();
}

void Resume()
{
    if (g_mixer) g_mixer->Resume();
}

void Shutdown()
{
    if (!g_mixer) return;
    if (g_mixer->IsPaused()) {
        // Silent while the device runs again just long enough to close.
        g_mixer->SetMasterVolume(0);
        g_mixer->SetMusicVolume(0);
        g_mixer->SetSamplesVolume(0);
        g_mixer->Resume();
    }
    g_mixer->Close();
    // With the mixer gone, every call in this namespace does nothing until the next Init.
    g_mixer.reset();
}

bool IsPaused()
{
    return g_mixer && g_mixer->IsPaused();
}

Mixer* CurrentMixer()
{
    return g_mixer.get();
}

void SetOutputFactory(AudioOutputFactory factory)
{
    g_outputFactory = std::move(factory);
}

}  // namespace SoundSystem
