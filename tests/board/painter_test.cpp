// The board painters: direction frames, bars, pips, radar rings, effect strips, numbers, the field
// background and walls, and the drawing order of the scene.
#include "board_test_support.h"

#include "game/drawing/board_painter.h"
#include "game/drawing/game_skin.h"
#include "game/drawing/sheet_frames.h"
#include "game/geometry/board_geometry.h"
#include "game/sprites/creature_sprites.h"
#include "game/sprites/effect_sprites.h"
#include "game/sprites/floating_text_sprite.h"
#include "game/sprites/scene_list.h"
#include "game/sprites/skin_metrics.h"
#include "game/sprites/tower_sprites.h"
#include "graphics/font.h"

#include <fstream>
#include <iterator>

using board_test::PixelAt;

namespace {

using Bgra = std::array<int, 4>;
constexpr Bgra kClear{0, 0, 0, 0};
constexpr Bgra Opaque(int r, int g, int b) { return {b, g, r, 255}; }

// A 10-pixel display equal to the game geometry, a cleared surface and a painter drawing on it.
class PainterTest : public ::testing::Test {
protected:
    static constexpr int c = 10;

    void SetUp() override
    {
        ResetBoardGeometry();
        const PixelRect board{0, 0, 220, 260};
        SetupDisplayGeometry(board);
        SetupGameGeometry(board);
        SetSkinMetrics(SkinMetrics{});
        surface.Clear(kTransparent);
        painter.SetTarget(&surface);
    }
    void TearDown() override { ResetBoardGeometry(); }

    // Board units of a screen pixel in the plain view.
    static int Unit(int pixels) { return pixels * 128; }

    Bgra At(int x, int y) const { return PixelAt(surface, x, y); }

