// The options screen on the shipped UI description, fonts and sounds: opening it changes nothing; the
// sound switch and both sliders change the live options and the sound layer at once, under the option
// names as the settings file crosses them; switching sound on plays the menu music alone; the language
// button rebuilds the screen in the chosen language; and the screen lies inside its frame at every
// size set in both languages.
#include "dialogs/dialog_fixture.h"
#include "screens/bound_screens_fixture.h"

#include "app/core/scene_change.h"
#include "app/profile/user_settings.h"
#include "gui/scene/scene_commands.h"
#include "screens/options/options_screen.h"
#include "screens/screens.h"
#include "sound/mixer.h"
#include "sound/music_module.h"
#include "sound/sounds.h"
#include "support/frame_opening.h"
#include "support/pull_sound_engine.h"
#include "support/screen_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using dialog_test::kRuntime;

// The first effect voice's channel: the two module players come first.
constexpr int kFirstVoice = SoundSystem::kModulePlayers;

template <int Width, int Height>
class OptionsScreenAt : public screens_test::BoundScreensTestAt<Width, Height> {
protected:
    using Base = screens_test::BoundScreensTestAt<Width, Height>;

    void SetUp() override
    {
        Base::SetUp();
        auto copy = [this](const std::string& file) { this->m_folder.CopyResource(kRuntime / file, file); };
        for (const char* name : Sounds::kEffectNames) copy(std::string(name) + ".wav");
        for (const char* name : {Sounds::kMenuMusicName, Sounds::kGameMusicName}) copy(std::string(name) + ".mod");
        ASSERT_TRUE(m_engine.Open());
        Sounds::LoadAll();
    }
    void TearDown() override
    {
        // The screen plays its music: it goes before the sound.
        Base::CloseScreens();
        m_engine.Close();
        Sounds::UnloadAll();
        Base::TearDown();
    }

    static OptionsScreen& Current()
    {
        return *static_cast<OptionsScreen*>(Application::Instance()->m_currentScreen.get());
    }
    static Options& Live() { return Application::Instance()->m_options; }
    static Mixer& Sound() { return *SoundSystem::CurrentMixer(); }

