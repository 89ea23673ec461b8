// The options screen: the sound switch, the music and effects volumes and the language. Every change
// takes effect at once in the application's live options and in the sound layer; the options reach
// the player's settings file when the profile is next saved.
#pragma once

#include "gui/buttons/check_box.h"
#include "gui/buttons/text_button.h"
#include "gui/display/text_label.h"
#include "gui/ranges/slider.h"
#include "screens/screen.h"

#include <memory>

struct OptionsView : PolymorphicBase {
    std::shared_ptr<TextLabel> title;
    std::shared_ptr<SliderCaption> musicCaption;
    std::shared_ptr<SliderCaption> effectsCaption;
    std::shared_ptr<TextButton> back;
    std::shared_ptr<TextButton> language;
    std::shared_ptr<SliderWidget> musicSlider;
    std::shared_ptr<SliderWidget> effectsSlider;
    std::shared_ptr<CheckBox> sound;
    FramePanel frame;
    // The sliders notify while they are set up; their values count only once the layout is done.
    bool layoutFinished = false;
};

// Both sliders' range: positions 0..60 (the highest is max - page), a step of 1 and a page of 4.
namespace volume_slider {
inline constexpr int kMin = 0;
inline constexpr int kMax = 64;
inline constexpr int kPage = 4;
inline constexpr int kHighest = kMax - kPage;
} // namespace volume_slider

class OptionsScreen : public Screen<OptionsScreen, OptionsView> {
public:
    // Throws as the item source does for a missing item.
    explicit OptionsScreen(const ParentWindow& parent);

    void Layout(const ParentWindow& parent);
    // The sound switch, and the language choice, which rebuilds the screen after a change.
    void OnClick(const GuiEvent& click);
    // Writes both volumes from the sliders, whichever moved; nothing while the layout runs.
    void OnValueChanged(const plexa::range_event& value);
    // Clicks go to the back test and then OnClick; the sliders' value events to OnValueChanged.
    void OnWidgetEvent(const WidgetEventArg& arg);
};

// Builds the options screen and makes it the current screen (ShowOptionsCommand).
void ShowOptionsScreen();
