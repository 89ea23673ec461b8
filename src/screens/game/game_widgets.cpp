// The game screen's widget kinds: construction, the boards' frame hook and focus, the kind buttons'
// row events, and the paint steps.
#include "screens/game/game_widgets.h"

#include "app/core/application.h"
#include "app/core/start_up_state.h"
#include "app/resources/resource_manager.h"
#include "game/commands/replay_driver.h"
#include "game/world/game_world.h"
#include "gui/core/key_codes.h"
#include "gui/look/button_painter.h"
#include "gui/look/painters.h"
#include "screens/game/game_painters.h"
#include "sound/sound_system.h"

namespace {

// Zero flags leave a window focusable; PlayBoard adds flag_every_button to this, and every other
// focusable kind uses it alone.
constexpr unsigned kFocusable = 0u;
constexpr unsigned kNotFocusable = plexa::flag_no_focus;
// Not focusable and left out of the pen's hit test.
constexpr unsigned kNotHit = plexa::flag_no_focus | plexa::flag_listener;

// The volume the board starts fading from: the music's when sound is on, else none.
int StartingMusicVolume()
{
    // With no application or with sound off, the board starts at volume 0 and has nothing to fade.
    const Application* app = Application::Instance();
    if (!app || !app->m_options.GetSound()) return 0;
    return SoundSystem::ModuleVolume(kMusicPlayer);
}

// Each OnEvent below uses this both as a test and as the event: a non-null result means the event
// is a paint.
const plexa::paint_event* PaintOf(const plexa::event& e)
{
    return e.is<plexa::paint_event>() ? &e.get<plexa::paint_event>() : nullptr;
}

// The widget's window rectangle in screen pixels, as the painters take it.
plexa::rect ScreenRect(const WidgetBase& widget) { return widget.GetWindow()->Rect(); }

// Carries out what a painter returns after drawing. Invalidate asks for another paint, which keeps
// an animation running one paint at a time. Hide takes the window off screen. SendUserEvent1 sends
// kUserCreatureGone to the widget's listeners, the screen's slot.
void Apply(WidgetBase& widget, AfterPaint after)
{
    switch (after) {
    case AfterPaint::Invalidate: widget.Invalidate(); break;
    case AfterPaint::Hide: plexa::window::hide(widget.Handle()); break;
    case AfterPaint::SendUserEvent1: widget.SendUser(kUserCreatureGone); break;
    case AfterPaint::Nothing: break;
    }
}

// The widget's model must be a ButtonModel or one derived from it.
bool IsPressed(const WidgetBase& button) { return button.ModelAs<ButtonModel>().IsPressed(); }

} // namespace

ScreenRoot::ScreenRoot() : Widget(std::make_shared<TextModel>(), kNotFocusable) {}

void ScreenRoot::OnEvent(plexa::event& e)
{
    if (PaintOf(e)) PaintScreenRoot(ScreenRect(*this));
}

GameBackdrop::GameBackdrop() : Widget(std::make_shared<FrameModel>(), kNotFocusable) {}

void GameBackdrop::OnEvent(plexa::event& e)
{
    // The painter gets the visible width by reference and may change it. It is stored back in the
    // model so that the next paint goes on from where this one stopped.
    if (!PaintOf(e)) return;
    FrameModel& model = ModelAs<FrameModel>();
    int visibleWidth = model.VisibleWidth();
    const AfterPaint after = PaintBackdrop(ScreenRect(*this), visibleWidth);
    model.SetVisibleWidth(visibleWidth);
    Apply(*this, after);
}

EventReceiver::EventReceiver() : Widget(std::make_shared<TextModel>(), kNotFocusable) {}

GameBoard::GameBoard(unsigned windowFlags) : EventCaptureWidget(std::make_shared<TextModel>(), windowFlags)
{
    // The fade is set once, when the board is built. A board built while sound is off keeps volume
    // 0 for its whole life.
    FadingVolume() = StartingMusicVolume();
}

