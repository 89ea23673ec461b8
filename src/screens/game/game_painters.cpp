// The game screen's painters. Shapes that never change (panel backgrounds, the kind button's
// highlight, the menu button's looks) are rendered once per size into the render cache.
#include "screens/game/game_painters.h"

#include "game/drawing/field_painter.h"
#include "game/drawing/game_sprites.h"
#include "game/geometry/board_geometry.h"
#include "game/sprites/scene_list.h"
#include "game/towers/tower_placement.h"
#include "game/world/game_world.h"
#include "graphics/font.h"
#include "graphics/render_cache.h"
#include "gui/look/button_painter.h"
#include "gui/look/painters.h"
#include "gui/look/palette.h"
#include "gui/look/theme.h"
#include "plexa/window_classes.h"
#include "screens/game/panel_grid.h"
#include "sound/sound_system.h"

#include <algorithm>
#include <array>

namespace {


// Render-cache ids.
constexpr int kKindHighlightId = 8;
constexpr int kMenuPressedId = 20;
constexpr int kMenuNormalId = 21;
constexpr int kPanelBackgroundId = 22;

// The panel, the kind button's highlight and the menu button are all drawn by DrawInsetShape from
// these radius, width, fill and outline values; changing one changes the cached picture only for
// sizes not rendered yet under the same id.
constexpr double kPanelRadius = 5.0;
constexpr double kPanelOutlineWidth = 2.0;
constexpr int kPanelOutline = 0x5d7b70;

constexpr double kKindHighlightRadius = 2.0;
constexpr double kKindHighlightOutlineWidth = 1.0;
constexpr int kKindHighlightFill = 0xffffff;
constexpr int kKindHighlightOutline = 0x634a39;

constexpr int kMenuPressedFill = 0xffffff;
constexpr int kMenuNormalFill = 0xc0d3ca;
constexpr int kMenuOutline = 0x185239;

constexpr int kUpgradeFill = 0x558577;
constexpr int kUpgradeShortFill = 0xb4b4b4;
constexpr int kSellFill = 0x2055ff;

// The width of each of the opening backdrop's two bars and the share of the width it opens by per frame.
constexpr int kBackdropBarWidth = 3;
// PaintBackdrop adds w / kBackdropSteps to the visible width on each frame, so a 640-pixel
// backdrop opens by 64 pixels a frame.
constexpr int kBackdropSteps = 10;

// PaintBanner's alpha is this times the frames left, keeping the low byte: 40 frames left give 120
// and 85 give 255.
constexpr int kBannerAlphaPerFrame = 3;
constexpr double kBannerRadius = 5.0;

// The countdown is shown in seconds of 20 ticks, in orange red from 5 down.
constexpr int kTicksPerShownSecond = 20;
// 119 ticks show as 5 in the warning colour, and 120 ticks show as 6 in black.
constexpr int kCountdownWarning = 5;
// The coming waves after the next one, fading.
constexpr std::array<int, 4> kPreviewAlphas{255, 180, 105, 30};
// Wave numbers up to this get one leading zero.
constexpr int kLastPaddedWave = 9;
// The wave badge is centred as if the number always had this many digit cells.
constexpr int kBadgeDigits = 2;

const GameSprites& Sprites() { return GameSprites::Instance(); }
int CellSize() { return DisplayGeometry().cellSize; }

int Width(const plexa::rect& r) { return r.x1 - r.x0; }
int Height(const plexa::rect& r) { return r.y1 - r.y0; }
// fill_rect includes the far corner; the window rectangle does not.
plexa::rect Inclusive(const plexa::rect& r) { return {r.x0, r.y0, r.x1 - 1, r.y1 - 1}; }

// Returns null when there is no screen surface or it has no pixels, and the text painters then
// draw nothing.
BaseRenderer* ScreenBase()
{
    std::shared_ptr<plexa::dib_surface> screen = plexa::screen_surface();
    if (!screen || !screen->pixels()) return nullptr;
    return &screen->base();
}

// A picture of the size that never changes: from the cache, rendered into it first when missing,
// straight to the screen while caching is off. draw(x, y) draws it with its corner at (x, y).
template <class Draw>
void DrawThroughCache(const plexa::device& d, int id, const plexa::rect& window, Draw draw)
{
    const plexa::size size{Width(window), Height(window)};
    const plexa::point at{window.x0, window.y0};
    // A cache hit for this id at this size draws straight away and ends here.
    if (plexa::draw_cached(d, id, size, at)) return;
    // When the cache cannot start a render, the picture is drawn directly at the window's corner
    // and nothing is stored.
    if (!plexa::begin_cached_render(size.width, size.height)) {
        draw(at.x, at.y);
        return;
    }
    // Inside the cache the picture is drawn at its own origin, so one stored picture serves a
    // window of that size at any position.
    draw(0, 0);
    plexa::end_cached_render(id);
    plexa::draw_cached(d, id, size, at);
}

// A rounded rectangle inset 1 px from the window's edges, filled and outlined.
void DrawInsetShape(const plexa::device& d, int x, int y, const plexa::rect& window, double radius, int fill,
                    int fillAlpha, int outline, double outlineWidth)
{
    // A 40 x 20 window with its corner at (x, y) gives the shape x + 1 .. x + 39 by y + 1 .. y +
    // 19.
    const plexa::drect r{double(x + 1), double(y + 1), double(x + Width(window) - 1), double(y + Height(window) - 1)};
    plexa::fill_round_rect(d, r, radius, fill, fillAlpha);
    plexa::stroke_round_rect(d, r, radius, outlineWidth, outline, palette::kOpaque);
}

// The backdrop picture's pixels under the window, at their own place.
void CopyBackdropUnder(const plexa::rect& window)
{
    const std::shared_ptr<Image>& picture = BackBuffer();
    if (!picture || Width(window) <= 0 || Height(window) <= 0) return;
    // DrawSprite takes an inclusive source rectangle, hence the - 1s; source and destination are
    // the same place, so the copy lines up with the backdrop drawn across the whole screen.
    DrawSprite(*picture, {window.x0, window.y0, window.x1 - 1, window.y1 - 1}, window.x0, window.y0);
}

// The panels' and the tower bar's first steps.
void PaintPanelBase(const plexa::rect& window)
{
    // The backdrop goes down first because the panel fill carries its theme alpha, so the picture
    // shows through it.
    CopyBackdropUnder(window);
    PaintPanelBackground(window);
}

// An icon picture of one cell with its lower-left corner at (x, y).
void DrawIcon(GameIcon icon, int x, int y)
{
    const SpriteSheet* picture = Sprites().Icon(icon);
    if (!picture) return;
    const int c = CellSize();
    // The source is one cell square, taken from the picture's corner.
    DrawSpriteBlend(*picture, {0, 0, c - 1, c - 1}, x, y, palette::kOpaque);
}

const DigitFont* Digits(DigitColour colour) { return Sprites().Digits(colour); }

void DrawNumber(DigitColour colour, int x, int y, int value, int zeros = 0)
{
    if (const DigitFont* digits = Digits(colour)) digits->DrawPadded(x, y, value, zeros);
}

void DrawNumberRight(DigitColour colour, int xRight, int y, int value)
{
    if (const DigitFont* digits = Digits(colour)) digits->DrawRight(xRight, y, value);
}

// With no digit font these give 0, so layouts that use them still compute, only without room for
// digits.
int DigitWidth() { return Digits(DigitColour::Black) ? Digits(DigitColour::Black)->CellWidth() : 0; }
int DigitHeight() { return Digits(DigitColour::Black) ? Digits(DigitColour::Black)->CellHeight() : 0; }

PanelEntry IconEntry(GameIcon icon) { return {PanelEntry::Kind::Icon, int(icon), 0, 0}; }
PanelEntry NumberEntry(int value, DigitColour colour = DigitColour::Black)
{
    return {PanelEntry::Kind::Number, 0, value, int(colour)};
}
// A next-level value: shown only when there is one.
PanelEntry NextEntry(int value)
{
    // A zero gives an Empty entry, which DrawPanelEntries skips, leaving its slot blank.
    return value != 0 ? NumberEntry(value, DigitColour::Escape) : PanelEntry{};
}

void DrawPanelEntries(const plexa::rect& window, const PanelEntries& entries, const RowPlacement& placement)
{
    // A row layout places each entry by its index in placement, by column and row; otherwise entry
    // i takes slot i down the panel, with icons at IconX and numbers right-aligned at NumberRight.
    const PanelGrid grid(window, CellSize(), DigitWidth());
    for (size_t i = 0; i < entries.size(); ++i) {
        const PanelEntry& e = entries[i];
        if (e.kind == PanelEntry::Kind::Empty) continue;
        if (grid.IsRowLayout()) {
            const int x = grid.ColumnX(placement[i].column);
            const int y = grid.RowY(placement[i].row);
            if (e.kind == PanelEntry::Kind::Icon) DrawIcon(GameIcon(e.icon), x, y);
            else DrawNumber(DigitColour(e.colour), x, y, e.value);
        } else {
            const int y = grid.SlotY(int(i));
            if (e.kind == PanelEntry::Kind::Icon) DrawIcon(GameIcon(e.icon), grid.IconX(), y);
            else DrawNumberRight(DigitColour(e.colour), grid.NumberRight(), y, e.value);
        }
    }
}

// The creature pictures share one square frame size.
int CreatureSide()
{
    const auto& pictures = Sprites().creatureIcons;
    // 0 when there are no creature pictures or the first one is missing; every creature picture is
    // cut to this side.
    return pictures.empty() || !pictures.front() ? 0 : pictures.front()->Width();
}

// The picture of a wave's creature: its kind's, or the hidden creature's (the last) for a hidden wave.
const SpriteSheet* WavePicture(const WaveRecord& wave)
{
    const auto& pictures = Sprites().creatureIcons;
    if (pictures.empty()) return nullptr;
    if (!wave.visible) return pictures.back().get();
    // The last picture is the hidden creature's; a kind beyond the visible ones has none.
    const int visibleKinds = int(pictures.size()) - 1;
    // With five pictures, kinds 0 to 3 have their own pictures and 4 is the hidden creature's; a
    // negative kind or a kind of 4 or more gives null, and the callers then draw no picture.
    return wave.kind >= 0 && wave.kind < visibleKinds ? pictures[size_t(wave.kind)].get() : nullptr;
}

void DrawCreaturePicture(const SpriteSheet& picture, int x, int y, int alpha)
{
    const int s = CreatureSide();
    DrawSpriteBlend(picture, {0, 0, s - 1, s - 1}, x, y, alpha);
}

// A price of up to three digits centred on the rectangle; larger ones are centred as three.
void DrawCentredPrice(const plexa::rect& r, int value, DigitColour colour)
{
    constexpr int kMaxCentredDigits = 3;
    // 7 is centred as one digit and 42 as two; 1234 is centred as three, so its fourth digit runs
    // past the centred span.
    const int k = value < 10 ? 1 : value < 100 ? 2 : kMaxCentredDigits;
    DrawNumber(colour, r.x0 + (Width(r) - k * DigitWidth()) / 2, r.y0 + (Height(r) - DigitHeight()) / 2, value);
}

plexa::rect PressedShift(const plexa::rect& r, bool pressed)
{
    // Only the price moves, one pixel in x and in y, while the button's body stays where it is.
    return pressed ? plexa::rect{r.x0 + 1, r.y0 + 1, r.x1 + 1, r.y1 + 1} : r;
}

// The font's height in whole pixels, which the rotated texts are placed by.
int PixelHeightOf(const Font& font) { return TruncateToInt(font.EngineHeight()); }

void DrawFontText(Font* font, std::u16string_view text, int x, int y, int alpha)
{
    BaseRenderer* screen = ScreenBase();
    if (font && screen) font->DrawString(text, *screen, x, y, alpha);
}

void MoveMusicFade(MusicFade& fade)
{
    if (fade.volume <= 0) return;
    // Volume 10 reaches 0 after 10 x 35 = 350 painted frames, and the module is then stopped; a
    // volume of 0 leaves the music alone.
    fade.frameCounter = (fade.frameCounter + 1) % kMusicFadeFrames;
    if (fade.frameCounter != 0) return;
    --fade.volume;
    SoundSystem::SetMusicVolume(fade.volume);
    if (fade.volume == 0) SoundSystem::StopModule(0);
}

void DrawHudNumbers(const GameWorld& world, const HudLayout& hud)
{
    const BoardGeometry& display = DisplayGeometry();
    // The digits are centred on the board's first cell row: a cell of 32 and digits 16 high put
    // them 8 pixels past originY.
    const int baseY = display.originY + (display.cellSize - DigitHeight()) / 2;
    auto draw = [&](const HudOffset& at, int value, DigitColour colour) {
        DrawNumber(colour, display.originX + at.x, baseY + at.y, value);
    };
    const int seconds = world.Waves().countdown / kTicksPerShownSecond;
    draw(hud.countdown, seconds, seconds > kCountdownWarning ? DigitColour::Black : DigitColour::Escape);
    draw(hud.lives, world.Lives(), DigitColour::Black);
    draw(hud.money, world.Money(), DigitColour::Black);
    draw(hud.score, world.ScoreTotal(), DigitColour::Black);
}

void DrawWavePreview(const GameWorld& world, const HudLayout& hud)
{
    const WaveList& waves = world.ActiveWaves();
    const int s = CreatureSide();
    const int k = world.Waves().waveIndex;
    if (k < 0) return;
    const size_t first = size_t(k) + 1;
    // At most four waves after the current one are shown, and fewer near the end of the list.
    for (size_t j = 0; j < kPreviewAlphas.size() && first + j < waves.size(); ++j) {
        const SpriteSheet* picture = WavePicture(waves[first + j]);
        if (!picture) continue;
        const int n = int(j);
        // A horizontal preview runs leftward from preview.x0, the first picture at x0 - s and the
        // second at x0 - 2s; a vertical one starts at y0 - s and steps by s. A wave without a
        // picture keeps its slot empty.
        const int x = hud.previewVertical ? hud.preview.x0 : hud.preview.x0 - s * (n + 1);
        const int y = hud.previewVertical ? hud.preview.y0 + s * (n - 1) : hud.preview.y0;
        DrawCreaturePicture(*picture, x, y, kPreviewAlphas[j]);
    }
}

} // namespace

