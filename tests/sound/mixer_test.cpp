// What the mixer puts out, and that the interface thread and the audio thread never deadlock.
#include "host/sdl/sdl_audio.h"
#include "sound/mixer.h"
#include "sound/music_module.h"
#include "sound/sound_sample.h"
#include "sound_fixture.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

using namespace sound_test;

namespace {

// Shared buffer of count copies of value: a flat sample for checking output levels.
SoundBytes Constant(std::size_t count, std::uint8_t value)
{
    return std::make_shared<const std::vector<std::uint8_t>>(count, value);
}

// Shared buffer holding the string's bytes unchanged, for short hand-made samples and for module
// data.
SoundBytes Bytes(const std::string& text)
{
    return std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
}

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_sink = std::make_shared<PullAudioSink>();
        ASSERT_TRUE(m_mixer.Open(m_sink, 22050, 1, 8));
    }

    std::shared_ptr<PullAudioSink> m_sink;
    // Two music players and eight sample voices, opened in SetUp at 22050 Hz, mono, 8-bit.
    Mixer m_mixer{2, 8};
};

TEST(MixerOpen, RefusesFormatsItCannotMix)
{
    Mixer mixer(2, 8);
    auto sink = std::make_shared<PullAudioSink>();
    // Refused in turn: no sink, stereo, 12-bit and a 1000 Hz rate. After these the mixer is still
    // closed and plays nothing.
    EXPECT_FALSE(mixer.Open(nullptr, 22050, 1, 8));
    EXPECT_FALSE(mixer.Open(sink, 22050, 2, 8));
    EXPECT_FALSE(mixer.Open(sink, 22050, 1, 12));
    EXPECT_FALSE(mixer.Open(sink, 1000, 1, 8));
    EXPECT_FALSE(mixer.IsOpen());
    EXPECT_EQ(mixer.PlaySample(Constant(10, 200), 22050, 64, false), Mixer::kNone);
    // Mono 16-bit at 22050 Hz is accepted, so only the rejected parameters caused the earlier
    // failures.
    EXPECT_TRUE(mixer.Open(sink, 22050, 1, 16));
}

TEST_F(MixerTest, SilenceWithNothingPlaying)
{
    const auto out = m_sink->Pull(1000);
    // 0x80 is the unsigned 8-bit silence level.
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::uint8_t s) { return s == 0x80; }));
}

TEST_F(MixerTest, VolumesScaleTheSample)
{
    // Table: sample volume, voice volume, master volume -> the steady output byte of a full-scale sample.
    struct Case {
        int sample, voice, master;
        int expected;
    };
    // The expected bytes fit 128 + 127 × sample/64 × voice/64 × master/64. All three at 64 gives
    // 255, any one halved gives about 191, and any one at zero leaves 128.
    for (const Case& c : {Case{64, 64, 64, 255}, Case{32, 64, 64, 191}, Case{64, 32, 64, 191}, Case{64, 64, 32, 191},
                          Case{64, 64, 0, 128}, Case{0, 64, 64, 128}}) {
        m_mixer.SetSamplesVolume(c.voice);
        m_mixer.SetMasterVolume(c.master);
        const int voice = m_mixer.PlaySample(Constant(400, 0xFF), 22050, c.sample, false);
        ASSERT_NE(voice, Mixer::kNone);
        // 500 frames cover the 400-frame sample and 100 frames past it, so out[100] is mid-sample
        // and out[450] is after the end.
        const auto out = m_sink->Pull(500);
        EXPECT_NEAR(out[100], c.expected, 1) << c.sample << " " << c.voice << " " << c.master;
        EXPECT_EQ(out[450], 0x80);  // finished: silence again
        EXPECT_FALSE(m_mixer.VoiceBusy(voice));
    }
}

TEST_F(MixerTest, SampleAtHalfRateLastsTwiceAsLong)
{
    // 100 frames at half the output rate stretch to 200 output frames, so frame 195 is still the
    // sample and frame 205 is silence.
    m_mixer.PlaySample(Constant(100, 0xE0), 11025, 64, false);
    const auto out = m_sink->Pull(300);
    EXPECT_NEAR(out[195], 0xE0, 1);
    EXPECT_EQ(out[205], 0x80);
}

TEST_F(MixerTest, InterpolatesBetweenSamples)
{
    // Two samples 0x80 and 0xC0 at half rate: the frame between them lies half-way.
    m_mixer.PlaySample(Bytes("\x80\xC0\xC0"), 11025, 64, false);
    const auto out = m_sink->Pull(6);
    EXPECT_EQ(out[0], 0x80);
    EXPECT_NEAR(out[1], 0xA0, 1);
    EXPECT_EQ(out[2], 0xC0);
}