    // Pen and keys through the host, one step each; points in screen pixels, y upward.
    void Tap(int x, int y)
    {
        this->m_host.TouchDown(x, Height - y);
        plexa::step();
        this->m_host.TouchUp(x, Height - y);
        plexa::step();
    }
    void Tap(const WidgetBase& widget)
    {
        const plexa::rect r = plexa::window::rect(widget.Handle());
        Tap((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
    }
    // A tap this far from the slider's right or left end: on its arrows within their width.
    void TapSliderEnd(const SliderWidget& slider, bool right)
    {
        const plexa::rect r = plexa::window::rect(slider.Handle());
        const int half = (r.y1 - r.y0) / 2;
        Tap(right ? r.x1 - half : r.x0 + half, r.y0 + half);
    }
    void KeyPress(unsigned virtualKey)
    {
        this->m_host.KeyDown(virtualKey);
        plexa::step();
        this->m_host.KeyUp(virtualKey);
        plexa::step();
    }
    void OpenFrame()
    {
        for (int i = 0; i < test_support::kFramesToOpen; ++i) {
            this->m_host.Time().Advance(plexa::frame_period() + 1);
            plexa::step();
        }
    }

    test_support::PullSoundEngine m_engine;
};

using OptionsScreenTest = OptionsScreenAt<240, 320>;

TEST_F(OptionsScreenTest, OpeningChangesNoOptionNorVolumeAndShowsStoredVolumesClamped)
{
    Options stored;
    stored.sound = false;
    stored.sound_wav = 64;   // above the slider's span
    stored.sound_music = -5; // below it
    Live() = stored;
    SoundSystem::SetMusicVolume(7);
    SoundSystem::SetEffectsVolume(9);

    ShowOptionsScreen();
    OptionsScreen& screen = Current();
    EXPECT_EQ(Live(), stored) << "both sliders notified while they were set up";
    EXPECT_EQ(Sound().ModuleVolume(0), 7);
    EXPECT_EQ(Sound().VoiceVolume(kFirstVoice), 9);
    EXPECT_EQ(screen.musicSlider->GetRange().pos, 60);
    EXPECT_EQ(screen.effectsSlider->GetRange().pos, 0);
    EXPECT_FALSE(screen.sound->GetCheckBoxModel().IsChecked());
    EXPECT_TRUE(screen.layoutFinished);
    EXPECT_TRUE(plexa::window::has_focus(screen.back->Handle()));
    const ResourceManager& texts = ResourceManager::Instance();
    EXPECT_EQ(screen.title->ModelAs<LabelModel>().Text(),
              texts.GetItemText(options_item::kGroup, options_item::kTitle));
    EXPECT_EQ(screen.musicCaption->ModelAs<ButtonModel>().Text(),
              texts.GetItemText(options_item::kGroup, options_item::kMusicCaption));
    EXPECT_EQ(screen.sound->GetCheckBoxModel().Text(), texts.GetItemText(options_item::kGroup, options_item::kSound));
}

// The file's names are crossed: "sound_wav" holds the music volume and "sound_music" the effects volume.
TEST_F(OptionsScreenTest, MovingEitherSliderWritesBothVolumesToTheOptionsAndTheSoundLayerAtOnce)
{
    Live().sound_wav = 64;
    Live().sound_music = 10;
    ShowOptionsScreen();
    OptionsScreen& screen = Current();
    struct Step {
        const char* what;
        std::function<void()> act;
        int music, effects;
    };
    const Step steps[] = {
        {"effects up", [&] { TapSliderEnd(*screen.effectsSlider, true); }, 60, 11},
        {"music down", [&] { TapSliderEnd(*screen.musicSlider, false); }, 59, 11},
        {"effects key left",
         [&] {
             plexa::window::set_focus(screen.effectsSlider->Handle());
             KeyPress(host::VK_LEFT);
         },
         59, 10},
        {"music key right",
         [&] {
             plexa::window::set_focus(screen.musicSlider->Handle());
             KeyPress(host::VK_RIGHT);
         },
         60, 10},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(screen.musicSlider->GetRange().pos, s.music);
        EXPECT_EQ(screen.effectsSlider->GetRange().pos, s.effects);
        EXPECT_EQ(Live().sound_wav, s.music);
        EXPECT_EQ(Live().sound_music, s.effects);
        EXPECT_EQ(Sound().ModuleVolume(0), s.music);
        EXPECT_EQ(Sound().ModuleVolume(1), s.music);
        EXPECT_EQ(Sound().VoiceVolume(kFirstVoice), s.effects);
    }
    UserProfile profile(u"Ada");
    profile.options = Live();
    const std::string file = UserSettingsDocument(profile);
    EXPECT_NE(file.find("<sound_wav value=\"60\""), std::string::npos) << file;
    EXPECT_NE(file.find("<sound_music value=\"10\""), std::string::npos) << file;
}

TEST_F(OptionsScreenTest, TheCheckBoxSwitchesSoundInTheOptionsAndTheSoundLayer)
{
    Live().sound = true;
    SoundSystem::Resume();
    ShowOptionsScreen();
    OptionsScreen& screen = Current();
    ASSERT_TRUE(screen.sound->GetCheckBoxModel().IsChecked());

    Tap(*screen.sound);
    EXPECT_FALSE(Live().GetSound());
    EXPECT_TRUE(SoundSystem::IsPaused());
    EXPECT_FALSE(screen.sound->GetCheckBoxModel().IsChecked());

    plexa::window::set_focus(screen.sound->Handle());
    KeyPress(host::VK_SPACE);
    EXPECT_TRUE(Live().GetSound());
    EXPECT_FALSE(SoundSystem::IsPaused());
    EXPECT_TRUE(screen.sound->GetCheckBoxModel().IsChecked());
    EXPECT_FALSE(PendingSceneCommand()) << "the switch changes no screen";
}

// A game screen closed with sound off leaves its music in the paused mixer, and modules may be started
// while sound is off: switching sound on must bring back the menu music alone.
TEST_F(OptionsScreenTest, SwitchingSoundOnPlaysTheMenuMusicAloneAtTheMusicVolume)
{
    // The tick length tells the two modules apart in the mixer.
    Sounds::GameMusic().SetTickPeriod(2 * MusicModule::kDefaultTickPeriod);
    Live().sound = false;
    Live().sound_wav = 25;
    SoundSystem::Pause();
    ASSERT_EQ(SoundSystem::PlayModule(Sounds::GameMusic()), 0);
    ASSERT_EQ(SoundSystem::PlayModule(Sounds::MenuMusic()), 1);
    SoundSystem::SetMusicVolume(3);
    const int menuTick = Sound().ModuleTickSamples(1);
    ASSERT_NE(Sound().ModuleTickSamples(0), menuTick);

    ShowOptionsScreen();
    Tap(*Current().sound);
    EXPECT_FALSE(SoundSystem::IsPaused());
    EXPECT_TRUE(Sound().ModuleBusy(0));
    EXPECT_EQ(Sound().ModuleTickSamples(0), menuTick) << "the menu music";
    EXPECT_FALSE(Sound().ModuleBusy(1)) << "nothing beside it";
    EXPECT_EQ(Sound().ModuleVolume(0), 25);
}

TEST_F(OptionsScreenTest, UpAndDownWalkTheColumnFromTheBackButton)
{
    ShowOptionsScreen();
    OptionsScreen& screen = Current();
    const WidgetBase* upward[] = {screen.language.get(), screen.effectsSlider.get(), screen.musicSlider.get(),
                                  screen.sound.get()};
    for (const WidgetBase* next : upward) {
        KeyPress(host::VK_UP);
        EXPECT_TRUE(plexa::window::has_focus(next->Handle()));
    }
    for (int i = 2; i >= 0; --i) {
        KeyPress(host::VK_DOWN);
        EXPECT_TRUE(plexa::window::has_focus(upward[i]->Handle()));
    }
    KeyPress(host::VK_DOWN);
    EXPECT_TRUE(plexa::window::has_focus(screen.back->Handle()));
}

TEST_F(OptionsScreenTest, BackPostsTheMainMenuAndTheSameLanguageRebuildsNothing)
{
    ShowOptionsScreen();
    Tap(*Current().back);
    EXPECT_TRUE(dynamic_cast<ShowMainMenuCommand*>(PendingSceneCommand().get()));
    DiscardPendingSceneCommand();
    plexa::step(); // the wake-up message, now without a command

    ThenTap(kLanguageOkItem);
    Tap(*Current().language);
    EXPECT_TRUE(dialog_test::Script().empty());
    EXPECT_FALSE(PendingSceneCommand());
    EXPECT_EQ(ResourceManager::Instance().LoadedLanguage(), u"en");
}

// At 480 x 640 the open language list shows its rows.
class OptionsLanguageTest : public OptionsScreenAt<480, 640> {};

TEST_F(OptionsLanguageTest, ChoosingAnotherLanguageRebuildsTheScreenInIt)
{
    AddTestLanguage("test.xml", {{"id=\"2140\">Options<", "id=\"2140\">Einstellungen<"}});
    Live().sound_wav = 12;
    ShowOptionsScreen();
    void* first = Application::Instance()->m_currentScreen.get();
    ChooseSecondLanguage();
    Tap(*Current().language);
    EXPECT_TRUE(dialog_test::Script().empty());
    EXPECT_EQ(Live().GetLanguage(), u"xx");
    ASSERT_TRUE(dynamic_cast<ShowOptionsCommand*>(PendingSceneCommand().get()));
    EXPECT_EQ(Application::Instance()->m_currentScreen.get(), first) << "the screen stays until the command runs";

    RunPendingSceneCommand();
    EXPECT_NE(Application::Instance()->m_currentScreen.get(), first);
    EXPECT_EQ(Current().title->ModelAs<LabelModel>().Text(), u"Einstellungen");
    EXPECT_EQ(Current().musicSlider->GetRange().pos, 12);
    EXPECT_EQ(Live().sound_wav, 12) << "rebuilding writes no volume";
}

// Every widget lies inside the frame and apart from the others, and its text fits: what a player
// would call unfinished. KORVANE_SHOTS names a folder to write the opened screen to as PNG.
template <class Size>
class OptionsLayoutTest : public OptionsScreenAt<Size::kWidth, Size::kHeight> {};

TYPED_TEST_SUITE(OptionsLayoutTest, test_support::TypedSizeSets);

TYPED_TEST(OptionsLayoutTest, LiesInsideTheFrameWithoutOverlapAndItsTextsFitInEveryLanguage)
{
    this->ForEveryLanguage([this](const std::string& code) {
        ShowOptionsScreen();
        this->OpenFrame();
        OptionsScreen& screen = this->Current();
        test_support::ExpectInsideFrameAndApart(
            screen.frame, {screen.title.get(), screen.sound.get(), screen.musicCaption.get(), screen.musicSlider.get(),
                           screen.effectsCaption.get(), screen.effectsSlider.get(), screen.language.get(),
                           screen.back.get()});
        Font* ui = FontSet::Instance().UiFont();
        Font* small = FontSet::Instance().SmallFont();
        ASSERT_TRUE(ui && small);
        auto width = [](const WidgetBase& w) {
            const plexa::rect r = plexa::window::rect(w.Handle());
            return r.x1 - r.x0;
        };
        auto height = [](const WidgetBase& w) {
            const plexa::rect r = plexa::window::rect(w.Handle());
            return r.y1 - r.y0;
        };
        for (const auto& b : {screen.back, screen.language}) {
            EXPECT_LT(ui->TextWidth(b->template ModelAs<ButtonModel>().Text()), width(*b));
        }
        EXPECT_LT(ui->TextWidth(screen.title->template ModelAs<LabelModel>().Text()), width(*screen.title));
        // The check box's caption starts one pixel right of its square box.
        EXPECT_LT(small->TextWidth(screen.sound->GetCheckBoxModel().Text()), width(*screen.sound) - height(*screen.sound) - 1);
        for (const auto& c : {screen.musicCaption, screen.effectsCaption}) {
            EXPECT_LT(small->TextWidth(c->template ModelAs<ButtonModel>().Text()), width(*c) - 6);
            EXPECT_GE(height(*c) - 6, small->PixelHeight() - 1) << "the caption's line fits its panel";
        }
        test_support::WriteScreenShot("options-" + code);
    });
}

} // namespace