void PaintPanelBackground(const plexa::rect& window)
{
    Canvas canvas;
    const ThemeColour& fill = PanelColour();
    // The panel colour comes from the theme; its fill and alpha are part of the cached picture, so
    // panels of one size share it.
    DrawThroughCache(canvas.Device(), kPanelBackgroundId, window, [&](int x, int y) {
        DrawInsetShape(canvas.Device(), x, y, window, kPanelRadius, fill.ColourInt(), fill.Alpha(), kPanelOutline,
                       kPanelOutlineWidth);
    });
}

void PaintScreenRoot(const plexa::rect& window)
{
    const std::shared_ptr<Image>& picture = BackBuffer();
    if (!picture || Width(window) <= 0 || Height(window) <= 0) return;
    // The window's width and height are taken from the back buffer's corner and drawn at the
    // screen's corner.
    DrawSprite(*picture, {0, 0, Width(window) - 1, Height(window) - 1}, 0, 0);
}

AfterPaint PaintBackdrop(const plexa::rect& window, int& visibleWidth)
{
    const int w = Width(window);
    // With w = 640 the opening stops once the visible width reaches 643, the last frame having
    // pushed both bars past the edges.
    if (visibleWidth - kBackdropBarWidth >= w) return AfterPaint::Nothing;
    // A backdrop narrower than the step count still opens, one pixel a frame.
    visibleWidth += std::max(w / kBackdropSteps, 1);
    // f is the still-closed margin on each side: w = 640 and a visible width of 128 give f = 256.
    const int f = (w - visibleWidth) / 2;
    // The clip runs between the inner edges of the two bars, so the picture appears only inside
    // the opened band and everything drawn after it this frame stays inside that band.
    SetFrameClipRect({window.x0 + f + kBackdropBarWidth, window.y0, window.x1 - f - kBackdropBarWidth, window.y1});

    if (const std::shared_ptr<Image>& picture = BackBuffer(); picture && picture->Width() > 0 && picture->Height() > 0) {
        // The whole picture is drawn, and the clip rectangle cuts it down to the band.
        DrawSprite(*picture, {0, 0, picture->Width() - 1, picture->Height() - 1}, 0, 0);
    }
    Canvas canvas;
    const ThemeColour& bar = BarColour();
    const int left = window.x0 + f;
    const int right = window.x1 - f - kBackdropBarWidth;
    for (int x : {left, right}) {
        // Inclusive makes the fill cover exactly kBackdropBarWidth columns, x to x + 2.
        plexa::fill_rect(canvas.Device(), Inclusive({x, window.y0, x + kBackdropBarWidth, window.y1}), bar.ColourInt(),
                         bar.Alpha());
    }
    return AfterPaint::Invalidate;
}