TEST_F(MixerTest, LoopingSampleKeepsItsVoice)
{
    // Two bytes at the output rate alternate. After 1000 frames the last even index holds the
    // first byte and the last odd index the second, with no gap at the wrap.
    const int voice = m_mixer.PlaySample(Bytes("\xC0\x40"), 22050, 64, true);
    const auto out = m_sink->Pull(1000);
    EXPECT_TRUE(m_mixer.VoiceBusy(voice));
    EXPECT_EQ(out[998], 0xC0);
    EXPECT_EQ(out[999], 0x40);
    m_mixer.StopVoice(voice);
    EXPECT_FALSE(m_mixer.VoiceBusy(voice));
}

TEST_F(MixerTest, VoicesAddUpAndClip)
{
    // Each voice adds 0xA0 - 0x80 = 32 above silence. Eight of them would reach 128 + 256, which
    // is clipped to 0xFF.
    for (int i = 0; i < 8; ++i) m_mixer.PlaySample(Constant(100, 0xA0), 22050, 64, false);
    const auto out = m_sink->Pull(50);
    EXPECT_EQ(out[10], 0xFF);
    // Together with the first 50 frames this runs past the 100-frame samples, so every voice has
    // finished.
    m_sink->Pull(100);
    m_mixer.PlaySample(Constant(100, 0x90), 22050, 64, false);
    m_mixer.PlaySample(Constant(100, 0x70), 22050, 64, false);
    // +16 and -16 around silence cancel out to 0x80.
    EXPECT_EQ(m_sink->Pull(50)[10], 0x80);
}

TEST_F(MixerTest, SixteenBitOutput)
{
    auto sink = std::make_shared<PullAudioSink>();
    Mixer mixer(2, 8);
    ASSERT_TRUE(mixer.Open(sink, 22050, 1, 16));
    mixer.PlaySample(Constant(100, 0xC0), 22050, 64, false);
    const auto out = sink->Pull(10);
    // Ten 16-bit frames take 20 bytes.
    ASSERT_EQ(out.size(), 20u);
    std::int16_t value = 0;
    // Bytes 4 and 5 are frame 2. 0xC0 is 64 above 8-bit silence, which at 16 bits becomes 64 ×
    // 256.
    std::memcpy(&value, &out[4], 2);
    EXPECT_EQ(value, 64 * 256);
}

TEST_F(MixerTest, NonLoopingModuleEndsAndFreesItsPlayer)
{
    const SoundBytes tune = Bytes(TinyModule());
    // Player 0 at full volume, not looping, with a tick of 441 frames (20 ms at 22050 Hz).
    ASSERT_EQ(m_mixer.PlayModule(tune, 64, false, 441), 0);
    EXPECT_TRUE(m_mixer.ModuleBusy(0));
    EXPECT_GT(Loudness(m_sink->Pull(4410)), 10.0);
    // The song is four rows of six 20 ms ticks: gone well within two seconds.
    m_sink->Pull(22050 * 2);
    EXPECT_FALSE(m_mixer.ModuleBusy(0));
    EXPECT_EQ(Loudness(m_sink->Pull(4410)), 0.0);
    // The player freed at the song's end can be taken again.
    EXPECT_EQ(m_mixer.PlayModule(tune, 64, false, 441), 0);
}

TEST_F(MixerTest, LoopingModuleWrapsAround)
{
    ASSERT_EQ(m_mixer.PlayModule(Bytes(TinyModule()), 64, true, 441), 0);
    // Two seconds against a 0.48 s pass is four full passes, so at least three wraps must have
    // happened.
    m_sink->Pull(22050 * 2);
    EXPECT_TRUE(m_mixer.ModuleBusy(0));
    EXPECT_GE(m_mixer.ModuleLoops(0), 3);
    EXPECT_GT(Loudness(m_sink->Pull(4410)), 10.0);
}

TEST_F(MixerTest, LongerTickSlowsTheSong)
{
    ASSERT_EQ(m_mixer.PlayModule(Bytes(TinyModule()), 64, true, 441), 0);
    ASSERT_EQ(m_mixer.PlayModule(Bytes(TinyModule()), 64, true, 882), 1);
    // Both players run from the same pulls, so their pass counts compare over the same two
    // seconds.
    m_sink->Pull(22050 * 2);
    // 0.48 s a pass at the normal tick, twice that at the doubled one.
    EXPECT_EQ(m_mixer.ModuleLoops(0), 4);
    EXPECT_EQ(m_mixer.ModuleLoops(1), 2);
}

TEST_F(MixerTest, ModuleVolumeScalesMusic)
{
    ASSERT_EQ(m_mixer.PlayModule(Bytes(TinyModule()), 64, true, 441), 0);
    const double full = Loudness(m_sink->Pull(2205));
    // 16 of 64 is a quarter, so the RMS level should drop to about a quarter, within a tenth of
    // the full level.
    m_mixer.SetModuleVolume(0, 16);
    const double quarter = Loudness(m_sink->Pull(2205));
    m_mixer.SetModuleVolume(0, 0);
    EXPECT_NEAR(quarter, full / 4, full / 10);
    // Volume 0 silences the player completely.
    EXPECT_EQ(Loudness(m_sink->Pull(2205)), 0.0);
}

