// The game screen's painters, called directly on the headless screen: panels, caption, toolbar
// buttons, wave badge, banner, backdrop and board, read back at the pixels that decide each case.
#include "gui/paint_fixture.h"

#include "game/creatures/creature_rules.h"
#include "game/creatures/creature_spawn.h"
#include "game/drawing/game_sprites.h"
#include "game/geometry/board_geometry.h"
#include "game/towers/tower_placement.h"
#include "game/world/game_world.h"
#include "game/world/headless_services.h"
#include "game/world/simulation_reset.h"
#include "graphics/render_cache.h"
#include "screens/game/game_painters.h"
#include "support/pull_sound_engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>

namespace {

using gui_test::kUntouched;
using plexa_test::near_pixel;

// A board of 15-pixel cells (22 x 26) larger than the screen: only its geometry matters here.
constexpr PixelRect kLargeCellBoard{0, 0, 330, 390};
// Cell size in pixels; SetUp asserts it against the display geometry, and every icon picture is c
// x c.
constexpr int c = 15;
// Side of one digit cell; each DigitFont is built g x g, so an n-digit number spans n * g pixels.
constexpr int g = 10;

// Packs the channels into an ARGB word with full alpha; for example, Opaque(255, 0, 0) gives
// 0xFFFF0000.
constexpr std::uint32_t Opaque(int r, int gr, int b) { return 0xFF000000u | std::uint32_t(r) << 16 | gr << 8 | b; }

// The back-buffer picture: grey, so that no digit colour is mistaken for it.
constexpr std::uint32_t kGrey = Opaque(128, 128, 128);
// Icon pictures, each its own colour.
constexpr std::uint32_t kDamageColour = Opaque(255, 0, 0);
constexpr std::uint32_t kAreaColour = Opaque(0, 255, 0);
constexpr std::uint32_t kMoneyColour = Opaque(0, 0, 255);
constexpr std::uint32_t kSpeedColour = Opaque(255, 0, 255);
constexpr std::uint32_t kLifeColour = Opaque(0, 255, 255);
// Creature pictures: kind k is CreatureColour(k); the hidden creature's last.
constexpr std::uint32_t CreatureColour(int kind) { return Opaque(40 + 20 * kind, 200, 100); }
constexpr std::uint32_t kHiddenColour = Opaque(250, 250, 250);
constexpr int kCreatureKinds = 8;

agg::rgba8 Bytes(std::uint32_t argb)
{
    // Unpacks an ARGB word into agg's red, green, blue, alpha order.
    return agg::rgba8((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24);
}

// A side x side sprite sheet filled with one colour, so a picture can be found by exact pixel
// value.
std::unique_ptr<SpriteSheet> SolidPicture(int side, std::uint32_t colour)
{
    auto surface = std::make_shared<Surface>(side, side);
    surface->ResetClip();
    surface->Clear(Bytes(colour));
    auto sheet = std::make_unique<SpriteSheet>(surface);
    sheet->Restore();
    return sheet;
}

// Glyphs with ink only in two opposite corners, so the middle shows what lies under them.
constexpr std::uint32_t kMenuNormalGlyphColour = Opaque(255, 0, 0);
constexpr std::uint32_t kMenuPressedGlyphColour = Opaque(0, 0, 255);
constexpr std::uint32_t kKindGlyphColour = Opaque(0, 160, 0);
// Two 1 x 1 rects at (0, 0) and (9, 9) in the given fill, grouped under the numeric id that the
// button painters look the glyph up by.
std::string CornerGlyph(int id, const char* fill)
{
    const std::string f = std::string("\" fill=\"") + fill + "\"/>";
    return "<g id=\"" + std::to_string(id) + "\"><rect x=\"0\" y=\"0\" width=\"1\" height=\"1" + f +
           "<rect x=\"9\" y=\"9\" width=\"1\" height=\"1" + f + "</g>";
}

// Resets the simulation on the large board with seed 1234 and swaps every game sprite for a solid
// picture or a g-sized digit font. It also sets a grey 240 x 320 back buffer and loads the corner
// glyphs, so each painter's output can be decided by exact pixel colours.
class GamePaintTest : public gui_test::PaintTest {
protected:
    void SetUp() override
    {
        PaintTest::SetUp();
        m_folder.CopyResource(KORVANE_DIGITS_SOURCE, "digits.dat");
        world = &ResetSimulation({kLargeCellBoard, services.AsServices(), SkinMetrics{}, 1234});
        // Every coordinate below assumes 15-pixel cells; if the board geometry changes, this stops
        // every test here at once.
        ASSERT_EQ(DisplayGeometry().cellSize, c);

        GameSprites& sprites = GameSprites::Instance();
        sprites.icons[int(GameIcon::Damage)] = SolidPicture(c, kDamageColour);
        sprites.icons[int(GameIcon::DamageArea)] = SolidPicture(c, kAreaColour);
        sprites.icons[int(GameIcon::Money)] = SolidPicture(c, kMoneyColour);
        sprites.icons[int(GameIcon::Speed)] = SolidPicture(c, kSpeedColour);
        sprites.icons[int(GameIcon::Life)] = SolidPicture(c, kLifeColour);
        // creatureIcons[k] holds kind k for k below 8; index 8 holds the hidden creature's
        // picture.
        for (int kind = 0; kind < kCreatureKinds; ++kind) sprites.creatureIcons.push_back(SolidPicture(c, CreatureColour(kind)));
        sprites.creatureIcons.push_back(SolidPicture(c, kHiddenColour));
        // One font per DigitColour, each with its palette colour, so the colour of a drawn number
        // can be checked.
        for (int i = 0; i < kDigitFontCount; ++i) sprites.digits[size_t(i)] = std::make_unique<DigitFont>(g, g, kDigitFontColours[i]);

        auto picture = std::make_shared<Surface>(240, 320);
        picture->ResetClip();
        picture->Clear(Bytes(kGrey));
        auto backBuffer = std::make_shared<Image>(picture);
        backBuffer->Restore();
        SetBackBuffer(backBuffer);

        // Ids 100 and 101 are passed to the menu button as its normal and pressed glyphs, and 150
        // to the kind button.
        std::istringstream glyphs("<glyphs>" + CornerGlyph(100, "#ff0000") + CornerGlyph(101, "#0000ff") +
                                  CornerGlyph(150, "#00a000") + "</glyphs>");
        plexa::load_glyphs(glyphs);
        // The frame clip covers the whole screen, so painters are not cut unless a test narrows
        // it.
        SetFrameClipRect({0, 0, 240, 320});
        Fresh();
    }

    void TearDown() override
    {
        // The sprites live in a singleton, so the solid pictures are freed here rather than left
        // for the next test.
        GameSprites::Instance().FreeAll();
        SetBackBuffer(nullptr);
        plexa::release_render_cache();
        ClearSimulation();
        PaintTest::TearDown();
    }

    // An untouched screen drawn on without a clip left over from an earlier painter.
    static void Fresh()
    {
        ClearScreen();
        // ClearScreen alone would keep a clip set by an earlier painter (the backdrop narrows it);
        // reset_clipping(true) opens it to the whole surface.
        plexa::screen_surface()->base().reset_clipping(true);
    }

    // The number as the digit font draws it on a uniform background: every pixel of its cells must
    // match, so value, colour and position are all decided. xRight places it right-aligned instead.
    static ::testing::AssertionResult NumberAt(int x, int y, int value, DigitColour colour, std::uint32_t background,
                                               int zeros = 0, bool rightAligned = false)
    {
        // The expected picture is drawn with the same font on a private surface and compared cell
        // by cell. Any stray background pixel inside the number's cells therefore fails too.
        const DigitFont& font = *GameSprites::Instance().Digits(colour);
        Surface expected(240, 320);
        expected.ResetClip();
        expected.Clear(Bytes(background));
        if (rightAligned) font.DrawRight(expected.Base(), x, y, value);
        else font.DrawPadded(expected.Base(), x, y, value, zeros);
        // Cells are the digits of |value| plus the padding zeros: 415 spans 3 cells (30 pixels),
        // and 1 with one zero spans 2.
        const int cells = int(std::to_string(std::abs(value)).size()) + zeros;
        // A right-aligned number ends at x; a two-digit number ending at 195 starts at 175.
        const int x0 = rightAligned ? x - cells * g : x;
        for (int py = y; py < y + g; ++py) {
            for (int px = x0; px < x0 + cells * g; ++px) {
                // Rows are stored bottom-up: screen row py is buffer row 319 - py of a 240-wide
                // buffer with 4 bytes per pixel.
                const unsigned char* p = expected.Pixels() + (std::size_t(319 - py) * 240 + px) * 4;
                // Byte 0 becomes the low byte, matching the ARGB words that Pixel is compared with
                // elsewhere.
                const std::uint32_t want = std::uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
                if (Pixel(px, py) != want) {
                    return ::testing::AssertionFailure() << "number " << value << " differs at (" << px << ", " << py
                                                         << "): 0x" << std::hex << Pixel(px, py) << " not 0x" << want;
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    // A c x c picture of the colour exactly at (x, y).
    static ::testing::AssertionResult PictureAt(int x, int y, std::uint32_t colour)
    {
        // All four corners of the c x c square must have the colour, which settles both position
        // and size.
        for (auto [px, py] : {std::pair{x, y}, {x + c - 1, y}, {x, y + c - 1}, {x + c - 1, y + c - 1}}) {
            if (Pixel(px, py) != colour) {
                return ::testing::AssertionFailure() << "(" << px << ", " << py << ") is 0x" << std::hex << Pixel(px, py);
            }
        }
        // A neighbour on the left, right or top with the same colour means the picture is larger
        // or shifted.
        if (Pixel(x - 1, y) == colour || Pixel(x + c, y) == colour || Pixel(x, y - 1) == colour) {
            return ::testing::AssertionFailure() << "the picture reaches beyond (" << x << ", " << y << ")";
        }
        return ::testing::AssertionSuccess();
    }

    // Any pixel of the rectangle that is clearly orange red (the "#e15520" digits' ink).
    static bool HasOrangeInk(const plexa::rect& r)
    {
        for (int y = r.y0; y < r.y1; ++y) {
            for (int x = r.x0; x < r.x1; ++x) {
                const std::uint32_t p = Pixel(x, y);
                const int red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
                // Red above 150, red exceeding green by more than 80, and green above blue. The
                // ink 0xe15520 (225, 85, 32) passes, while grey, black and the pure icon colours
                // fail.
                if (red > 150 && red - green > 80 && green > blue) return true;
            }
        }
        return false;
    }

    // The pixel the panel background leaves in its middle, read from a panel painted with nothing.
    std::uint32_t PanelFill(const plexa::rect& panel)
    {
        // Wiping the screen before and after means the bar is painted only to sample its fill, and
        // the painter under test still starts from an untouched screen.
        Fresh();
        PaintTowerBar(panel);
        const std::uint32_t fill = Pixel((panel.x0 + panel.x1) / 2, (panel.y0 + panel.y1) / 2);
        Fresh();
        return fill;
    }

    TowerPtr Place(int kind, Cell cell)
    {
        // Money is raised so placement cannot fail for lack of funds; the tower is then found
        // again by its cell.
        world->SetMoney(100000);
        EXPECT_TRUE(PlaceTower(*world, {cell.x, cell.y, kind}));
        return world->Towers().Find({cell});
    }

    CreaturePtr Spawn(int hitPoints, int speed)
    {
        CreatureSpawn spawn;
        // A one-point route at (5, 5) is enough to spawn. The kill reward of 7 is read back by the
        // creature panel test.
        spawn.route = std::make_shared<Route>();
        spawn.route->push_back({5, 5});
        spawn.hitPoints = hitPoints;
        spawn.killReward = 7;
        spawn.speed = speed;
        SpawnCreature(*world, spawn);
        // The creature just spawned is taken as the last one in the list.
        return world->Creatures().All().back();
    }

    HeadlessServices services;
    GameWorld* world = nullptr;
};

// A wide panel: rows at 207 and 228, columns 17, 32, 77, 92.
constexpr plexa::rect kRowPanel{10, 200, 130, 250};
// A tall panel: slots at 26 + 29 k, icons at 167, numbers ending at 195.
constexpr plexa::rect kColumnPanel{150, 10, 200, 200};
// For example, slot 0 is at 26, slot 2 at 84 and slot 5 at 171.
constexpr int SlotY(int k) { return 26 + 29 * k; }

TEST_F(GamePaintTest, PanelBackgroundIsRenderedOnceAndBlendedOverTheBackdrop)
{
    // The first paint of a size adds exactly one render cache entry; the repaint below adds none
    // but looks the same.
    const std::size_t before = plexa::render_cache_entries();
    PaintTowerBar(kRowPanel);
    EXPECT_EQ(plexa::render_cache_entries(), before + 1);
    const ThemeColour& fill = PanelColour();
    EXPECT_TRUE(near_pixel(Pixel(70, 225), Over(kGrey, fill.ColourInt(), fill.Alpha())));
    EXPECT_TRUE(near_pixel(Pixel(kRowPanel.x0 + 1, 225), Opaque(0x70, 0x7b, 0x5d))) << "the 2-pixel outline";
    EXPECT_EQ(Pixel(kRowPanel.x0, kRowPanel.y0), kGrey) << "the corner is rounded off";
    // x1 is exclusive, so the pixel just right of the panel stays untouched.
    EXPECT_EQ(Pixel(kRowPanel.x1, 225), kUntouched);

    Fresh();
    PaintTowerBar(kRowPanel);
    EXPECT_EQ(plexa::render_cache_entries(), before + 1) << "the same size comes from the cache";
    EXPECT_TRUE(near_pixel(Pixel(70, 225), Over(kGrey, fill.ColourInt(), fill.Alpha())));
}

TEST_F(GamePaintTest, SelectedTowerShowsItsLevelAndTheNextLevelsNonZeroValues)
{
    struct Case {
        int kind;
        int level;
    };
    // The radar's damage is 0 at every level; the last level has no next one.
    int column = 2;
    // column += 4 puts each tower on its own cell (6, 10, 14 on row 10). Sniper level 4 covers the
    // case with no next level, and the radar covers zero damage.
    for (Case t : {Case{kTowerSniper, 0}, Case{kTowerSniper, 4}, Case{kTowerRadar, 1}}) {
        SCOPED_TRACE(testing::Message() << "kind " << t.kind << " level " << t.level);
        TowerPtr tower = Place(t.kind, {column += 4, 10});
        tower->level = t.level;
        world->Cursor().SetSelected(tower);
        const TowerLevel& row = tower->Row();
        const int nextDamage = tower->NextLevelDamage();
        const int nextArea = tower->NextLevelCoverage();

        // The fill is sampled first so that numbers can be compared against what the panel leaves
        // under them.
        const std::uint32_t rowFill = PanelFill(kRowPanel);
        PaintTowerPanel(kRowPanel, *world);
        EXPECT_TRUE(PictureAt(17, 207, kDamageColour));
        EXPECT_TRUE(NumberAt(32, 207, row.damage, DigitColour::Black, rowFill));
        EXPECT_TRUE(PictureAt(17, 228, kAreaColour));
        EXPECT_TRUE(NumberAt(32, 228, row.maskSize, DigitColour::Black, rowFill));
        // Next-level values appear only when non-zero, in Escape (orange red) digits. When the
        // next area is 0, no orange ink may appear anywhere in the panel.
        if (nextDamage != 0) {
            EXPECT_TRUE(NumberAt(77, 207, nextDamage, DigitColour::Escape, rowFill));
        } else {
            EXPECT_FALSE(HasOrangeInk({77, 207, 120, 207 + g}));
        }
        if (nextArea != 0) {
            EXPECT_TRUE(NumberAt(77, 228, nextArea, DigitColour::Escape, rowFill));
        } else {
            EXPECT_FALSE(HasOrangeInk(kRowPanel));
        }

        const std::uint32_t columnFill = PanelFill(kColumnPanel);
        PaintTowerPanel(kColumnPanel, *world);
        EXPECT_TRUE(PictureAt(167, SlotY(0), kDamageColour));
        EXPECT_TRUE(NumberAt(195, SlotY(1), row.damage, DigitColour::Black, columnFill, 0, true));
        // In a tall panel each value takes a slot under its icon: damage icon 0, damage 1, next
        // damage 2, area icon 3, area 4, next area 5.
        EXPECT_EQ(HasOrangeInk({150, SlotY(2), 200, SlotY(2) + g}), nextDamage != 0);
        if (nextDamage != 0) {
            EXPECT_TRUE(NumberAt(195, SlotY(2), nextDamage, DigitColour::Escape, columnFill, 0, true));
        }
        EXPECT_TRUE(PictureAt(167, SlotY(3), kAreaColour));
        EXPECT_TRUE(NumberAt(195, SlotY(4), row.maskSize, DigitColour::Black, columnFill, 0, true));
        EXPECT_EQ(HasOrangeInk({150, SlotY(5), 200, SlotY(5) + g}), nextArea != 0);
        Fresh();
    }
}

TEST_F(GamePaintTest, KindBeingPlacedShowsItsDamagePriceAndArea)
{
    // Placing mode with a chosen kind shows the kind's level-0 row and adds the price, which a
    // selected tower's panel does not show.
    ASSERT_TRUE(SelectTowerKind(*world, kTowerRocket));
    world->Cursor().SetPlacing(true);
    const TowerLevel& row = world->Models()[kTowerRocket][0];

    const std::uint32_t rowFill = PanelFill(kRowPanel);
    PaintTowerPanel(kRowPanel, *world);
    EXPECT_TRUE(PictureAt(17, 207, kDamageColour));
    EXPECT_TRUE(NumberAt(32, 207, row.damage, DigitColour::Black, rowFill));
    EXPECT_TRUE(PictureAt(77, 207, kMoneyColour));
    EXPECT_TRUE(NumberAt(92, 207, row.price, DigitColour::Black, rowFill));
    EXPECT_TRUE(PictureAt(17, 228, kAreaColour));
    EXPECT_TRUE(NumberAt(32, 228, row.maskSize, DigitColour::Black, rowFill));

    const std::uint32_t columnFill = PanelFill(kColumnPanel);
    PaintTowerPanel(kColumnPanel, *world);
    // The tall panel stacks icon then value for damage, price and area, in slots 0 to 5.
    const std::uint32_t icons[] = {kDamageColour, kMoneyColour, kAreaColour};
    const int values[] = {row.damage, row.price, row.maskSize};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(PictureAt(167, SlotY(2 * i), icons[i]));
        EXPECT_TRUE(NumberAt(195, SlotY(2 * i + 1), values[i], DigitColour::Black, columnFill, 0, true));
    }

    world->Cursor().SetPlacing(false);
    Fresh();
    PaintTowerPanel(kRowPanel, *world);
    EXPECT_NE(Pixel(17, 207), kDamageColour) << "neither selected nor placing: the background only";
}

TEST_F(GamePaintTest, CreaturePanelShowsALiveCreatureAndAsksForTheModePanelOtherwise)
{
    // Speed 30 and 250 hit points, read back alongside the kill reward of 7 set in Spawn.
    CreaturePtr creature = Spawn(250, 30);
    creature->slowedSpeed = 12;
    world->Cursor().SetHovered(creature);

    const std::uint32_t fill = PanelFill(kRowPanel);
    // A live hovered creature returns Invalidate. SendUserEvent1 comes back once hit points drop
    // below 0 or nothing is hovered.
    EXPECT_EQ(PaintCreaturePanel(kRowPanel, *world), AfterPaint::Invalidate);
    EXPECT_TRUE(PictureAt(17, 207, kSpeedColour));
    EXPECT_TRUE(NumberAt(32, 207, 30, DigitColour::Black, fill));
    EXPECT_TRUE(PictureAt(77, 207, kMoneyColour));
    EXPECT_TRUE(NumberAt(92, 207, 7, DigitColour::Black, fill));
    EXPECT_TRUE(PictureAt(17, 228, kLifeColour));
    EXPECT_TRUE(NumberAt(32, 228, 250, DigitColour::Black, fill));

    // A non-zero slowCountdown switches the speed shown from speed to slowedSpeed.
    creature->slowCountdown = 3;
    Fresh();
    PaintCreaturePanel(kRowPanel, *world);
    EXPECT_TRUE(NumberAt(32, 207, 12, DigitColour::Black, fill)) << "the slowed speed while slowed";

    creature->hitPoints = 0;
    EXPECT_EQ(PaintCreaturePanel(kRowPanel, *world), AfterPaint::Invalidate) << "0 hit points is still alive";
    creature->hitPoints = -1;
    EXPECT_EQ(PaintCreaturePanel(kRowPanel, *world), AfterPaint::SendUserEvent1);
    world->Cursor().ClearHovered();
    EXPECT_EQ(PaintCreaturePanel(kRowPanel, *world), AfterPaint::SendUserEvent1);
}

TEST_F(GamePaintTest, ModePanelTextFollowsTheModeAndRunsUpwardInATallPanel)
{
    // Modes 0 to 3 map to text ids 204 to 207.
    for (int mode = 0; mode < 4; ++mode) EXPECT_EQ(ModePanelTextId(mode), 204 + mode);

    const std::uint32_t fill = PanelFill(kRowPanel);
    // An empty text leaves the panel's plain fill in the middle.
    PaintModePanel(kRowPanel, u"");
    EXPECT_EQ(Pixel(70, 225), fill);
    PaintModePanel(kRowPanel, u"MMMM");
    EXPECT_TRUE(HasInk({50, 215, 90, 235}, fill)) << "SmallFont text centred";
    EXPECT_FALSE(HasInk({20, 215, 40, 235}, fill));

    const std::uint32_t tallFill = PanelFill(kColumnPanel);
    struct Ink {
        int low = 1000, high = -1, left = 1000, right = -1;
    };
    // Paints the text in the tall panel and returns the bounding box of every pixel that differs
    // from the plain fill.
    auto inkOf = [&](std::u16string_view text) {
        PaintModePanel(kColumnPanel, text);
        Ink ink;
        // Inside the background's rounded outline.
        constexpr int kInset = 6;
        for (int y = kColumnPanel.y0 + kInset; y < kColumnPanel.y1 - kInset; ++y) {
            for (int x = kColumnPanel.x0 + kInset; x < kColumnPanel.x1 - kInset; ++x) {
                if (Pixel(x, y) == tallFill) continue;
                ink.low = std::min(ink.low, y), ink.high = std::max(ink.high, y);
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
            }
        }
        return ink;
    };
    const Ink text = inkOf(u"MMMMMMMM");
    ASSERT_GE(text.high, 0) << "the rotated text is drawn";
    // Ink more than twice as tall as wide shows that the text was rotated to run up the panel.
    EXPECT_GT(text.high - text.low, 2 * (text.right - text.left)) << "it runs up the panel";
    // Centred along the panel, so that a text nearly as long as the panel is not cut at its foot.
    constexpr int kCentringSlack = 6;
    const Ink shorter = inkOf(u"MM");
    EXPECT_NEAR(shorter.low - kColumnPanel.y0, kColumnPanel.y1 - 1 - shorter.high, kCentringSlack)
        << shorter.low << " to " << shorter.high;
}

TEST_F(GamePaintTest, CaptionShowsItsTextUnlessEmpty)
{
    constexpr plexa::rect kWide{10, 280, 200, 310};
    constexpr plexa::rect kTall{180, 100, 235, 300};
    for (const plexa::rect& r : {kWide, kTall}) {
        Fresh();
        // The empty caption mode draws neither background nor text, so the grey back buffer shows
        // through.
        PaintKindCaption(r, kCaptionModeEmpty, u"Sniper");
        EXPECT_FALSE(HasInk(r, kGrey)) << "the picture under it only";
        EXPECT_EQ(Pixel(r.x0, r.y0), kGrey);
        PaintKindCaption(r, 0, u"Sniper");
        EXPECT_TRUE(HasInk(r, kGrey));
    }
    // Letters that reach below the baseline stay inside a wide caption.
    Fresh();
    PaintKindCaption(kWide, 0, u"gjpqy");
    EXPECT_TRUE(HasInk(kWide, kGrey));
    // The ten rows just past y0 must stay untouched even for letters with descenders.
    EXPECT_FALSE(HasInk({kWide.x0, kWide.y0 - 10, kWide.x1, kWide.y0})) << "no tail below the caption";
}

TEST_F(GamePaintTest, UpgradeButtonShowsTheNextPriceInItsAffordabilityColours)
{
    constexpr plexa::rect kButton{20, 100, 50, 115};
    PaintUpgradeButton(kButton, false, *world);
    EXPECT_FALSE(HasInk(kButton)) << "nothing without a selection";

    TowerPtr tower = Place(kTowerSniper, {10, 10});
    world->Cursor().SetSelected(tower);
    const int price = tower->NextLevelPrice();
    // The price must have two digits so that the centring arithmetic below holds.
    ASSERT_TRUE(price >= 10 && price < 100);
    struct Case {
        int money;
        bool pressed;
        std::uint32_t fill;
        DigitColour digits;
    };
    // One short of the price gives a grey fill and Escape digits; at the price the fill is green
    // with Yellow digits. Pressing moves only the digits.
    const Case cases[] = {{price - 1, false, Opaque(0xb4, 0xb4, 0xb4), DigitColour::Escape},
                          {price, false, Opaque(0x77, 0x85, 0x55), DigitColour::Yellow},
                          {price, true, Opaque(0x77, 0x85, 0x55), DigitColour::Yellow}};
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << "money " << t.money << " pressed " << t.pressed);
        Fresh();
        world->SetMoney(t.money);
        PaintUpgradeButton(kButton, t.pressed, *world);
        EXPECT_EQ(Pixel(kButton.x0, kButton.y0), t.fill);
        EXPECT_EQ(Pixel(kButton.x1 - 1, kButton.y1 - 1), t.fill);
        EXPECT_EQ(Pixel(kButton.x1, kButton.y1), kUntouched);
        // Two digits centred: x0 + (30 - 20) / 2, y0 + (15 - 10) / 2, one pixel right and up when pressed.
        const int shift = t.pressed ? 1 : 0;
        EXPECT_TRUE(NumberAt(25 + shift, 102 + shift, price, t.digits, t.fill));
    }
}

TEST_F(GamePaintTest, PricesOfFourDigitsAreCentredAsThree)
{
    constexpr plexa::rect kButton{20, 100, 80, 115};
    TowerPtr tower = Place(kTowerSniper, {10, 10});
    // The tower's levels are pointed at a local copy so only level 1's price changes; the pointer
    // is restored at the end because rows dies with the test.
    TowerModel rows = *tower->levels;
    rows[1].price = 1500;
    tower->levels = &rows;
    world->Cursor().SetSelected(tower);
    world->SetMoney(5000);
    PaintUpgradeButton(kButton, false, *world);
    // x0 + (60 - 3 x 10) / 2; the fourth digit runs on to the right.
    EXPECT_TRUE(NumberAt(35, 102, 1500, DigitColour::Yellow, Opaque(0x77, 0x85, 0x55)));
    tower->levels = &world->Models()[kTowerSniper];
}

TEST_F(GamePaintTest, SellButtonShowsTheFullPriceUntilTheFirstWaveThenTheRefund)
{
    constexpr plexa::rect kButton{20, 100, 50, 115};
    // The sell button's fill, drawn whether or not a tower is selected.
    constexpr std::uint32_t kBlue = Opaque(0xff, 0x55, 0x20);
    PaintSellButton(kButton, false, *world);
    EXPECT_EQ(Pixel(kButton.x0, kButton.y0), kBlue) << "filled even without a selection";
    EXPECT_FALSE(HasInk({kButton.x0, kButton.y0, kButton.x1, kButton.y1}, kBlue));

    TowerPtr tower = Place(kTowerSniper, {10, 10});
    tower->level = 1;
    world->Cursor().SetSelected(tower);
    const TowerLevel& row = tower->Row();
    // Price and refund must differ, otherwise the test could not tell which one is shown.
    ASSERT_NE(row.price, row.refund);
    Fresh();
    PaintSellButton(kButton, false, *world);
    EXPECT_TRUE(NumberAt(25, 102, row.price, DigitColour::Yellow, kBlue));

    // After the first wave is launched the refund is shown, and pressing moves it to (26, 103).
    world->Waves().launched = true;
    Fresh();
    PaintSellButton(kButton, true, *world);
    EXPECT_TRUE(NumberAt(26, 103, row.refund, DigitColour::Yellow, kBlue));
}

TEST_F(GamePaintTest, KindButtonDrawsItsGlyphOverTheHighlightWhenSelected)
{
    constexpr plexa::rect kButton{40, 40, 70, 70};
    // The same glyph id is used for both states, so only the highlight under it changes.
    PaintKindButton(kButton, false, 150, 150);
    EXPECT_EQ(Pixel(55, 55), kUntouched) << "not selected: the glyph only";
    // The glyph's ink lies in its top-left and bottom-right corners.
    EXPECT_TRUE(near_pixel(Pixel(40, 67), kKindGlyphColour)) << "the glyph at the button's corner";
    // Scaled to the inner size, which the render cache takes one pixel larger.
    EXPECT_TRUE(near_pixel(Pixel(68, 40), kKindGlyphColour));
    EXPECT_EQ(Pixel(69, 40), kUntouched);

    Fresh();
    PaintKindButton(kButton, true, 150, 150);
    // Selected, the button's middle (away from the glyph's corner ink) is white.
    EXPECT_EQ(Pixel(55, 55), Opaque(255, 255, 255));
    EXPECT_TRUE(near_pixel(Pixel(40, 67), kKindGlyphColour));
}

TEST_F(GamePaintTest, MenuButtonLookAndOutlineWidthFollowPressAndHeight)
{
    struct Case {
        plexa::rect button;
        bool pressed;
        std::uint32_t fill;
        std::uint32_t glyph;
        bool wideOutline;
    };
    // Square, so that the corner glyph fills the inner square to its corners.
    const Case cases[] = {{{40, 40, 60, 60}, false, Opaque(0xca, 0xd3, 0xc0), kMenuNormalGlyphColour, false},
                          {{40, 40, 60, 60}, true, Opaque(255, 255, 255), kMenuPressedGlyphColour, false},
                          {{40, 40, 70, 70}, false, Opaque(0xca, 0xd3, 0xc0), kMenuNormalGlyphColour, true}};
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << "height " << t.button.y1 - t.button.y0 << " pressed " << t.pressed);
        Fresh();
        PaintMenuButton(t.button, t.pressed, 100, 101);
        const int midY = (t.button.y0 + t.button.y1) / 2;
        EXPECT_EQ(Pixel((t.button.x0 + t.button.x1) / 2, midY), t.fill);
        // The glyph's top-left ink, one pixel inside the button.
        EXPECT_TRUE(near_pixel(Pixel(t.button.x0 + 1, t.button.y1 - 1), t.glyph));
        // The button's own edge column carries no glyph ink; the glyph starts one pixel in.
        EXPECT_FALSE(near_pixel(Pixel(t.button.x0, t.button.y1 - 1), t.glyph));
        EXPECT_TRUE(near_pixel(Pixel(t.button.x0 + 1, midY), Opaque(0x39, 0x52, 0x18)));
        EXPECT_EQ(near_pixel(Pixel(t.button.x0 + 2, midY), Opaque(0x39, 0x52, 0x18)), t.wideOutline);
    }
}

TEST_F(GamePaintTest, PaintersOfFramedWidgetsKeepToTheFrameClip)
{
    constexpr plexa::rect kButton{40, 40, 80, 70};
    // Each painter covers the whole 40..80 button while the clip starts at 60. Ink must land right
    // of 60 and none left of it.
    const std::function<void()> painters[] = {
        [&] { PaintTowerBar(kButton); },
        [&] { PaintModePanel(kButton, u"M"); },
        [&] { PaintKindButton(kButton, true, 150, 150); },
        [&] { PaintMenuButton(kButton, false, 100, 101); },
    };
    for (size_t i = 0; i < std::size(painters); ++i) {
        SCOPED_TRACE(i);
        Fresh();
        SetFrameClipRect({60, 0, 240, 320});
        painters[i]();
        EXPECT_FALSE(HasInk({40, 40, 60, 70}));
        EXPECT_TRUE(HasInk({60, 40, 80, 70}));
    }
}

TEST_F(GamePaintTest, WaveBadgeShowsTheComingWavesCreatureAndNumberAndHidesAfterTheLast)
{
    constexpr plexa::rect kButton{20, 140, 80, 170};
    // Ten waves of kind i % 8; wave 2 is hidden by visible = 0 and must show the hidden picture.
    WaveList waves(10, WaveRecord{});
    for (int i = 0; i < 10; ++i) waves[size_t(i)].kind = i % kCreatureKinds;
    waves[2].visible = 0;
    world->UseCustomWaveList(waves);
    struct Case {
        int waveIndex;
        std::uint32_t picture;
        int zeros;
    };
    // Picture at (20 + (60 - 15 - 20) / 2, 140 + (30 - 15) / 2); the number after it at y0 + (30 - 10) / 2.
    for (Case t : {Case{0, CreatureColour(0), 1}, Case{2, kHiddenColour, 1}, Case{9, CreatureColour(1), 0}}) {
        SCOPED_TRACE(t.waveIndex);
        Fresh();
        world->Waves().waveIndex = t.waveIndex;
        EXPECT_EQ(PaintWaveBadge(kButton, *world), AfterPaint::Nothing);
        EXPECT_TRUE(PictureAt(32, 147, t.picture));
        // The badge paints no background, so its digits sit on the untouched colour.
        EXPECT_TRUE(NumberAt(47, 150, t.waveIndex + 1, DigitColour::Black, kUntouched, t.zeros));
    }
    // An index past the last wave returns Hide and draws nothing.
    world->Waves().waveIndex = 10;
    Fresh();
    EXPECT_EQ(PaintWaveBadge(kButton, *world), AfterPaint::Hide);
    EXPECT_FALSE(HasInk(kButton));
}

TEST_F(GamePaintTest, BannerFadesWithItsFramesAndHidesWhenTheyRunOut)
{
    constexpr plexa::rect kBanner{20, 150, 220, 180};
    constexpr int kColour = 0xffff80;
    struct Case {
        int frames;
        int alpha;
        AfterPaint after;
    };
    // Alpha 3 F kept to 8 bits; the colour scaled by it (unchanged at 255).
    for (Case t : {Case{40, 120, AfterPaint::Invalidate}, Case{85, 255, AfterPaint::Invalidate},
                   Case{100, 44, AfterPaint::Invalidate}, Case{1, 3, AfterPaint::Hide}}) {
        SCOPED_TRACE(t.frames);
        Fresh();
        int frames = t.frames;
        EXPECT_EQ(PaintBanner(kBanner, kColour, u"", frames), t.after);
        EXPECT_EQ(frames, t.frames - 1);
        // A scale of 256 leaves the channels unchanged. At alpha 120, for example, 0xff becomes
        // 119 and 0x80 becomes 60.
        const int scale = t.alpha == 255 ? 256 : t.alpha;
        const int shade = ((0x80 * scale) >> 8) | ((0xff * scale) >> 8) << 8 | ((0xff * scale) >> 8) << 16;
        EXPECT_TRUE(near_pixel(Pixel(120, 165), Over(kUntouched, shade, t.alpha)));
        EXPECT_EQ(Pixel(kBanner.x0, kBanner.y0), kUntouched) << "rounded corners";
    }
    Fresh();
    int frames = 40;
    PaintBanner(kBanner, kColour, u"", frames);
    // The centre of a text-less banner is the reference; the text must leave other colours across
    // the middle.
    const std::uint32_t plain = Pixel(120, 165);
    frames = 40;
    PaintBanner(kBanner, kColour, u"MMMMMMMM", frames);
    EXPECT_TRUE(HasInk({40, 150, 200, 180}, plain)) << "the text across the middle";
}

TEST_F(GamePaintTest, BackdropOpensFromTheMiddleWithTwoBarsAndStops)
{
    constexpr plexa::rect kScreen{0, 0, 240, 320};
    // From 0 the first paint opens 24 pixels, a tenth of the 240-pixel width.
    int visible = 0;
    EXPECT_EQ(PaintBackdrop(kScreen, visible), AfterPaint::Invalidate);
    EXPECT_EQ(visible, 24);
    // f = (240 - 24) / 2 = 108: bars at 108..110 and 129..131, the band between them.
    EXPECT_EQ(FrameClipRect(), (plexa::rect{111, 0, 129, 320}));
    const ThemeColour& bar = BarColour();
    EXPECT_TRUE(near_pixel(Pixel(108, 100), Over(kGrey, bar.ColourInt(), bar.Alpha())));
    EXPECT_TRUE(near_pixel(Pixel(131, 100), Over(kGrey, bar.ColourInt(), bar.Alpha())));
    EXPECT_EQ(Pixel(107, 100), kGrey);
    EXPECT_EQ(Pixel(120, 100), kGrey);
    EXPECT_EQ(Pixel(132, 100), kGrey);

    int paints = 1;
    while (PaintBackdrop(kScreen, visible) == AfterPaint::Invalidate) ++paints;
    EXPECT_EQ(paints, 11) << "ten steps to the full width and one past it";
    // With 264 visible, f = (240 - 264) / 2 = -12, so the band runs from f + 3 = -9 to f + 264 - 3
    // = 249.
    EXPECT_EQ(FrameClipRect(), (plexa::rect{-9, 0, 249, 320})) << "the last band is wider than the screen";
    EXPECT_EQ(visible, 264);

    // Narrower than ten pixels it still opens, a pixel a frame.
    visible = 0;
    paints = 0;
    while (PaintBackdrop({0, 0, 5, 320}, visible) == AfterPaint::Invalidate && paints < 100) ++paints;
    EXPECT_EQ(paints, 8);
}

TEST_F(GamePaintTest, ScreenRootCopiesTheBackdropPictureInPlace)
{
    PaintScreenRoot({0, 0, 240, 320});
    EXPECT_EQ(Pixel(0, 0), kGrey);
    EXPECT_EQ(Pixel(239, 319), kGrey);
}

class BoardPaintTest : public GamePaintTest {
protected:
    void SetUp() override
    {
        GamePaintTest::SetUp();
        // The HUD numbers sit on one row at y 280, 50 pixels apart.
        hud.countdown = {10, 280};
        hud.lives = {60, 280};
        hud.money = {110, 280};
        hud.score = {160, 280};
    }
    // Origin (0, 0): numbers at y = (15 - 10) / 2 + 280.
    static constexpr int kNumberY = 282;