AfterPaint PaintBoard(MusicFade& fade, const GameWorld& world, const HudLayout& hud)
{
    // The fade advances once for each board paint, so its frames are painted frames.
    MoveMusicFade(fade);
    // The board's window reaches a row past the picture for the pen; the board draws on the picture alone.
    const PixelRect picture = FieldPictureRect();
    // Clipped to the picture, the scene cannot draw into the extra press row of the board's
    // window.
    plexa::set_clip_rect(Inclusive({picture.x0, picture.y0, picture.x1, picture.y1}));
    if (SceneList* scene = SceneList::Current()) scene->DrawAll();
    DrawHudNumbers(world, hud);
    DrawWavePreview(world, hud);
    return AfterPaint::Invalidate;
}

void PaintTowerBar(const plexa::rect& window)
{
    ClipToFrame();
    PaintPanelBase(window);
}

void PaintTowerPanel(const plexa::rect& window, const GameWorld& world)
{
    PaintPanelBase(window);
    const SelectionCursor& cursor = world.Cursor();
    // A selected tower takes precedence over placing; with neither, only the background is
    // painted.
    if (const TowerPtr tower = cursor.SelectedTower()) {
        const TowerLevel& row = tower->Row();
        const PanelEntries entries{IconEntry(GameIcon::Damage),     NumberEntry(row.damage),
                                   NextEntry(tower->NextLevelDamage()), IconEntry(GameIcon::DamageArea),
                                   NumberEntry(row.maskSize),       NextEntry(tower->NextLevelCoverage())};
        DrawPanelEntries(window, entries, kWithNextPlacement);
    } else if (cursor.Placing()) {
        // The coverage size N from the range radius of c x (N / 2) that placing set.
        const int c = CellSize();
        // A sprite radius of 64 with c = 32 gives 2 x (64 / 32) = 4; with no sprite or no cell
        // size the area shows 0.
        const int area = c > 0 && cursor.Sprite() ? 2 * (cursor.Sprite()->Radius() / c) : 0;
        const PanelEntries entries{IconEntry(GameIcon::Damage),     NumberEntry(cursor.Damage()),
                                   IconEntry(GameIcon::Money),      NumberEntry(cursor.Price()),
                                   IconEntry(GameIcon::DamageArea), NumberEntry(area)};
        DrawPanelEntries(window, entries, kPairsPlacement);
    }
}