TEST_F(MixerTest, UnplayableModuleIsRefusedAndFreesItsSlot)
{
    // 2000 bytes of 'z' are not a module. The mixer returns kNone, and player 0 stays free for the
    // real tune.
    EXPECT_EQ(m_mixer.PlayModule(Bytes(std::string(2000, 'z')), 64, true, 441), Mixer::kNone);
    EXPECT_FALSE(m_mixer.ModuleBusy(0));
    EXPECT_EQ(m_mixer.PlayModule(Bytes(TinyModule()), 64, true, 441), 0);
}

// A thread pulls audio non-stop, as a sound card does, while this thread runs every engine call,
// over and over, including shutdown and a new start. Any lock-order fault shows as a hang here.
TEST_F(ResourceFolderTest, AudioThreadAndInterfaceThreadNeverDeadlock)
{
    // A 300-frame blip and a short song give the engine calls real data to mix while the audio
    // thread pulls.
    WriteResource("blip.wav", Wav8Mono(Samples(300, 100)));
    WriteResource("tune.mod", TinyModule());
    SoundSample blip;
    MusicModule tune;
    ASSERT_TRUE(blip.Load("blip"));
    ASSERT_TRUE(tune.Load("tune"));
    tune.SetLoop(true);

    auto sink = std::make_shared<PullAudioSink>();
    // Every Init in the loop opens this same sink, so the audio thread keeps pulling across
    // shutdowns and restarts.
    SoundSystem::SetOutputFactory([sink] { return sink; });
    std::atomic<bool> stop{false};
    // Pulls 64 frames at a time until told to stop, running alongside the engine calls as a sound
    // card's callback would.
    std::thread audio([&] {
        while (!stop) sink->Pull(64);
    });
    {
        // Aborts the program if the 40 rounds take over 60 s, since a deadlocked thread could not
        // be joined.
        Watchdog watchdog("AudioThreadAndInterfaceThreadNeverDeadlock", std::chrono::seconds(60));
        for (int round = 0; round < 40; ++round) {
            if (!SoundSystem::Init()) {
                ADD_FAILURE() << "Init failed in round " << round;
                break;
            }
            // The modulo checks interleave the calls. A module starts every seventh pass, pause
            // comes when i % 5 == 0 and resume when i % 5 == 2, and every eleventh pass stops
            // player 0 or 1.
            for (int i = 0; i < 50; ++i) {
                SoundSystem::PlaySample(blip);
                if (i % 7 == 0) SoundSystem::PlayModule(tune);
                if (i % 5 == 0) SoundSystem::Pause();
                SoundSystem::SetMusicVolume(i);
                SoundSystem::SetEffectsVolume(64 - i);
                if (i % 5 == 2) SoundSystem::Resume();
                if (i % 11 == 0) SoundSystem::StopModule(i % 2);
                SoundSystem::ModuleVolume(0);
            }
            // Odd rounds shut down while paused, so shutdown is exercised from both states.
            if (round % 2) SoundSystem::Pause();
            SoundSystem::Shutdown();
        }
    }
    // The audio thread is stopped and joined only after the watchdog's scope has ended.
    stop = true;
    audio.join();
    // Reset so later tests do not open this sink.
    SoundSystem::SetOutputFactory({});
}

// The game's own output: SDL audio, here on SDL's dummy driver so no sound card is needed. SDL holds
// its device lock around our callback, so this checks the same lock order against the real device.
TEST_F(ResourceFolderTest, SdlOutputPlaysAndStopsWithoutDeadlock)
{
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    WriteResource("blip.wav", Wav8Mono(Samples(3000, 100)));
    SoundSample blip;
    ASSERT_TRUE(blip.Load("blip"));
    // Each Init now opens an SDL output rather than the pull sink.
    SoundSystem::SetOutputFactory([] { return std::make_shared<SdlAudioOutput>(); });
    // Without any SDL audio driver the test is skipped rather than failed.
    if (!SoundSystem::Init()) GTEST_SKIP() << "no SDL audio driver available";
    Watchdog watchdog("SdlOutputPlaysAndStopsWithoutDeadlock", std::chrono::seconds(60));
    int played = 0;
    for (int i = 0; i < 200; ++i) {
        // A refused play adds 0 and a started one adds 1.
        played += SoundSystem::PlaySample(blip) != SoundSystem::kNone;
        SoundSystem::Pause();
        SoundSystem::SetEffectsVolume(i % 65);
        SoundSystem::Resume();
        // Every 50th pass restarts the engine, four restarts in all, while SDL's thread may be
        // inside the callback.
        if (i % 50 == 49) {
            SoundSystem::Shutdown();
            ASSERT_TRUE(SoundSystem::Init());
        }
    }
    SoundSystem::Shutdown();
    // At least one blip must have got a voice.
    EXPECT_GT(played, 0);
}

} // namespace
