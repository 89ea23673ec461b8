// The engine wrapper's rules: voices, players, pause and resume, volumes, and the absent engine.
#include "sound/mixer.h"
#include "sound/music_module.h"
#include "sound/sound_sample.h"
#include "sound/sounds.h"
#include "sound_fixture.h"

#include <functional>

using namespace sound_test;

namespace {

// Local alias for the engine's result when no voice or player is given.
constexpr int kNone = SoundSystem::kNone;

class SoundSystemTest : public SoundEngineTest {
protected:
    void SetUp() override
    {
        SoundEngineTest::SetUp();
        WriteResource("blip.wav", Wav8Mono(Samples(2205, 60), 22050));  // 0.1 s
        WriteResource("tune.mod", TinyModule());
        ASSERT_TRUE(m_blip.Load("blip"));
        ASSERT_TRUE(m_tune.Load("tune"));
    }

    SoundSample m_blip;
    MusicModule m_tune;
};

TEST_F(SoundSystemTest, OpensTheDeviceAtTheKitFormat)
{
    // The engine opens the device at 22050 Hz, mono, 8 bits, with two music players and eight
    // sample voices.
    EXPECT_TRUE(m_sink->IsOpen());
    const AudioFormat format = m_sink->Format();
    EXPECT_EQ(format.rate, 22050);
    EXPECT_EQ(format.channels, 1);
    EXPECT_EQ(format.bits, 8);
    ASSERT_NE(SoundSystem::CurrentMixer(), nullptr);
    EXPECT_EQ(SoundSystem::CurrentMixer()->PlayerCount(), 2);
    EXPECT_EQ(SoundSystem::CurrentMixer()->VoiceCount(), 8);
}

TEST_F(SoundSystemTest, NinePlaysGetVoicesTwoToNineThenNone)
{
    // Sample voices are numbered 2 to 9, after module players 0 and 1. A ninth play while all
    // eight still sound is refused.
    for (int expected = 2; expected <= 9; ++expected) EXPECT_EQ(SoundSystem::PlaySample(m_blip), expected);
    EXPECT_EQ(SoundSystem::PlaySample(m_blip), kNone);

    // Once the samples have played out, their voices are free again, the first one first.
    m_sink->Pull(2205 + 10);
    EXPECT_EQ(SoundSystem::PlaySample(m_blip), 2);
}

TEST_F(SoundSystemTest, SampleWithoutDataDoesNotPlay)
{
    WriteResource("wide.wav", Riff(Chunk("fmt ", FormatBody(1, 1, 22050, 16)) + Chunk("data", Samples(100))));
    SoundSample wide;
    EXPECT_FALSE(wide.Load("wide"));
    // A failed load and a default-constructed sample both have no data and get kNone.
    EXPECT_EQ(SoundSystem::PlaySample(wide), kNone);
    EXPECT_EQ(SoundSystem::PlaySample(SoundSample{}), kNone);
}

TEST_F(SoundSystemTest, PausedEngineRefusesSamplesUntilResumed)
{
    SoundSystem::Pause();
    EXPECT_TRUE(SoundSystem::IsPaused());
    // Pause reaches the output device as well as the engine's own flag.
    EXPECT_TRUE(m_sink->IsPaused());
    // No sample starts while the engine is paused.
    EXPECT_EQ(SoundSystem::PlaySample(m_blip), kNone);
    SoundSystem::Resume();
    EXPECT_FALSE(SoundSystem::IsPaused());
    EXPECT_FALSE(m_sink->IsPaused());
    EXPECT_EQ(SoundSystem::PlaySample(m_blip), 2);
}

TEST_F(SoundSystemTest, PauseTwicePausesOnceAndResumeWithoutPauseDoesNothing)
{
    // Resume with nothing paused leaves both flags false.
    SoundSystem::Resume();
    EXPECT_FALSE(SoundSystem::IsPaused());
    EXPECT_FALSE(m_sink->IsPaused());

    SoundSystem::Pause();
    SoundSystem::Pause();
    EXPECT_TRUE(SoundSystem::IsPaused());
    // One resume undoes both pauses: the second one was ignored.
    SoundSystem::Resume();
    EXPECT_FALSE(SoundSystem::IsPaused());
    EXPECT_FALSE(m_sink->IsPaused());
}

TEST_F(SoundSystemTest, ModuleStartedWhilePausedSoundsAfterResume)
{
    SoundSystem::Pause();
    // Modules, unlike samples, may start while the engine is paused.
    EXPECT_EQ(SoundSystem::PlayModule(m_tune), 0);
    SoundSystem::SetMusicVolume(64);
    EXPECT_EQ(Loudness(m_sink->Pull(4410)), 0.0);
    // No frame was rendered while the device was paused, so the pull gives silence.
    EXPECT_EQ(m_sink->FramesRendered(), 0u);
    SoundSystem::Resume();
    // After resuming, the same module is audible.
    EXPECT_GT(Loudness(m_sink->Pull(4410)), 10.0);
}

TEST_F(SoundSystemTest, TwoModulePlayersThenNone)
{
    EXPECT_EQ(SoundSystem::PlayModule(m_tune), 0);
    EXPECT_EQ(SoundSystem::PlayModule(m_tune), 1);
    // Both players are taken, so a third play is refused; stopping player 0 frees it for the next
    // play.
    EXPECT_EQ(SoundSystem::PlayModule(m_tune), kNone);
    SoundSystem::StopModule(0);
    EXPECT_EQ(SoundSystem::PlayModule(m_tune), 0);
    // With both players busy again, an empty module also gets kNone.
    EXPECT_EQ(SoundSystem::PlayModule(MusicModule{}), kNone);
    // Player numbers outside 0..1 are ignored.
    SoundSystem::StopModule(2);
    SoundSystem::StopModule(-1);
    // The out-of-range stops left player 1 playing.
    EXPECT_TRUE(SoundSystem::CurrentMixer()->ModuleBusy(1));
}

TEST_F(SoundSystemTest, ModuleStartsAtItsOwnVolumeAndTick)
{
    m_tune.SetVolume(2);
    m_tune.SetLoop(true);
    ASSERT_EQ(SoundSystem::PlayModule(m_tune), 0);
    // The module's own volume of 2 becomes the player's volume.
    EXPECT_EQ(SoundSystem::ModuleVolume(0), 2);
    // A tick period of 20 ms at 22050 Hz gives 441 frames.
    EXPECT_EQ(SoundSystem::CurrentMixer()->ModuleTickSamples(0), 441);

    // A tick period that would divide by zero falls back to the default tick.
    for (int period : {0, -5, 5000}) {
        // Frees player 1 so each period is tried on the same player.
        SoundSystem::StopModule(1);
        m_tune.SetTickPeriod(period);
        ASSERT_EQ(SoundSystem::PlayModule(m_tune), 1) << period;
        EXPECT_EQ(SoundSystem::CurrentMixer()->ModuleTickSamples(1), 441) << period;
    }
}

TEST_F(SoundSystemTest, VolumesClampToZeroTo64)
{
    ASSERT_EQ(SoundSystem::PlayModule(m_tune), 0);
    ASSERT_EQ(SoundSystem::PlayModule(m_tune), 1);
    Mixer& mixer = *SoundSystem::CurrentMixer();
    // Music volume goes to both players and effects volume to every sample voice, idle ones
    // included, each clamped to 0..64.
    for (const auto& [set, expected] : std::vector<std::pair<int, int>>{{100, 64}, {30, 30}, {-7, 0}, {64, 64}}) {
        SoundSystem::SetMusicVolume(set);
        EXPECT_EQ(SoundSystem::ModuleVolume(0), expected) << set;
        EXPECT_EQ(SoundSystem::ModuleVolume(1), expected) << set;
        SoundSystem::SetEffectsVolume(set);
        for (int voice = 2; voice <= 9; ++voice) EXPECT_EQ(mixer.VoiceVolume(voice), expected) << set;
    }
    // Player numbers outside 0..1 report 0.
    EXPECT_EQ(SoundSystem::ModuleVolume(2), 0);
    EXPECT_EQ(SoundSystem::ModuleVolume(-1), 0);

    // New voices start from the effects volume.
    SoundSystem::SetEffectsVolume(12);
    const int voice = SoundSystem::PlaySample(m_blip);
    EXPECT_EQ(mixer.VoiceVolume(voice), 12);
}

TEST_F(SoundSystemTest, ShutdownWhilePausedResumesSilentlyAndCloses)
{
    SoundSystem::PlayModule(m_tune);
    SoundSystem::Pause();
    // Shutdown here starts from the paused state.
    SoundSystem::Shutdown();
    EXPECT_EQ(SoundSystem::CurrentMixer(), nullptr);
    EXPECT_FALSE(SoundSystem::IsPaused());
    // After shutdown the device is closed and no longer paused.
    EXPECT_FALSE(m_sink->IsOpen());
    EXPECT_FALSE(m_sink->IsPaused());

    // A new engine starts unpaused at full volume.
    ASSERT_TRUE(SoundSystem::Init());
    EXPECT_FALSE(SoundSystem::IsPaused());
    // Master volume starts at 64 again after a restart.
    EXPECT_EQ(SoundSystem::CurrentMixer()->MasterVolume(), 64);
    EXPECT_EQ(SoundSystem::PlaySample(m_blip), 2);
}

// Every call of the engine, with the result it must give while no mixer exists.
struct AbsentCall {
    const char* name;
    // Each engine call is wrapped to take a sample and a module and return an int, so one loop can
    // drive them all.
    std::function<int(const SoundSample&, const MusicModule&)> call;
    int expected;
};

// Void calls use the comma operator to give 0. While no mixer exists, the play calls return kNone
// and the volume query returns 0.
static std::vector<AbsentCall> AbsentCalls()
{
    return {
        {"PlaySample", [](const SoundSample& s, const MusicModule&) { return SoundSystem::PlaySample(s); }, kNone},
        {"PlayModule", [](const SoundSample&, const MusicModule& m) { return SoundSystem::PlayModule(m); }, kNone},
        {"StopModule", [](const SoundSample&, const MusicModule&) { return SoundSystem::StopModule(0), 0; }, 0},
        {"SetMusicVolume", [](const SoundSample&, const MusicModule&) { return SoundSystem::SetMusicVolume(40), 0; }, 0},
        {"SetEffectsVolume", [](const SoundSample&, const MusicModule&) { return SoundSystem::SetEffectsVolume(40), 0; }, 0},
        {"ModuleVolume", [](const SoundSample&, const MusicModule&) { return SoundSystem::ModuleVolume(0); }, 0},
        {"Pause", [](const SoundSample&, const MusicModule&) { return SoundSystem::Pause(), 0; }, 0},
        {"Resume", [](const SoundSample&, const MusicModule&) { return SoundSystem::Resume(), 0; }, 0},
        {"IsPaused", [](const SoundSample&, const MusicModule&) { return int{SoundSystem::IsPaused()}; }, 0},
        {"Shutdown", [](const SoundSample&, const MusicModule&) { return SoundSystem::Shutdown(), 0; }, 0},
        {"PlayGameSound", [](const SoundSample&, const MusicModule&) { return Sounds::PlayGameSound(1); }, kNone},
    };
}

TEST_F(SoundSystemTest, EveryCallIsHarmlessAfterShutdown)
{
    SoundSystem::Shutdown();
    // Two rounds, so each call, Shutdown included, runs again after a full pass with no mixer.
    for (int round = 0; round < 2; ++round) {
        for (const AbsentCall& c : AbsentCalls()) EXPECT_EQ(c.call(m_blip, m_tune), c.expected) << c.name;
    }
    EXPECT_EQ(SoundSystem::CurrentMixer(), nullptr);
    EXPECT_FALSE(m_sink->IsOpen());
}

TEST(SoundSystemAbsent, EveryCallIsHarmlessBeforeInit)
{
    SoundSample sample;
    MusicModule music;
    // Relies on no earlier test leaving an engine open.
    ASSERT_EQ(SoundSystem::CurrentMixer(), nullptr);
    for (const AbsentCall& c : AbsentCalls()) EXPECT_EQ(c.call(sample, music), c.expected) << c.name;
}

TEST(SoundSystemAbsent, DeviceThatWillNotOpenLeavesNoEngine)
{
    auto sink = std::make_shared<PullAudioSink>();
    // The sink refuses to open, so Init must fail.
    sink->SetRefuseOpen(true);
    SoundSystem::SetOutputFactory([sink] { return sink; });
    EXPECT_FALSE(SoundSystem::Init());
    EXPECT_EQ(SoundSystem::CurrentMixer(), nullptr);
    SoundSample sample;
    MusicModule music;
    // The failed Init leaves the same absent state as no Init at all.
    for (const AbsentCall& c : AbsentCalls()) EXPECT_EQ(c.call(sample, music), c.expected) << c.name;
    // Reset so later tests do not get the refusing sink.
    SoundSystem::SetOutputFactory({});
}

} // namespace