AfterPaint PaintCreaturePanel(const plexa::rect& window, const GameWorld& world)
{
    PaintPanelBase(window);
    const CreaturePtr& creature = world.Cursor().Inspected();
    // A hit-point count of 0 is still shown; only a negative count or a missing creature hands the
    // panel over.
    if (!creature || creature->hitPoints < 0) return AfterPaint::SendUserEvent1;
    const PanelEntries entries{IconEntry(GameIcon::Speed), NumberEntry(creature->EffectiveSpeed()),
                               IconEntry(GameIcon::Money), NumberEntry(creature->killReward),
                               IconEntry(GameIcon::Life),  NumberEntry(creature->hitPoints)};
    DrawPanelEntries(window, entries, kPairsPlacement);
    return AfterPaint::Invalidate;
}

void PaintModePanel(const plexa::rect& window, std::u16string_view text)
{
    ClipToFrame();
    PaintPanelBase(window);
    const FontSet& fonts = FontSet::Instance();
    // A window wider than tall gets centred horizontal text; a taller one gets the rotated font.
    if (Height(window) < Width(window)) {
        DrawScreenText(fonts.SmallFont(), text, window, text_align::kCentre);
        return;
    }
    Font* font = fonts.PanelFontRotated();
    if (!font) return;
    // With a window 200 high and text 80 long, the pen lands 60 pixels above y0, leaving 60 pixels
    // above the text's far end as well.
    const int length = font->TextAdvanceY(text);
    const int fh = PixelHeightOf(*font);
    // The turned font runs upward from its pen: the pen at the lower end centres the text.
    DrawFontText(font, text, window.x1 - (Width(window) - fh) / 2, window.y1 - (Height(window) + length) / 2,
                 palette::kOpaque);
}

