// The game's generated sounds: every effect and both modules load through the sound layer and play.
#include "sound/mixer.h"
#include "sound/music_module.h"
#include "sound/sound_sample.h"
#include "sound/sounds.h"
#include "sound_fixture.h"

#include <algorithm>
#include <set>

using namespace sound_test;

namespace {

// The game content lives in the runtime resources folder beside this test program.
class GameSoundsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetApplicationFolder({});
        m_sink = std::make_shared<PullAudioSink>();
        // The factory hands every Init the same sink, so the test can pull the mixed output
        // itself, as a sound card would.
        SoundSystem::SetOutputFactory([sink = m_sink] { return sink; });
        ASSERT_TRUE(SoundSystem::Init());
        Sounds::LoadAll();
    }

    void TearDown() override
    {
        SoundSystem::Shutdown();
        Sounds::UnloadAll();
        // The factory is global to SoundSystem; resetting it keeps this sink out of later tests.
        SoundSystem::SetOutputFactory({});
    }

    std::shared_ptr<PullAudioSink> m_sink;
};

TEST_F(GameSoundsTest, EveryEffectIsAShortAudibleEightBitSample)
{
    for (std::size_t i = 0; i < Sounds::kEffectCount; ++i) {
        const SoundSample& sample = Sounds::Effect(static_cast<SoundEffect>(i));
        SCOPED_TRACE(Sounds::kEffectNames[i]);
        ASSERT_TRUE(sample.HasData()) << sample.LoadError();
        // Length in frames over the rate gives the duration; for example, 2205 frames at 22050 Hz
        // is 0.1 s.
        const double seconds = static_cast<double>(sample.Length()) / sample.Rate();
        EXPECT_GT(seconds, 0.05);
        // Effects of the game's actions stay short; only the two closing jingles run longer.
        EXPECT_LT(seconds, i >= static_cast<std::size_t>(SoundEffect::GameOver) ? 2.5 : 1.0);
        // Spread between the highest and lowest byte; more than 100 rules out silent or nearly
        // flat data.
        const auto [low, high] = std::minmax_element(sample.Data()->begin(), sample.Data()->end());
        EXPECT_GT(*high - *low, 100);
    }
}

TEST_F(GameSoundsTest, GameSoundIdsNameTheirEffects)
{
    const std::vector<std::string> expected = {
        "explosion",       "creature_die", "create_tower", "upgrade_tower", "sell_tower",
        "next_level",      "creature_rich_dest", "earthquake_fire", "radar_fire", "air_fire",
        "sniper_fire",     "range_fire",   "rocket_fire",  "slowdown_fire"};
    // Each game sound id from 0 to 13 maps through kGameSounds to an effect, checked here by that
    // effect's name.
    for (int id = 0; id < Sounds::kGameSoundCount; ++id) {
        EXPECT_EQ(Sounds::kEffectNames[static_cast<std::size_t>(Sounds::kGameSounds[static_cast<std::size_t>(id)])],
                  expected[static_cast<std::size_t>(id)]);
    }
    // Sample voices are numbered from 2, after the two music players. Id 13 gets voice 3 because
    // the sound for id 0 still holds voice 2.
    EXPECT_EQ(Sounds::PlayGameSound(0), 2);
    EXPECT_EQ(Sounds::PlayGameSound(13), 3);
    // Ids outside 0..13 play nothing.
    EXPECT_EQ(Sounds::PlayGameSound(-1), SoundSystem::kNone);
    EXPECT_EQ(Sounds::PlayGameSound(14), SoundSystem::kNone);
    // Pulling 2205 frames (0.1 s) of the two started effects must give audible output.
    EXPECT_GT(Loudness(m_sink->Pull(2205)), 5.0);
}

TEST_F(GameSoundsTest, ModulesAreLoopingProTrackerSongsAfterLoading)
{
    for (MusicModule* music : {&Sounds::MenuMusic(), &Sounds::GameMusic()}) {
        ASSERT_TRUE(music->HasData());
        const std::vector<std::uint8_t>& bytes = *music->Data();
        ASSERT_GT(bytes.size(), 1084u);
        // Offset 1080 is where the ProTracker format keeps its four-byte signature, so this checks
        // the file type of each module.
        EXPECT_EQ(std::string(bytes.begin() + 1080, bytes.begin() + 1084), "M.K.");
        EXPECT_TRUE(music->Loop());
        EXPECT_EQ(music->Volume(), 2);
        EXPECT_EQ(music->TickPeriod(), 20);
    }
}

// Each song is well under 45 s long; past its end it must have wrapped and still be playing.
TEST_F(GameSoundsTest, EachModuleSoundsThroughTheMixerAndLoops)
{
    for (MusicModule* music : {&Sounds::MenuMusic(), &Sounds::GameMusic()}) {
        SCOPED_TRACE(music == &Sounds::MenuMusic() ? "menu_bg" : "game_bg");
        // Frees player 0 from the previous song, so PlayModule gets player 0 again.
        SoundSystem::StopModule(0);
        ASSERT_EQ(SoundSystem::PlayModule(*music), 0);
        // A 20 ms tick at 22050 Hz is 441 frames.
        EXPECT_EQ(SoundSystem::CurrentMixer()->ModuleTickSamples(0), 441);
        // Raised to full music volume so the 4.0 loudness threshold applies to the full signal,
        // not to the module's starting volume of 2.
        SoundSystem::SetMusicVolume(64);
        int quietSeconds = 0;
        for (int second = 0; second < 45; ++second) {
            // Each pull is one second at 22050 Hz; any second below the threshold counts as a gap
            // in the music.
            if (Loudness(m_sink->Pull(22050)) < 4.0) ++quietSeconds;
        }
        EXPECT_EQ(quietSeconds, 0);
        EXPECT_TRUE(SoundSystem::CurrentMixer()->ModuleBusy(0));
        EXPECT_GE(SoundSystem::CurrentMixer()->ModuleLoops(0), 1);
    }
}

} // namespace
