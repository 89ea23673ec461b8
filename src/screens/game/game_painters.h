// The game screen's painters: one free function per widget kind, drawing on the screen surface in
// screen pixels from what it is given, so each can be tested without the screen. A painter never
// touches its widget: what the widget must do afterwards (repaint next frame, hide itself, send
// itself user event 1) comes back as an AfterPaint, and state the widget keeps (the backdrop's
// visible width, the banner's frame count, the board's music fade) is passed by reference.
//
// Every rectangle is the widget window's rectangle in screen pixels (Window::Rect()), y upward.
// The game pictures come from GameSprites::Instance(), the cell size c from the display geometry,
// the backdrop picture from BackBuffer(), the fonts from FontSet::Instance().
#pragma once

#include "app/core/start_up_state.h"
#include "app/resources/required_content.h"
#include "plexa/device.h"

#include <string_view>

class GameWorld;

// What the painted widget does once its painter has returned.
enum class AfterPaint {
    Nothing,
    Invalidate,     // paint again at the next frame
    Hide,           // hide the widget's window
    SendUserEvent1, // WidgetBase::SendUser(1): the creature panel gives way to the mode panel
};

// The board's two state ints (EventCaptureWidget state): the painted-frame counter and the music
// volume being faded (0 when the sound switch was off as the board was built).
struct MusicFade {
    int frameCounter = 0;
    int volume = 0;
};

// Painted frames per music volume step.
inline constexpr int kMusicFadeFrames = 35;
// CaptionModel's mode that shows no text.
inline constexpr int kCaptionModeEmpty = 2;

// The back-buffer picture's (0, 0, w, h) at the screen's corner.
void PaintScreenRoot(const plexa::rect& window);

// The opening backdrop (FrameModel visible width): grows the opening, sets FrameClipRect to the
// band, paints the picture and the two bars. Invalidate while opening, Nothing once open.
AfterPaint PaintBackdrop(const plexa::rect& window, int& visibleWidth);

// The board, on every paint: the music fade, the scene, the numbers at the HUD offsets and the
// wave preview. Always Invalidate.
AfterPaint PaintBoard(MusicFade& fade, const GameWorld& world, const HudLayout& hud);

// The light rounded panel the tower bar and the information panels stand on (rendered once per size).
void PaintPanelBackground(const plexa::rect& window);
// Picture under the widget and the panel background; clips to FrameClipRect first.
void PaintTowerBar(const plexa::rect& window);
// Selected tower's numbers (with the next level's), or the kind being placed, or only the background.
void PaintTowerPanel(const plexa::rect& window, const GameWorld& world);
// Invalidate while it shows a live inspected creature; SendUserEvent1 when there is none or it died.
AfterPaint PaintCreaturePanel(const plexa::rect& window, const GameWorld& world);
// The text of id ModePanelTextId(world mode); clips to FrameClipRect first.
void PaintModePanel(const plexa::rect& window, std::u16string_view text);
constexpr int ModePanelTextId(int gameMode) { return kGameKindFirstText + gameMode; }
// CaptionModel's mode and text; kCaptionModeEmpty paints only the picture under the caption.
void PaintKindCaption(const plexa::rect& window, int captionMode, std::u16string_view text);

// The selected tower's next-level price; grey with orange-red digits when the money is short.
void PaintUpgradeButton(const plexa::rect& window, bool pressed, const GameWorld& world);
// The blue body and the selected tower's sale value (its full price before the first wave).
void PaintSellButton(const plexa::rect& window, bool pressed, const GameWorld& world);
// TowerKindModel's selected flag and its two glyph ids; clips to FrameClipRect first.
void PaintKindButton(const plexa::rect& window, bool selected, int selectedGlyph, int normalGlyph);
// MenuButtonModel's two glyph ids; clips to FrameClipRect first.
void PaintMenuButton(const plexa::rect& window, bool pressed, int normalGlyph, int pressedGlyph);
// After the push-button painter (the next-wave handler clips to FrameClipRect before both): the
// coming wave's creature and number. Hide once every wave has been launched, else Nothing.
AfterPaint PaintWaveBadge(const plexa::rect& window, const GameWorld& world);

// BannerModel's colour, text and frames left: fades with the count and counts it down.
// Hide when the count has run out, else Invalidate.
AfterPaint PaintBanner(const plexa::rect& window, int colour, std::u16string_view text, int& framesLeft);