    GameSprites sprites;
    Surface surface{220, 260};
    BoardPainter painter{sprites};
};

// The grey level of frame k of a numbered strip.
int Grey(int k) { return (10 * (k + 1)) & 0xFF; }

// A strip of n square frames of side s, frame k filled with Grey (k).
SheetPtr NumberedStrip(int n, int s)
{
    auto surface = std::make_shared<Surface>(n * s, s);
    for (int k = 0; k < n; ++k) {
        const agg::int8u v = agg::int8u(Grey(k));
        surface->Base().copy_bar(k * s, 0, k * s + s - 1, s - 1, agg::rgba8(v, v, v, 255));
    }
    auto sheet = std::make_unique<SpriteSheet>(surface, 0, n, n);
    sheet->Restore();
    return sheet;
}

TEST(DirectionFrameTest, HeadingsGiveTheFramesTheSheetsWereDrawnAt)
{
    struct Case {
        int heading;
        int directions;
        bool rotated;
        int frame;
    };
    const Case cases[] = {
        {0, 72, false, 0},  {314, 72, false, 35}, {-314, 72, false, 36}, {-5, 72, false, 71},
        {471, 72, true, 0}, {157, 72, false, 17}, {314, 36, false, 17},  {-5, 36, false, 35},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DirectionFrame(c.heading, c.directions, c.rotated), c.frame) << c.heading << " " << c.directions;
}

TEST_F(PainterTest, HealthBarValueZeroLeavesOneColumnAndFullCoversTheBackground)
{
    HealthBar bar(DrawVariant::Plain);
    bar.SetPosition(Unit(50), Unit(50));
    bar.SetMaximum(40).SetValue(0);
    painter.Paint(bar);
    // Anchor one game cell up: (50, 60); bars from x 45 to 55 on rows 65 and 66.
    EXPECT_EQ(At(45, 65), Opaque(0, 255, 0));
    EXPECT_EQ(At(46, 65), Opaque(230, 0, 160));
    EXPECT_EQ(At(55, 66), Opaque(230, 0, 160));
    EXPECT_EQ(At(56, 65), kClear);
    EXPECT_EQ(At(50, 67), kClear);

    surface.Clear(kTransparent);
    bar.SetValue(40).SetAlternateColours(1);
    painter.Paint(bar);
    for (int x = 45; x <= 55; ++x) EXPECT_EQ(At(x, 66), Opaque(0, 230, 160)) << x;

    // A bar whose creature has not set its maximum shows the value as 0 instead of dividing by zero.
    surface.Clear(kTransparent);
    HealthBar unset(DrawVariant::Plain);
    unset.SetPosition(Unit(50), Unit(50));
    unset.SetValue(5);
    painter.Paint(unset);
    EXPECT_EQ(At(45, 65), Opaque(0, 255, 0));
    EXPECT_EQ(At(46, 65), Opaque(230, 0, 160));
}

TEST_F(PainterTest, ProgressBarShowsShadeRedAndAOneColumnGreenAtZero)
{
    ProgressBar bar(DrawVariant::Plain);
    bar.SetPosition(Unit(100), Unit(100));
    bar.SetProgressMaximum(30).SetProgress(0);
    painter.Paint(bar);
    EXPECT_EQ(At(90, 97), Opaque(0, 255, 0));
    EXPECT_EQ(At(91, 97), Opaque(255, 0, 0));
    EXPECT_EQ(At(110, 95), Opaque(255, 0, 0));
    EXPECT_EQ(At(95, 105)[3], 70); // the shade over the footprint
    EXPECT_EQ(At(111, 100), kClear);
}

TEST_F(PainterTest, LevelPipsRunAlongTheFootprintsLowerEdge)
{
    TowerSprite tower(SpriteClass::Turret, DrawVariant::Plain, 9, 0);
    tower.SetPosition(Unit(100), Unit(100));
    tower.SetLevel(3);
    painter.Paint(tower); // no pictures loaded: only the pips
    const Bgra black = Opaque(0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        const int x0 = 100 + 4 * i - c + 2;
        EXPECT_EQ(At(x0, 90), black);
        EXPECT_EQ(At(x0 + 2, 92), black);
        EXPECT_EQ(At(x0 + 3, 91), kClear);
    }
    EXPECT_EQ(At(100 + 12 - c + 2, 90), kClear);
}

TEST_F(PainterTest, RadarRingsShowOnlyBetweenTheFirstAndLastFrameAndNotWhenCaged)
{
    auto ringPixels = [&](int frame, bool caged) {
        surface.Clear(kTransparent);
        TowerSprite radar(SpriteClass::Radar, DrawVariant::Plain, 8, 0);
        radar.SetPosition(Unit(110), Unit(130));
        radar.SetReach(5).SetCaged(caged);
        radar.SetFrame(frame);
        painter.Paint(radar);
        int count = 0;
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x) count += At(x, y)[3] != 0;
        return count;
    };
    EXPECT_EQ(ringPixels(0, false), 0);
    EXPECT_EQ(ringPixels(29, false), 0);
    EXPECT_EQ(ringPixels(10, true), 0);
    EXPECT_GT(ringPixels(10, false), 0);

    // Frame 10: rings i = 0, 4, ..., 16 at radius c + i (4 c / 28) = c + i; the newest (i = 16) is
    // the brightest, in (153, 204, 0) scaled by its alpha. Off the axes each ring pixel is drawn once.
    surface.Clear(kTransparent);
    TowerSprite radar(SpriteClass::Radar, DrawVariant::Plain, 8, 0);
    radar.SetPosition(Unit(110), Unit(130));
    radar.SetReach(5);
    radar.SetFrame(10);
    painter.Paint(radar);
    auto ringAlpha = [&](int radius) {
        int best = 0;
        for (int y = 130; y <= 130 + radius; ++y)
            for (int x = 111; x <= 110 + radius; ++x) {
                const Bgra p = At(x, y);
                if (p[3] == 0) continue;
                EXPECT_EQ(p[0], 0);
                EXPECT_GT(p[1], p[2]);
                const int dx = x - 110, dy = y - 130;
                if (std::abs(dx * dx + dy * dy - radius * radius) <= radius && y > 130) best = std::max(best, p[3]);
            }
        return best;
    };
    EXPECT_EQ(ringAlpha(c + 16), 6 * 16 - 120 + 180);
    EXPECT_EQ(ringAlpha(c + 12), 6 * 12 - 120 + 180);
}

