// The intro's geometry and the paints of its three phases.
#include "app/intro/intro_phases.h"

#include "app/core/start_up_state.h"
#include "base/product.h"
#include "graphics/font.h"
#include "gui/look/palette.h"
#include "gui/look/theme.h"
#include "plexa/device.h"

#include <algorithm>

namespace {

const IntroScreen* g_shownScreen = nullptr;

// The name's font: the font set's first, light on the dark picture.
Font* NameFont() { return FontSet::Instance().Slot(FontSet::kCaptionFontSlot); }

BaseRenderer* ScreenRenderer()
{
    const std::shared_ptr<plexa::dib_surface> screen = plexa::screen_surface();
    return screen && screen->pixels() ? &screen->base() : nullptr;
}

// Advances a phase's counter while it is below the moving paints, else its hold counter; true once the
// hold has passed its length, when the phase ends after this paint.
bool CountPaint(int c, int movingPaints, int& count, int& extra, int holdPaints)
{
    if (c < movingPaints) {
        count = c + 1;
        return false;
    }
    return ++extra > holdPaints;
}

} // namespace

plexa::rect ComputeIntroBand(const ItemConfig& screen)
{
    const int f = static_cast<int>((screen.y1 - screen.y0) * kIntroBandShare);
    const int g = (screen.y1 - f - screen.y0) / 2;
    return {screen.x0, screen.y0 + g, screen.x1, screen.y0 + g + f};
}

TitleSizes ComputeTitleSizes(const ItemConfig& screen, const plexa::rect& band)
{
    const int width = screen.x1 - screen.x0;
    TitleSizes sizes;
    sizes.height = static_cast<int>(((band.y1 - band.y0) / 2) * kTitleHeightShare);
    sizes.firstWidth = static_cast<int>(width * kFirstTitleWidthShare);
    sizes.secondWidth = static_cast<int>(width * kSecondTitleWidthShare);
    sizes.barStep = width * kBarStepShare;
    return sizes;
}

IntroScreen::IntroScreen(std::shared_ptr<Model> model) : EventCaptureWidget(std::move(model), plexa::flag_no_focus)
{
    plexa::window::set_z_order(Handle(), kIntroScreenZOrder);
    Font* font = NameFont();
    const int nameWidth = font ? font->TextWidth(kMakerName) : 0;
    int* state = GetState().values;
    state[0] = 0;
    state[1] = (BackBufferSize().width - nameWidth) / 2;
    state[2] = kNameTargetAlpha;
    g_shownScreen = this;
}

IntroScreen::~IntroScreen()
{
    if (g_shownScreen == this) g_shownScreen = nullptr;
}

void IntroScreen::OnEvent(plexa::event& e)
{
    if (!e.is<plexa::paint_event>()) return;
    if (PaintLogoFrame()) PaintPhase(e.get<plexa::paint_event>());
}

bool IntroScreen::PaintLogoFrame()
{
    const plexa::size size = BackBufferSize();
    if (const std::shared_ptr<Image>& back = BackBuffer()) DrawSprite(*back, SpriteRect{0, 0, size.width, size.height}, 0, 0);
    Invalidate();
    int& alpha = GetState().values[0];
    const int target = TargetAlpha();
    Font* font = NameFont();
    BaseRenderer* screen = ScreenRenderer();
    if (font && screen) font->DrawString(kMakerName, *screen, NameX(), kNameBaseline, alpha);
    if (alpha >= target) return true;
    alpha = std::min(alpha + kNameAlphaStep, target);
    return false;
}

template <>
void IntroFadeScreen::PaintPhase(const plexa::paint_event&)
{
    IntroFadeModel& phase = Phase();
    if (++phase.count > phase.limit) plexa::quit();
}

template <>
void IntroBarsScreen::PaintPhase(const plexa::paint_event& paint)
{
    IntroBarsModel& phase = Phase();
    const int c = phase.count;
    if (CountPaint(c, kBarGrowPaints, phase.count, phase.extra, kBarHoldPaints)) plexa::quit();
    Canvas canvas(paint);
    const plexa::rect& band = phase.band;
    if (c < kBarGrowPaints) {
        const int leftEnd = static_cast<int>(c * phase.step);
        // The right bar is measured with the whole pixels of the step.
        const int rightStart = BackBufferSize().width - static_cast<int>(phase.step) * c + 1;
        plexa::fill_rect(canvas.Device(), {band.x0, band.y0, leftEnd, band.y1}, kBandColour, kBandAlpha);
        plexa::fill_rect(canvas.Device(), {rightStart, band.y0, band.x1, band.y1}, kBandColour, kBandAlpha);
    } else {
        plexa::fill_rect(canvas.Device(), band, kBandColour, kBandAlpha);
    }
    Invalidate();
}

template <>
void IntroTitleScreen::PaintPhase(const plexa::paint_event& paint)
{
    IntroTitleModel& phase = Phase();
    const plexa::rect& band = phase.band;
    {
        Canvas canvas(paint);
        plexa::fill_rect(canvas.Device(), band, kBandColour, kBandAlpha);
    }
    const int c = phase.count;
    if (CountPaint(c, kTitleSlidePaints, phase.count, phase.extra, kTitleHoldPaints)) plexa::quit();
    const double offset = phase.startOffset - c * phase.speed;
    const int half = (band.y1 - band.y0) / 2;
    // Both are placed from the screen's left edge; the band's own left edge is not added.
    const int bandWidth = band.x1 - band.x0;
    const Image& first = *phase.first;
    const Image& second = *phase.second;
    // The first slides in from the right into the upper half, the second from the left into the lower.
    DrawSpriteBlend(first, SpriteRect{0, 0, first.Width() - 1, first.Height() - 1},
                    (bandWidth - first.Width()) / 2 + offset, band.y0 + half + (half - first.Height()) / 2, palette::kOpaque);
    DrawSpriteBlend(second, SpriteRect{0, 0, second.Width() - 1, second.Height() - 1},
                    (bandWidth - second.Width()) / 2 - offset, band.y0 + (half - second.Height()) / 2, palette::kOpaque);
    Invalidate();
}

void PlaceFullScreen(IntroScreen& screen)
{
    plexa::window::move_to(screen.Handle(), {0, 0});
    plexa::window::resize(screen.Handle(), BackBufferSize(), true);
}

const IntroScreen* ShownIntroScreen() { return g_shownScreen; }