void GameBoard::OnEvent(plexa::event& e)
{
    if (e.is<plexa::pointer_event>()) {
        OnPen(e.get<plexa::pointer_event>());
    } else if (e.is<plexa::key_event>()) {
        OnKey(e.get<plexa::key_event>());
    } else if (e.is<plexa::state_event>()) {
        // With no current world, focus changes are ignored. Otherwise the world's cursor is
        // enabled only while the board holds the focus.
        GameWorld* world = GameWorld::Current();
        if (!world) return;
        const int state = e.get<plexa::state_event>().state;
        if (state == plexa::state_focus_gained) world->Cursor().Enable();
        if (state == plexa::state_focus_lost) world->Cursor().Disable();
    } else if (e.is<plexa::frame_event>()) {
        // Each frame-presented event advances the game by one step.
        RunGameFrame();
    } else if (PaintOf(e)) {
        const GameWorld* world = GameWorld::Current();
        if (!world) return;
        // The frame counter and volume come from the board's state values 0 and 1. The painter
        // updates them, and they are written back before the after-paint step runs.
        MusicFade fade{PaintedFrames(), FadingVolume()};
        const AfterPaint after = PaintBoard(fade, *world, GameHudLayout());
        PaintedFrames() = fade.frameCounter;
        FadingVolume() = fade.volume;
        Apply(*this, after);
    }
}

// The right button clears the selection on the board, and nowhere else.
PlayBoard::PlayBoard() : GameBoard(kFocusable | plexa::flag_every_button) {}

// A not-focusable board never gains the focus, so in playback the focus events never enable the
// cursor.
PlaybackBoard::PlaybackBoard() : GameBoard(kNotFocusable) {}

const ArrowMoves kToolbarArrows = kRowArrows;
// The first two moves leave the group and the last two step forward within it. Each pair therefore
// moves the same way whichever of its two arrows is pressed.
const ArrowMoves kStackedArrows{&plexa::window::focus_next_group, &plexa::window::focus_next_group,
                                &plexa::window::focus_next, &plexa::window::focus_next};

ToolbarButton::ToolbarButton(std::shared_ptr<ButtonModel> model, const ArrowMoves& arrows)
    : FocusButton(std::move(model), arrows, false)
{
}

GameMenuButton::GameMenuButton() : ToolbarButton(std::make_shared<MenuButtonModel>(), kToolbarArrows) {}

void GameMenuButton::PaintFace(const plexa::paint_event&)
{
    const MenuButtonModel& model = ModelAs<MenuButtonModel>();
    PaintMenuButton(ScreenRect(*this), model.IsPressed(), model.NormalGlyph(), model.PressedGlyph());
}

NextWaveButton::NextWaveButton() : ToolbarButton(std::make_shared<ButtonModel>(), kToolbarArrows) {}

// The face is clipped to the frame before the base face and the wave badge are drawn. Whatever the
// badge painter returns is applied, so the badge can repaint itself.
void NextWaveButton::PaintFace(const plexa::paint_event& paint)
{
    ClipToFrame();
    ToolbarButton::PaintFace(paint);
    if (const GameWorld* world = GameWorld::Current()) Apply(*this, PaintWaveBadge(ScreenRect(*this), *world));
}

UpgradeButton::UpgradeButton() : ToolbarButton(std::make_shared<ButtonModel>(), kStackedArrows) {}

void UpgradeButton::PaintFace(const plexa::paint_event&)
{
    // With no current world, the face is not drawn at all.
    if (const GameWorld* world = GameWorld::Current()) PaintUpgradeButton(ScreenRect(*this), IsPressed(*this), *world);
}

SellButton::SellButton() : ToolbarButton(std::make_shared<ButtonModel>(), kStackedArrows) {}

void SellButton::PaintFace(const plexa::paint_event&)
{
    if (const GameWorld* world = GameWorld::Current()) PaintSellButton(ScreenRect(*this), IsPressed(*this), *world);
}

TowerKindButton::TowerKindButton() : FocusWidget(std::make_shared<TowerKindModel>(), kFocusable) {}

void TowerKindButton::OnEvent(plexa::event& e)
{
    if (e.is<plexa::pointer_event>()) {
        OnPen(e.get<plexa::pointer_event>());
    } else if (e.is<plexa::key_event>()) {
        const plexa::key_event& k = e.get<plexa::key_event>();
        // The handlers that OnKey's row event reaches may destroy this button. The flag, held past
        // the call, tells whether the button still exists before its handle is used to move the
        // focus.
        const std::shared_ptr<const bool> alive = AliveFlag();
        OnKey(k);
        if (*alive) MoveFocusByArrow(kToolbarArrows, Handle(), k);
    } else if (e.is<plexa::item_event>()) {
        // Listeners run before this handler, so the screen has already released every kind button
        // when this button lights itself.
        OnRow();
    } else if (PaintOf(e)) {
        const TowerKindModel& model = ModelAs<TowerKindModel>();
        PaintKindButton(ScreenRect(*this), model.IsSelected(), model.SelectedGlyph(), model.NormalGlyph());
    }
}