TEST_F(PainterTest, ExplosionStripOfNFramesShowsFramesUpToNMinusTwo)
{
    const int n = 5;
    SkinMetrics metrics;
    metrics.explosionFrames = n;
    SetSkinMetrics(metrics);
    sprites.explosion = NumberedStrip(n, 30);
    sprites.explosionFrames = n;
    ExplosionSprite explosion(DrawVariant::Plain, 9);
    explosion.SetPosition(Unit(100), Unit(100));
    explosion.Restart();
    std::vector<int> shown;
    bool ended = false;
    while (!ended) {
        ended = explosion.Advance();
        if (ended) break;
        surface.Clear(kTransparent);
        painter.Paint(explosion);
        // Drawn centred with alpha 200: the grey of the frame, premultiplied.
        shown.push_back(At(100, 100)[3] == 200 ? At(100, 100)[0] : -1);
    }
    EXPECT_EQ(shown.size(), size_t(n - 2));
    EXPECT_EQ(explosion.Frame(), 0);
    EXPECT_EQ(At(85, 85)[3], 200);
    EXPECT_EQ(At(84, 100), kClear);
    SetSkinMetrics(SkinMetrics{});
}

TEST_F(PainterTest, RangeSpotFadesByTwoPerDrawAndStaysOnItsOnlyFrame)
{
    sprites.rangeSpot = NumberedStrip(1, 20);
    sprites.rangeSpotFrames = 1;
    RangeSpotSprite spot(DrawVariant::Plain, 10);
    spot.SetPosition(Unit(100), Unit(100));
    spot.Restart();
    for (int draw = 0; draw < 3; ++draw) {
        surface.Clear(kTransparent);
        painter.Paint(spot);
        EXPECT_EQ(At(100, 100)[3], 120 - 2 * draw);
        EXPECT_EQ(spot.SpotHalfFrames(), 0);
    }
    // Three frames: each shows for two draws, then the last stays.
    sprites.rangeSpot = NumberedStrip(3, 20);
    spot.Restart();
    std::vector<int> greys;
    for (int draw = 0; draw < 7; ++draw) {
        surface.Clear(kTransparent);
        painter.Paint(spot);
        const Bgra p = At(100, 100);
        greys.push_back(p[3] ? (p[0] * 255 / p[3] + 5) / 10 : 0);
    }
    EXPECT_EQ(greys, (std::vector<int>{1, 1, 2, 2, 3, 3, 3}));
}

TEST_F(PainterTest, ShotsTakeTheirSheetsAndFrames)
{
    for (int i = 0; i < 4; ++i) sprites.bullets.push_back(NumberedStrip(36, 10));
    ShotSprite rocket(SpriteClass::Rocket, DrawVariant::Plain, 3);
    rocket.SetPosition(Unit(50), Unit(50));
    rocket.SetAngle(-5);
    painter.Paint(rocket);
    EXPECT_EQ(rocket.Frame(), 35);
    EXPECT_EQ(At(50, 50)[0], Grey(35));

    ShotSprite spinner(SpriteClass::SlowdownShot, DrawVariant::Plain, 3);
    spinner.SetFrame(35);
    painter.Paint(spinner);
    EXPECT_EQ(spinner.Frame(), 0); // one frame on per draw, around the sheet

    ShotSprite sniper(SpriteClass::SniperShot, DrawVariant::Plain, 3);
    sniper.SetPosition(Unit(150), Unit(150));
    painter.Paint(sniper);
    EXPECT_EQ(At(150, 150)[3], 128);
    EXPECT_EQ(At(150 + c / 4 + 1, 150)[3], 0);
}