void PaintKindCaption(const plexa::rect& window, int captionMode, std::u16string_view text)
{
    CopyBackdropUnder(window);
    if (captionMode == kCaptionModeEmpty) return;
    const FontSet& fonts = FontSet::Instance();
    // The rotated caption starts just below the top edge's font height.
    constexpr int kCaptionLift = 2;
    if (Height(window) < Width(window)) {
        // The baseline rises by the face's descent where that is more, so that "g" and "p" keep their tails.
        Font* font = fonts.CaptionFont();
        // A descent of 4 lifts the baseline by 4; without a font, or with a smaller descent, the
        // lift is 2.
        const int lift = font ? std::max(kCaptionLift, font->Descent()) : kCaptionLift;
        DrawFontText(font, text, window.x0, window.y0 + lift, palette::kOpaque);
        return;
    }
    Font* font = fonts.CaptionFontRotated();
    if (!font) return;
    const int fh = PixelHeightOf(*font);
    // Across the width the pen sits as it does in the mode panel, so the turned text is centred on
    // the window.
    DrawFontText(font, text, window.x1 - (Width(window) - fh) / 2, window.y0 + fh - kCaptionLift, palette::kOpaque);
}

void PaintUpgradeButton(const plexa::rect& window, bool pressed, const GameWorld& world)
{
    const TowerPtr tower = world.Cursor().SelectedTower();
    // Without a selected tower the window is left unpainted, unlike the sell button, which still
    // fills its body.
    if (!tower) return;
    const int price = tower->NextLevelPrice();
    // Money equal to the price is enough.
    const bool moneyShort = world.Money() < price;
    Canvas canvas;
    plexa::fill_rect(canvas.Device(), Inclusive(window), moneyShort ? kUpgradeShortFill : kUpgradeFill,
                     palette::kOpaque);
    DrawCentredPrice(PressedShift(window, pressed), price, moneyShort ? DigitColour::Escape : DigitColour::Yellow);
}

