// The intro's three phases over the start-up picture: the maker's name fades in; dark bars grow across a
// band from both sides; the title images slide into the band. Each phase is a full-screen widget on a
// window level of its own that is driven only by its paints and ends its own loop after a fixed count.
#pragma once

#include "graphics/svg/svg_image.h"
#include "gui/core/widget.h"
#include "gui/layout/item_config.h"
#include "plexa/runtime.h"
#include "plexa/window_classes.h"

#include <memory>

// The band: this share of the screen item's height, centred in it.
inline constexpr double kIntroBandShare = 0.2173913043478261;
// The title images: their height is this share of half the band, their widths these shares of the
// screen item's width.
inline constexpr double kTitleHeightShare = 0.62;
inline constexpr double kFirstTitleWidthShare = 0.62;
inline constexpr double kSecondTitleWidthShare = 0.39;
// The bars grow by a 32nd of the screen item's width per paint.
inline constexpr double kBarStepShare = 0.03125;

// The maker's name fades in by this alpha step per paint up to the target; the phases draw their own
// parts only once it is there. Its baseline stands this far above the screen's bottom edge.
inline constexpr int kNameAlphaStep = 10;
inline constexpr int kNameTargetAlpha = 140;
inline constexpr double kNameBaseline = 8.0;
// The band's darkness: black at this alpha, one translucent fill per paint.
inline constexpr int kBandColour = 0x000000;
inline constexpr int kBandAlpha = 77;
// The phase screens lie in front of full-screen back layers.
inline constexpr int kIntroScreenZOrder = 5;
// The second and third phases' frame period code (25 ms); the first runs at the period start-up set.
inline constexpr int kIntroFramePeriodCode = 6;

// Counts of drawing paints (those after the fade): phase 1 ends when its count passes the limit; phase 2
// grows the bars while its count is below kBarGrowPaints, then holds kBarHoldPaints more; phase 3
// slides while its count is below kTitleSlidePaints, then holds kTitleHoldPaints more.
inline constexpr int kFadeHoldLimit = 4;
inline constexpr int kBarGrowPaints = 16;
inline constexpr int kBarHoldPaints = 10;
inline constexpr int kTitleSlidePaints = 10;
inline constexpr int kTitleHoldPaints = 25;
// The title images start this far from their places and close in by the speed per paint.
inline constexpr int kTitleStartOffset = 300;
inline constexpr double kTitleSpeed = 30.0;

// The band across the screen item (x0, y0, x1, y1): f pixels high, centred vertically.
plexa::rect ComputeIntroBand(const ItemConfig& screen);

struct TitleSizes {
    int height = 0;
    int firstWidth = 0;
    int secondWidth = 0;
    // How far the bars grow per paint.
    double barStep = 0.0;
};
TitleSizes ComputeTitleSizes(const ItemConfig& screen, const plexa::rect& band);

class IntroFadeModel : public Model {
public:
    plexa::rect band;
    int count = 0;
    int limit = 1;
};

class IntroBarsModel : public Model {
public:
    plexa::rect band;
    double step = 0.0;
    int count = 1;
    int extra = 0;
};

class IntroTitleModel : public Model {
public:
    // The title images scaled to their final sizes; each is drawn whole.
    std::shared_ptr<Image> first;
    std::shared_ptr<Image> second;
    plexa::rect band;
    double speed = kTitleSpeed;
    int count = 1;
    int startOffset = kTitleStartOffset;
    int extra = 0;
};

// What every phase paints first: the back buffer over the whole screen and the maker's name fading in.
class IntroScreen : public EventCaptureWidget {
public:
    ~IntroScreen() override;

    // The name's alpha for the next paint, its pen x and its target alpha (the widget's state).
    int Alpha() const { return GetState().values[0]; }
    int NameX() const { return GetState().values[1]; }
    int TargetAlpha() const { return GetState().values[2]; }

protected:
    explicit IntroScreen(std::shared_ptr<Model> model);

    void OnEvent(plexa::event& e) override;
    // The phase's own part of a paint whose fade is complete.
    virtual void PaintPhase(const plexa::paint_event& paint) = 0;

private:
    // True when the name had already reached its target alpha before this paint.
    bool PaintLogoFrame();
};

// A phase's screen: the phase's model and its own part of the paints.
template <class PhaseModelType>
class IntroPhaseScreen : public IntroScreen {
public:
    using PhaseModel = PhaseModelType;
    explicit IntroPhaseScreen(std::shared_ptr<PhaseModel> model) : IntroScreen(std::move(model)) {}
    PhaseModel& Phase() const { return ModelAs<PhaseModel>(); }

protected:
    void PaintPhase(const plexa::paint_event& paint) override;
};

using IntroFadeScreen = IntroPhaseScreen<IntroFadeModel>;
using IntroBarsScreen = IntroPhaseScreen<IntroBarsModel>;
using IntroTitleScreen = IntroPhaseScreen<IntroTitleModel>;
template <>
void IntroFadeScreen::PaintPhase(const plexa::paint_event& paint);
template <>
void IntroBarsScreen::PaintPhase(const plexa::paint_event& paint);
template <>
void IntroTitleScreen::PaintPhase(const plexa::paint_event& paint);

// Moves the screen's window to the lower-left corner and sizes it to the back buffer, with a size event.
void PlaceFullScreen(IntroScreen& screen);

// One phase: a window level holding the phase's screen, which covers the back buffer's size. The
// screen goes before the level.
template <class Screen>
class IntroPhase : public ModalScope {
public:
    explicit IntroPhase(std::shared_ptr<typename Screen::PhaseModel> model)
        : m_screen(std::make_shared<Screen>(std::move(model)))
    {
        PlaceFullScreen(*m_screen);
    }

    // Runs the level's loop until the screen ends it.
    void Run()
    {
        Show();
        plexa::run();
    }

private:
    std::shared_ptr<Screen> m_screen;
};

// The phase screen that exists now; null between and after the phases.
const IntroScreen* ShownIntroScreen();