    HudLayout hud;
    MusicFade fade;
};

TEST_F(BoardPaintTest, NumbersShowAtTheirOffsetsWithTheLastSecondsInOrangeRed)
{
    world->SetLives(37);
    world->SetMoney(415);
    world->AddScore(1260);
    struct Case {
        int countdown;
        int shown;
        DigitColour colour;
    };
    // The countdown is shown divided by 20: 99 shows 4, 100 and 119 show 5, and 120 shows 6. Below
    // 120 it is drawn in Escape (orange red), otherwise in Black.
    for (Case t : {Case{99, 4, DigitColour::Escape}, Case{100, 5, DigitColour::Escape},
                   Case{119, 5, DigitColour::Escape}, Case{120, 6, DigitColour::Black}}) {
        SCOPED_TRACE(t.countdown);
        Fresh();
        world->Waves().countdown = t.countdown;
        EXPECT_EQ(PaintBoard(fade, *world, hud), AfterPaint::Invalidate);
        EXPECT_TRUE(NumberAt(10, kNumberY, t.shown, t.colour, kUntouched));
        EXPECT_TRUE(NumberAt(60, kNumberY, 37, DigitColour::Black, kUntouched));
        EXPECT_TRUE(NumberAt(110, kNumberY, 415, DigitColour::Black, kUntouched));
        EXPECT_TRUE(NumberAt(160, kNumberY, world->ScoreTotal(), DigitColour::Black, kUntouched));
    }
}

TEST_F(BoardPaintTest, WavePreviewFadesFourPicturesInEitherDirectionAndShortensAtTheEnd)
{
    WaveList waves(6, WaveRecord{});
    for (int i = 0; i < 6; ++i) waves[size_t(i)].kind = i;
    world->UseCustomWaveList(waves);
    world->Waves().waveIndex = 0;
    // Each picture further out loses 75 of alpha.
    constexpr int kAlphas[] = {255, 180, 105, 30};
    auto expectPicture = [](int x, int y, int kind, int alpha) {
        const std::uint32_t colour = CreatureColour(kind);
        for (int shift = 0; shift < 24; shift += 8) {
            // Each channel is blended over the untouched colour at the picture's centre (7, 7 into
            // the 15-pixel square) and allowed a difference of 2.
            const int want = ((kUntouched >> shift) & 0xFF) * (255 - alpha) / 255 + ((colour >> shift) & 0xFF) * alpha / 255;
            EXPECT_NEAR(int((Pixel(x + 7, y + 7) >> shift) & 0xFF), want, 2) << "picture at " << x << ", " << y;
        }
    };

    // A wide item: leftward from its x0.
    hud.preview = {200, 300, 240, 315};
    hud.previewVertical = false;
    PaintBoard(fade, *world, hud);
    // Wide item: picture j sits at x0 - 15 (j + 1) and shows wave j + 1.
    for (int j = 0; j < 4; ++j) expectPicture(200 - c * (j + 1), 300, j + 1, kAlphas[j]);
    EXPECT_EQ(Pixel(200 - 5 * c + 7, 307), kUntouched) << "four pictures at most";

    // A tall item: upward from one picture below its y0.
    Fresh();
    hud.preview = {220, 100, 235, 200};
    hud.previewVertical = true;
    PaintBoard(fade, *world, hud);
    // Tall item: picture j sits at y0 + 15 (j - 1), so the first one is one cell past y0.
    for (int j = 0; j < 4; ++j) expectPicture(220, 100 + c * (j - 1), j + 1, kAlphas[j]);

    // Near the end only the waves left are shown.
    Fresh();
    world->Waves().waveIndex = 3;
    PaintBoard(fade, *world, hud);
    // From wave index 3 only waves 4 and 5 remain, so the third slot (centre at y 122) stays
    // empty.
    expectPicture(220, 85, 4, 255);
    expectPicture(220, 100, 5, 180);
    EXPECT_EQ(Pixel(227, 122), kUntouched);
}

TEST_F(BoardPaintTest, MusicFadesOneStepEveryThirtyFivePaintsAndStopsAtZero)
{
    // An open engine is needed for the module volume to be set and read back.
    test_support::PullSoundEngine engine;
    ASSERT_TRUE(engine.Open());
    SoundSystem::SetMusicVolume(7);

    // Sound off when the board was built: nothing fades.
    for (int i = 0; i < 100; ++i) PaintBoard(fade, *world, hud);
    EXPECT_EQ(fade.volume, 0);
    EXPECT_EQ(fade.frameCounter, 0);
    EXPECT_EQ(SoundSystem::ModuleVolume(0), 7);

    // From volume 2, the first kMusicFadeFrames - 1 paints leave it at 2. The next paint steps it
    // to 1 and copies it to the module, and so on down to 0.
    fade = MusicFade{0, 2};
    for (int i = 0; i < kMusicFadeFrames - 1; ++i) PaintBoard(fade, *world, hud);
    EXPECT_EQ(fade.volume, 2);
    PaintBoard(fade, *world, hud);
    EXPECT_EQ(fade.volume, 1);
    EXPECT_EQ(SoundSystem::ModuleVolume(0), 1);
    for (int i = 0; i < kMusicFadeFrames; ++i) PaintBoard(fade, *world, hud);
    EXPECT_EQ(fade.volume, 0);
    EXPECT_EQ(SoundSystem::ModuleVolume(0), 0);
    for (int i = 0; i < kMusicFadeFrames; ++i) PaintBoard(fade, *world, hud);
    EXPECT_EQ(fade.volume, 0) << "no step below 0";
}

} // namespace