void PaintSellButton(const plexa::rect& window, bool pressed, const GameWorld& world)
{
    Canvas canvas;
    // The body is filled before the tower check, so the button shows blue even with nothing
    // selected.
    plexa::fill_rect(canvas.Device(), Inclusive(window), kSellFill, palette::kOpaque);
    const TowerPtr tower = world.Cursor().SelectedTower();
    if (!tower) return;
    DrawCentredPrice(PressedShift(window, pressed), SaleValue(world, *tower), DigitColour::Yellow);
}

void PaintKindButton(const plexa::rect& window, bool selected, int selectedGlyph, int normalGlyph)
{
    ClipToFrame();
    Canvas canvas;
    const plexa::device& d = canvas.Device();
    // The highlight is drawn only for the selected kind; the glyph goes on top in both states, 2
    // pixels smaller than the window.
    if (selected) {
        DrawThroughCache(d, kKindHighlightId, window, [&](int x, int y) {
            DrawInsetShape(d, x, y, window, kKindHighlightRadius, kKindHighlightFill, palette::kOpaque,
                           kKindHighlightOutline, kKindHighlightOutlineWidth);
        });
    }
    plexa::draw_svg_cached(d, selected ? selectedGlyph : normalGlyph, {Width(window) - 2, Height(window) - 2},
                           {window.x0, window.y0});
}

