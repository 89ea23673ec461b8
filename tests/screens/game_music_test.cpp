// The music the game screen switches: the game module on entering, whatever the sound switch says;
// the menu module on leaving only with sound on.
#include "game_screen_fixture.h"

#include "sound/mixer.h"
#include "sound/sounds.h"
#include "support/pull_sound_engine.h"
#include "support/shipped_content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace game_screen_test;
using test_support::kRuntime;

// The fixture copies every effect and both music modules into the test folder and opens a pull
// sound engine before loading all sounds. A screen built in a test can then really start a module,
// and the mixer reports whether one is playing.
class GameMusicTest : public GameScreenTest {
protected:
    void SetUp() override
    {
        GameScreenTest::SetUp();
        auto copy = [this](const std::string& file) { m_folder.CopyResource(kRuntime / file, file); };
        for (const char* name : Sounds::kEffectNames) copy(std::string(name) + ".wav");
        for (const char* name : {Sounds::kMenuMusicName, Sounds::kGameMusicName}) copy(std::string(name) + ".mod");
        ASSERT_TRUE(m_engine.Open());
        Sounds::LoadAll();
    }
    void TearDown() override
    {
        // The screen is dropped while the engine is still open, so the music its destruction
        // starts runs against a live mixer before Close.
        Application::Instance()->m_currentScreen.reset();
        m_engine.Close();
        Sounds::UnloadAll();
        GameScreenTest::TearDown();
    }

    // Music is read from module slot 0, the same slot that Leave stops.
    static bool MusicPlays() { return SoundSystem::CurrentMixer()->ModuleBusy(0); }
    static Options& LiveOptions() { return Application::Instance()->m_options; }
    // Stops the game music first, so any music heard afterwards can only have been started by the
    // screen's destruction. The sound switch is set just before the reset, because leaving reads
    // it at that moment.
    void Leave(bool soundOn)
    {
        SoundSystem::StopModule(0);
        LiveOptions().sound = soundOn;
        Application::Instance()->m_currentScreen.reset();
    }

    test_support::PullSoundEngine m_engine;
};

TEST_F(GameMusicTest, EnteringStartsTheGameMusicAndLeavingStartsTheMenuMusicOnlyWithSoundOn)
{
    // First pass with sound off: the game music still starts, but the board's fade volume is 0,
    // and leaving starts nothing.
    LiveOptions().sound = false;
    GameScreen& silent = Build();
    EXPECT_TRUE(MusicPlays()) << "entering starts the music whatever the switch says";
    EXPECT_EQ(silent.playBoard->FadingVolume(), 0) << "nothing to fade with sound off";
    Leave(false);
    EXPECT_FALSE(MusicPlays());

    // Second pass with sound on and sound_wav 20: the fade starts from the module's current
    // volume, which must be above 0, and leaving brings the menu music in.
    LiveOptions().sound = true;
    LiveOptions().sound_wav = 20;
    GameScreen& loud = Build();
    EXPECT_TRUE(MusicPlays());
    EXPECT_EQ(loud.playBoard->FadingVolume(), SoundSystem::ModuleVolume(0));
    EXPECT_GT(loud.playBoard->FadingVolume(), 0);
    Leave(true);
    EXPECT_TRUE(MusicPlays());
}

} // namespace
