// The options screen's layout over its group and what its switch, sliders and buttons change.
#include "screens/options/options_screen.h"

#include "app/dialogs/language_choice.h"
#include "app/dialogs/language_dialog.h"
#include "app/resources/required_content.h"
#include "gui/scene/scene_commands.h"
#include "screens/screen_music.h"
#include "sound/sound_system.h"
#include "sound/sounds.h"

namespace {


Options& EditedOptions()
{
    return Application::Instance()->m_options;
}

// Placed by hand from its item: rectangle, focus group and tab order (the item's caption is unused).
void PlaceSlider(SliderWidget& slider, int index)
{
    const ItemConfig& config = LookupItemConfig(options_item::kGroup, index);
    PlaceWindow(slider.Handle(), config);
    SetFocusOrder(slider.Handle(), config);
}

// A stored volume outside the slider's span shows at the nearest end and stays stored until a
// slider moves.
void SetVolume(SliderWidget& slider, int volume)
{
    const int position = ClampToRange(volume_slider::kMin, volume_slider::kHighest, volume);
    slider.GetRange().Set(volume_slider::kMin, volume_slider::kMax, volume_slider::kPage, position);
    slider.NotifyRangeChanged();
}

// Switching sound on plays the music of the screen the player is on, alone: a module started while
// sound was off (a game's, left over when the game screen closed) must not come back with it.
void SwitchSound(bool wasOn)
{
    Options& options = EditedOptions();
    if (wasOn) {
        options.SetSound(false);
        SoundSystem::Pause();
        return;
    }
    options.SetSound(true);
    PlayScreenMusic(Sounds::MenuMusic());
    SoundSystem::Resume();
}

} // namespace

OptionsScreen::OptionsScreen(const ParentWindow& parent) : Screen(parent) { Layout(parent); }

void OptionsScreen::Layout(const ParentWindow&)
{
    PlaceFrame(options_item::kGroup, options_item::kFrame);

    Attach(back);
    ApplyItemConfigToButton(*back, options_item::kGroup, options_item::kBack);
    Attach(language);
    ApplyItemConfigToButton(*language, options_item::kGroup, options_item::kLanguage);

    Attach(sound);
    ApplyItemConfigToTextWidget(*sound, options_item::kGroup, options_item::kSound);
    sound->GetCheckBoxModel().SetChecked(EditedOptions().GetSound());

    Attach(musicSlider);
    PlaceSlider(*musicSlider, options_item::kMusicSlider);
    Attach(effectsSlider);
    PlaceSlider(*effectsSlider, options_item::kEffectsSlider);
    // The file's names are crossed: "sound_wav" is the music volume, "sound_music" the effects volume.
    SetVolume(*musicSlider, EditedOptions().sound_wav);
    SetVolume(*effectsSlider, EditedOptions().sound_music);

    Attach(title);
    ApplyItemConfig(*title, options_item::kGroup, options_item::kTitle);
    Attach(musicCaption);
    ApplyItemConfigToButtonWidget(*musicCaption, options_item::kGroup, options_item::kMusicCaption);
    Attach(effectsCaption);
    ApplyItemConfigToButtonWidget(*effectsCaption, options_item::kGroup, options_item::kEffectsCaption);

    layoutFinished = true;
    plexa::window::set_focus(back->Handle());
}

void OptionsScreen::OnWidgetEvent(const WidgetEventArg& arg)
{
    if (const GuiEvent* click = arg.EventAs<GuiEvent>()) {
        if (click->widget_id == options_item::kBack && !click->handled) PostShowMainMenu(ShowMainMenuCommand());
        OnClick(*click);
    } else if (const plexa::range_event* value = arg.EventAs<plexa::range_event>()) {
        OnValueChanged(*value);
    }
}

void OptionsScreen::OnClick(const GuiEvent& click)
{
    if (click.handled) return;
    switch (click.widget_id) {
    case options_item::kSound:
        // The box toggles after its listeners: it still shows the state before the click.
        SwitchSound(sound->GetCheckBoxModel().IsChecked());
        break;
    case options_item::kLanguage: {
        LanguageChoiceTask task(LanguageLauncher::kFromOptions);
        task.Run();
        // The screen is built again in the new language's texts and layout.
        if (task.Changed()) PostShowOptions(ShowOptionsCommand());
        break;
    }
    default: break;
    }
}

void OptionsScreen::OnValueChanged(const plexa::range_event&)
{
    if (!layoutFinished) return;
    Options& options = EditedOptions();
    options.sound_wav = musicSlider->GetRange().pos;
    SoundSystem::SetMusicVolume(options.sound_wav);
    options.sound_music = effectsSlider->GetRange().pos;
    SoundSystem::SetEffectsVolume(options.sound_music);
}

void ShowOptionsScreen() { ShowScreen<OptionsScreen>(); }