TEST_F(PainterTest, FloatingNumbersFadeAndEscapesShowTheOrangeDigit)
{
    test_support::TempFolder app;
    board_test::CopyBoardResources(app);
    std::ifstream in(KORVANE_TEST_FONT, std::ios::binary);
    auto data = std::make_shared<const std::vector<unsigned char>>(std::istreambuf_iterator<char>(in),
                                                                   std::istreambuf_iterator<char>());
    Font font(FontPreset::Yellow, c, c + 2, data);
    painter.SetNumberFont(&font);
    sprites.digits[int(DigitColour::Escape)] = std::make_unique<DigitFont>(14, 14, "#e15520");

    auto inked = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += At(x, y)[3] > 0;
        return n;
    };
    FloatingText reward(DrawVariant::Plain, 2);
    reward.SetPosition(Unit(100), Unit(100));
    reward.SetNumber(25);
    painter.Paint(reward);
    EXPECT_GT(inked(95, 90, 130, 120), 0);
    EXPECT_EQ(reward.Alpha(), 247);
    for (int i = 0; i < 40; ++i) painter.Paint(reward);
    EXPECT_EQ(reward.Alpha(), 0); // held at 0 rather than wrapping to opaque

    surface.Clear(kTransparent);
    FloatingText escape(DrawVariant::Plain, 2);
    escape.SetPosition(Unit(50), Unit(50));
    escape.SetNumber(-1);
    painter.Paint(escape);
    bool orange = false;
    for (int y = 40; y < 70; ++y)
        for (int x = 40; x < 70; ++x) {
            const Bgra p = At(x, y);
            orange = orange || (p[3] == 255 && p[2] == 0xe1 && p[1] == 0x55 && p[0] == 0x20);
        }
    EXPECT_TRUE(orange);
}

TEST_F(PainterTest, CreaturesTakeTheirKindsSheetOrTheHiddenOne)
{
    for (int k = 0; k < 8; ++k) sprites.creatures.push_back(NumberedStrip(24, 10));
    sprites.creatures[3] = NumberedStrip(24, 10);
    sprites.hiddenCreature = NumberedStrip(24, 10);
    // Frame 5 of kind 3: grey 60; hidden: also frame 5 of its sheet.
    CreatureSprite creature(DrawVariant::Plain);
    creature.Setup(7, 3, 0, 0);
    creature.SetPosition(Unit(100), Unit(100));
    creature.SetFrame(5);
    painter.Paint(creature);
    EXPECT_EQ(At(100, 100), Opaque(60, 60, 60));
    EXPECT_EQ(At(95, 95), Opaque(60, 60, 60));
    EXPECT_EQ(At(94, 100), kClear);
    // A kind without a sheet draws nothing instead of reading past the set.
    surface.Clear(kTransparent);
    creature.Setup(7, 12, 0, 0);
    painter.Paint(creature);
    EXPECT_EQ(At(100, 100), kClear);
}

TEST_F(PainterTest, ThinWallsAreOutlinedAndThickOnesStrokedRounded)
{
    Surface field(100, 100);
    field.Clear(kTransparent);
    FieldPainter::PaintWalls(field, {{10, 10, 40, 12}, {10, 50, 12, 90}});
    EXPECT_EQ(PixelAt(field, 20, 10), Opaque(161, 152, 126));
    EXPECT_EQ(PixelAt(field, 20, 12), Opaque(161, 152, 126));
    EXPECT_EQ(PixelAt(field, 11, 70), kClear); // one pixel wide: the inside stays
    EXPECT_EQ(PixelAt(field, 10, 70), Opaque(161, 152, 126));

    field.Clear(kTransparent);
    FieldPainter::PaintWalls(field, {{10, 10, 40, 20}, {50, 50, 52, 90}});
    EXPECT_EQ(PixelAt(field, 25, 10), Opaque(111, 95, 60));
    EXPECT_EQ(PixelAt(field, 25, 15), kClear); // not filled
    EXPECT_EQ(PixelAt(field, 51, 70)[3], 255);   // the first rectangle decides for all
    EXPECT_EQ(PixelAt(field, 51, 70), Opaque(111, 95, 60));
}