void TowerKindButton::OnPen(const plexa::pointer_event& p)
{
    // A press, or a move with the left button held, chooses the kind. For example, pressing on one
    // kind button and dragging across two more sends three row events, one from each button.
    const bool chooses = p.kind == plexa::pointer_press || (p.kind == plexa::pointer_move && p.button == plexa::button_left);
    // The button never takes the capture: a drag along the bar chooses each kind it passes.
    if (chooses && !plexa::window::has_capture(Handle()) && IsInsideWindow(*this, p))
        SendRow(ModelAs<TowerKindModel>().Value());
}

void TowerKindButton::OnKey(const plexa::key_event& k)
{
    // Only the down stroke of an activation key chooses the kind, so holding a key does not send a
    // second row event when it is released.
    if (k.down && key_codes::IsActivationKey(k.code)) SendRow(ModelAs<TowerKindModel>().Value());
}

void TowerKindButton::OnRow()
{
    ModelAs<TowerKindModel>().SetSelected(true);
    Invalidate();
}

TowerPanel::TowerPanel() : Widget(std::make_shared<LabelModel>(), kNotFocusable) {}

void TowerPanel::OnEvent(plexa::event& e)
{
    // With no current world, the panel is not painted.
    const GameWorld* world = GameWorld::Current();
    if (PaintOf(e) && world) PaintTowerPanel(ScreenRect(*this), *world);
}

CreaturePanel::CreaturePanel() : Widget(std::make_shared<LabelModel>(), kNotFocusable) {}

void CreaturePanel::OnEvent(plexa::event& e)
{
    const GameWorld* world = GameWorld::Current();
    // The creature panel's painter can send kUserCreatureGone through Apply, so the screen learns
    // that the creature it shows is gone.
    if (PaintOf(e) && world) Apply(*this, PaintCreaturePanel(ScreenRect(*this), *world));
}

ModePanel::ModePanel() : Widget(std::make_shared<LabelModel>(), kNotFocusable) {}

void ModePanel::OnEvent(plexa::event& e)
{
    const GameWorld* world = GameWorld::Current();
    if (!PaintOf(e) || !world) return;
    // The text is looked up from the world's current mode on each paint, so a mode change shows at
    // the next repaint.
    PaintModePanel(ScreenRect(*this), ResourceManager::Instance().GetText(ModePanelTextId(world->Mode())));
}

KindCaption::KindCaption() : Widget(std::make_shared<CaptionModel>(), kNotFocusable) {}

void KindCaption::OnEvent(plexa::event& e)
{
    if (!PaintOf(e)) return;
    const CaptionModel& model = ModelAs<CaptionModel>();
    PaintKindCaption(ScreenRect(*this), model.Mode(), model.Text());
}

TowerBar::TowerBar() : Widget(std::make_shared<ButtonModel>(), kNotFocusable) {}

void TowerBar::OnEvent(plexa::event& e)
{
    if (PaintOf(e)) PaintTowerBar(ScreenRect(*this));
}

// flag_listener keeps the banner out of the pen's hit test, so taps on it reach the board.
BannerLabel::BannerLabel() : Widget(std::make_shared<BannerModel>(), kNotHit) {}

// The model is filled before the window is shown, so the first paint already sees the new text,
// colour and frame count.
void BannerLabel::Show(std::u16string text, int colour, int frames)
{
    BannerModel& model = ModelAs<BannerModel>();
    model.SetColour(colour);
    model.SetText(std::move(text));
    model.SetFramesLeft(frames);
    plexa::window::show(Handle());
    Invalidate();
}

void BannerLabel::OnEvent(plexa::event& e)
{
    if (!PaintOf(e)) return;
    BannerModel& model = ModelAs<BannerModel>();
    // The painter counts the frames left down and fades the text. The count is stored back for the
    // next paint, and Apply then repaints or hides the banner.
    int framesLeft = model.FramesLeft();
    const AfterPaint after = PaintBanner(ScreenRect(*this), model.Colour(), model.Text(), framesLeft);
    model.SetFramesLeft(framesLeft);
    Apply(*this, after);
}