void PaintMenuButton(const plexa::rect& window, bool pressed, int normalGlyph, int pressedGlyph)
{
    ClipToFrame();
    Canvas canvas;
    const plexa::device& d = canvas.Device();
    // The corner radius and border width follow the button's height, so each height can give a
    // different cached shape.
    const ButtonShape shape = ButtonShapeForHeight(Height(window));
    const int fill = pressed ? kMenuPressedFill : kMenuNormalFill;
    // The pressed and normal pictures have separate ids, so switching state never overwrites the
    // other picture.
    DrawThroughCache(d, pressed ? kMenuPressedId : kMenuNormalId, window, [&](int x, int y) {
        DrawInsetShape(d, x, y, window, shape.radius, fill, palette::kOpaque, kMenuOutline, shape.border);
    });
    // The glyph is moved one pixel into the window, inside the inset outline.
    plexa::draw_svg_cached(d, pressed ? pressedGlyph : normalGlyph, {Width(window) - 2, Height(window) - 2},
                           {window.x0 + 1, window.y0 + 1});
}

AfterPaint PaintWaveBadge(const plexa::rect& window, const GameWorld& world)
{
    const WaveList& waves = world.ActiveWaves();
    const int k = world.Waves().waveIndex;
    // An index past the list means every wave has been launched, and the badge hides.
    if (k < 0 || size_t(k) >= waves.size()) return AfterPaint::Hide;
    const int s = CreatureSide();
    // The picture and two digit cells are centred together: a width of 100, s = 32 and digits 10
    // wide give x = x0 + 24.
    const int x = window.x0 + (Width(window) - s - kBadgeDigits * DigitWidth()) / 2;
    if (const SpriteSheet* picture = WavePicture(waves[size_t(k)])) {
        DrawCreaturePicture(*picture, x, window.y0 + (Height(window) - s) / 2, palette::kOpaque);
    }
    // waveIndex counts from 0, so index 6 shows as wave 7 and is padded to fill the two cells
    // kBadgeDigits reserves.
    const int number = k + 1;
    DrawNumber(DigitColour::Black, x + s, window.y0 + (Height(window) - DigitHeight()) / 2, number,
               number <= kLastPaddedWave ? 1 : 0);
    return AfterPaint::Nothing;
}

AfterPaint PaintBanner(const plexa::rect& window, int colour, std::u16string_view text, int& framesLeft)
{
    const int alpha = (kBannerAlphaPerFrame * framesLeft) & 0xFF;
    // The colour int is split into its low, middle and high bytes, then premultiplied by the alpha
    // that fades the banner.
    const ThemeColour shade = Premultiplied(
        {std::uint8_t(colour & 0xFF), std::uint8_t((colour >> 8) & 0xFF), std::uint8_t((colour >> 16) & 0xFF),
         std::uint8_t(alpha)});
    Canvas canvas;
    plexa::fill_round_rect(canvas.Device(), ToDouble(window), kBannerRadius, shade.ColourInt(), alpha);
    if (Font* font = FontSet::Instance().UiFont(); font && ScreenBase()) {
        // The text fades with the same alpha as the shape behind it.
        font->DrawTextAligned(text, *ScreenBase(), window.x0, window.y0, window.x1, window.y1, alpha,
                              text_align::kCentre);
    }
    // The count falls after painting, so a banner with 1 frame left is still painted once and then
    // hidden.
    --framesLeft;
    return framesLeft < 1 ? AfterPaint::Hide : AfterPaint::Invalidate;
}