TEST_F(PainterTest, FieldBackgroundIsTintedWithIconsAndTheCentreCross)
{
    sprites.icons[int(GameIcon::Money)] = NumberedStrip(1, c);
    FieldPainter field(sprites);
    FieldBackdrop backdrop;
    backdrop.plainColour = agg::rgba8(0, 0, 0, 255);
    backdrop.statusItems[0] = PixelRect{50, 200, 80, 220};
    field.SetBackdrop(backdrop);
    Surface image(221, 261);
    field.PaintBackground(image);
    const agg::rgba8 tint = FieldBackdrop::DefaultTint();
    EXPECT_EQ(PixelAt(image, 5, 5), (Bgra{tint.b, tint.g, tint.r, 255}));
    // The money icon one cell left of its item.
    EXPECT_EQ(PixelAt(image, 40, 200), Opaque(10, 10, 10));
    EXPECT_EQ(PixelAt(image, 39, 200), (Bgra{tint.b, tint.g, tint.r, 255}));
    // The cross: 2c either way from the centre (110, 130), one pixel wide.
    EXPECT_NE(PixelAt(image, 110, 130 + 2 * c), PixelAt(image, 111, 130 + 2 * c));
    EXPECT_EQ(PixelAt(image, 110, 130 + 2 * c + 1), PixelAt(image, 111, 130 + 2 * c + 1));
    EXPECT_NE(PixelAt(image, 110 - 2 * c, 130), PixelAt(image, 110 - 2 * c, 131));
}

TEST_F(PainterTest, WallLayerImageFollowsTheLayersChangesInOrder)
{
    painter.Install();
    {
        PixelRectList walls{{0, 0, 220, 2}};
        WallLayer layer(11, &walls);
        // Before any walls the layer draws nothing.
        painter.Paint(layer);
        EXPECT_EQ(At(50, 50), kClear);
        layer.SetWalls(&walls);
        painter.Paint(layer);
        EXPECT_EQ(At(50, 0), Opaque(161, 152, 126));
        EXPECT_EQ(At(50, 50)[3], 255);
        // A background repaint covers the walls until they come again.
        layer.RepaintBackground();
        surface.Clear(kTransparent);
        painter.Paint(layer);
        EXPECT_NE(At(50, 0), Opaque(161, 152, 126));
    }
    painter.Uninstall();
    EXPECT_EQ(CurrentSpritePainter(), nullptr);
    EXPECT_EQ(CurrentWallLayerObserver(), nullptr);
}

TEST_F(PainterTest, TheSceneDrawsLargerLayersFirst)
{
    // Same spot: a tower pip (layer 9), then a placement cursor square (layer 1) over it.
    painter.Install();
    SceneList scene;
    SpriteHandle cursor(new PlacementCursor());
    cursor->SetPosition(100, 100);
    cursor->SetRadius(0);
    SpriteHandle tower(new TowerSprite(SpriteClass::Turret, DrawVariant::Plain, 9, 0));
    tower->SetPosition(Unit(100), Unit(100));
    tower->SetLevel(1);
    scene.Add(cursor);
    scene.Add(tower);
    scene.DrawAll();
    // The pip at (92, 90) lies under the half-transparent cursor square: black blended with it.
    const Bgra p = At(92, 90);
    EXPECT_EQ(p[3], 255);
    EXPECT_NE(p, Opaque(0, 0, 0));
    EXPECT_GT(p[2], 0);
    painter.Uninstall();
}

} // namespace
