// Fitting SVG elements into frames, rotated sprite sheets and their caches, and the sprite blits.
#include "graphics/bmp_file.h"
#include "graphics/svg/svg_image.h"

#include "graphics_test_support.h"

#include <cmath>
#include <cstring>

using namespace graphics_test;

namespace {

// A 2:1 bar, so fitting it into a square frame leaves empty rows.
const char* kWideBar = "<rect fill='white' width='100' height='50'/>";

// Evenly spaced angles from 0 up to but not including 2π; n = 4 gives 0, π/2, π and 3π/2.
std::vector<double> Angles(int n)
{
    std::vector<double> angles;
    for (int i = 0; i < n; ++i) angles.push_back(2 * agg::pi * i / n);
    return angles;
}

// The factor is 20 / 100 = 0.2, giving a 20 x 10 bar; (20 - 10) / 2 = 5 empty rows each side
// leaves rows 5 to 14 covered.
TEST(SvgFit, A100By50ElementFillsTheWidthAndIsCentredVertically)
{
    Xml xml(kWideBar);
    auto s = RenderSvgSurface(xml.Root(), FrameSize{20, 20}, 1.0);
    EXPECT_EQ(CoveredColumns(*s), std::make_pair(0, 19));
    EXPECT_EQ(CoveredRows(*s), std::make_pair(5, 14)) << "5 empty rows below and above";
}

// The frame spans x 30 to 49 and y 10 to 29 and the bar covers rows 15 to 24, so (40, 12) inside
// the frame but off the bar keeps the target's colour.
TEST(SvgFit, RenderInRectDrawsIntoItsFrameOverTheTarget)
{
    Xml xml(kWideBar);
    Surface target(60, 40);
    target.Clear(ColorBytes(0, 0, 255, 255));
    RenderSvgInRect(xml.Root(), target.Format(), 30, 10, 20, 20);
    EXPECT_EQ(PixelAt(target, 40, 20), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(PixelAt(target, 40, 12), (std::array<int, 4>{255, 0, 0, 255})) << "not cleared";
    EXPECT_EQ(PixelAt(target, 10, 20), (std::array<int, 4>{255, 0, 0, 255}));
}

TEST(SvgFit, GroupTransformsDoNotMoveTheFrameBox)
{
    // The box comes from the untransformed points, so the picture lands 100 x k right of centre.
    Xml xml("<g transform='translate(100 0)'><rect fill='white' width='10' height='10'/></g>");
    auto s = RenderSvgSurface(xml.Root(), FrameSize{20, 20}, 1.0);
    EXPECT_EQ(CoveredRows(*s).first, -1);
    Xml near("<g transform='translate(1 0)'><rect fill='white' width='10' height='10'/></g>");
    auto shifted = RenderSvgSurface(near.Root(), FrameSize{20, 20}, 1.0);
    EXPECT_EQ(CoveredColumns(*shifted), std::make_pair(2, 19));
}

TEST(SvgFit, RotationIsCounterClockwiseOnTheScreen)
{
    // A bar along +x with a marker at its right end; a quarter turn puts the marker at the top.
    Xml xml("<g><rect fill='none' x='-10' y='-10' width='20' height='20'/>"
            "<rect fill='white' x='6' y='-2' width='4' height='4'/></g>");
    auto s = RenderSvgSurface(xml.Root(), FrameSize{20, 20}, 1.0, {agg::pi / 2});
    EXPECT_EQ(CoveredRows(*s), std::make_pair(16, 19));
    EXPECT_EQ(CoveredColumns(*s), std::make_pair(8, 11));
}

// An empty group, a zero-length line and a zero-width rect leave the background colour (1, 2, 3,
// 4, read back blue first) and leave the target of RenderSvgInRect without any alpha.
TEST(SvgFit, DegeneratePicturesDrawNothing)
{
    const char* pictures[] = {
        "<g/>",
        "<line x1='3' y1='3' x2='3' y2='3' stroke='white'/>",
        "<rect width='0' height='5'/>",
    };
    for (const char* picture : pictures) {
        Xml xml(picture);
        auto s = RenderSvgSurface(xml.Root(), FrameSize{10, 10}, 1.0, {0.0, ColorBytes(1, 2, 3, 4)});
        EXPECT_EQ(PixelAt(*s, 5, 5), (std::array<int, 4>{3, 2, 1, 4})) << picture;
        Surface target(10, 10);
        target.Clear(kTransparent);
        RenderSvgInRect(xml.Root(), target.Format(), 0, 0, 10, 10);
        EXPECT_EQ(CoveredRows(target, 0).first, -1) << picture;
    }
    // A vertical line has no width but a height: it is scaled by its height alone.
    Xml line("<line x1='3' y1='0' x2='3' y2='10' stroke='white' stroke-width='2'/>");
    auto s = RenderSvgSurface(line.Root(), FrameSize{10, 10}, 1.0);
    EXPECT_GT(AlphaAt(*s, 5, 5), 0);
}

// The arc path fails in the SVG reader, and both entry points pass the exception on.
TEST(SvgFit, ReaderErrorsReachTheCaller)
{
    Xml xml("<path d='M0 0 A1 1 0 0 0 1 1'/>");
    EXPECT_THROW(RenderSvgSurface(xml.Root(), FrameSize{10, 10}, 1.0), std::exception);
    EXPECT_THROW(CreateSvgImage(xml.Root(), FrameSize{10, 10}, 1.0), agg::svg::exception);
}

// With 0.5 as the third argument, the centre alpha comes out near 128, half of full.
TEST(SvgImage, CreateSvgImageIsAOnePictureSheet)
{
    Xml xml(kWideBar);
    auto sheet = CreateSvgImage(xml.Root(), FrameSize{8, 6}, 0.5);
    ASSERT_NE(sheet->Source(), nullptr);
    EXPECT_EQ(sheet->Working(), nullptr);
    EXPECT_EQ(sheet->Width(), 8);
    EXPECT_EQ(sheet->Height(), 6);
    // A single picture has no sheet layout, so rows, frames per row and frame count all stay 0.
    EXPECT_EQ(sheet->Rows(), 0);
    EXPECT_EQ(sheet->FramesPerRow(), 0);
    EXPECT_EQ(sheet->FrameCount(), 0);
    EXPECT_NEAR(AlphaAt(*sheet->Source(), 4, 3), 128, 1);
}

// Fields run frames per row, rows, width, height; 512 / 40 gives 12 per row and 480 pixels, 36
// frames need 3 rows of 10, and 13 frames round up to 2.
TEST(SheetLayout, Examples)
{
    struct Case {
        int w, h, n, max;
        SheetLayout expected;
    };
    const Case cases[] = {
        {20, 17, 36, 30000, {1500, 0, 720, 17}},
        {40, 10, 36, 512, {12, 3, 480, 30}},
        {40, 10, 12, 480, {12, 1, 480, 10}},   // one full row counts as a row
        {40, 10, 13, 480, {12, 2, 480, 20}},
        {40, 10, 0, 512, {12, 0, 0, 10}},
        {600, 10, 3, 512, {1, 3, 600, 30}},    // wider than the maximum: one frame per row
    };
    for (const Case& c : cases) {
        SheetLayout l = ComputeSheetLayout(FrameSize{c.w, c.h}, c.n, c.max);
        EXPECT_EQ(l.framesPerRow, c.expected.framesPerRow) << c.w << " " << c.n << " " << c.max;
        EXPECT_EQ(l.rows, c.expected.rows) << c.w << " " << c.n << " " << c.max;
        EXPECT_EQ(l.width, c.expected.width) << c.w << " " << c.n << " " << c.max;
        EXPECT_EQ(l.height, c.expected.height) << c.w << " " << c.n << " " << c.max;
    }
    EXPECT_THROW(ComputeSheetLayout(FrameSize{0, 10}, 3, 100), std::invalid_argument);
    // A zero width is rejected; 72 frames one to a row at 40,000 pixels each would need a
    // 2,880,000-pixel-high sheet, which fails with std::length_error.
    EXPECT_THROW(ComputeSheetLayout(FrameSize{10, 40000}, 72, 10), std::length_error);
}

// The temporary folder provides the settings folder where sheets are cached as BMP files.
class SpriteSheetTest : public ::testing::Test {
protected:
    TempFolder m_folder;
    // A marker right of the centre, so every angle puts it somewhere else.
    Xml m_arrow{"<g><rect fill='none' x='-10' y='-10' width='20' height='20'/>"
                "<rect fill='white' x='4' y='-3' width='6' height='6'/></g>"};
};

TEST_F(SpriteSheetTest, FrameKLiesInItsColumnAndRow)
{
    // 512 / 40 gives 12 frames per row, so 36 frames make 3 rows and a 480 x 120 sheet.
    auto sheet = BuildRotatedSpriteSheet(m_arrow.Root(), FrameSize{40, 40}, Angles(36), {u"arrow", 512});
    EXPECT_EQ(sheet->Width(), 480);
    EXPECT_EQ(sheet->Height(), 120);
    EXPECT_EQ(sheet->Rows(), 3);
    EXPECT_EQ(sheet->FramesPerRow(), 12);
    EXPECT_EQ(sheet->FrameCount(), 36);
    const Surface& s = *sheet->Source();
    // Frame 0 (angle 0): marker right of centre; frame 9 (a quarter turn): above it.
    EXPECT_EQ(AlphaAt(s, 0 * 40 + 35, 20), 255);
    // Frame 9 is 9 x 10° = 90°, which moves the marker above the centre and away from the right.
    EXPECT_EQ(AlphaAt(s, 9 * 40 + 20, 35), 255);
    EXPECT_EQ(AlphaAt(s, 9 * 40 + 35, 20), 0);
    // Frame 13 is column 1, row 1 (rows count upward from the bottom).
    double a = 2 * agg::pi * 13 / 36;
    int mx = 40 + 20 + int(std::lround(14 * std::cos(a)));
    int my = 40 + 20 + int(std::lround(14 * std::sin(a)));
    EXPECT_EQ(AlphaAt(s, mx, my), 255);
}

// Four 20-pixel frames give an 80 x 20 sheet, saved as cached.bmp in exactly the bytes EncodeBmp
// produces.
TEST_F(SpriteSheetTest, ACachedSheetOfTheRightSizeIsUsedWhateverItShows)
{
    auto first = BuildRotatedSpriteSheet(m_arrow.Root(), FrameSize{20, 20}, Angles(4), {u"cached"});
    std::filesystem::path file = m_folder.Settings() / "cached.bmp";
    ASSERT_TRUE(std::filesystem::exists(file));
    std::string onDisk;
    ASSERT_TRUE(ReadWholeFile(file, onDisk));
    EXPECT_EQ(onDisk, EncodeBmp(*first->Source()));

    // Another picture of the same size: the cache wins.
    Surface marked(80, 20);
    marked.Clear(ColorBytes(7, 7, 7, 7));
    // A file of the matching size but different content is loaded as it is rather than
    // re-rendered, so the second sheet shows its 7s.
    ASSERT_TRUE(WriteSettingsFile(u"cached.bmp", EncodeBmp(marked)));
    auto second = BuildRotatedSpriteSheet(m_arrow.Root(), FrameSize{20, 20}, Angles(4), {u"cached"});
    EXPECT_EQ(PixelAt(*second->Source(), 5, 5), (std::array<int, 4>{7, 7, 7, 7}));

    // A different frame size renders and rewrites it.
    auto third = BuildRotatedSpriteSheet(m_arrow.Root(), FrameSize{10, 10}, Angles(4), {u"cached"});
    EXPECT_EQ(third->Width(), 40);
    ASSERT_TRUE(ReadWholeFile(file, onDisk));
    EXPECT_EQ(onDisk, EncodeBmp(*third->Source()));
}

TEST_F(SpriteSheetTest, BackgroundFillsTheSheetAndFramesBlendOverIt)
{
    auto sheet = BuildRotatedSpriteSheet(m_arrow.Root(), FrameSize{20, 20}, Angles(2),
                                         {u"bg", 30000, ColorBytes(0, 0, 255, 255)});
    // (2, 2) lies off the marker and shows the background; (17, 10) falls on frame 0's marker,
    // which spans x 14 to 19 and y 7 to 13.
    EXPECT_EQ(PixelAt(*sheet->Source(), 2, 2), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(*sheet->Source(), 17, 10), (std::array<int, 4>{255, 255, 255, 255}));
}

// The base is drawn unrotated in every frame and the rotated top over it, so each frame's corner
// stays red while the white marker moves from right of centre in frame 0 to above centre in frame
// 1.
TEST_F(SpriteSheetTest, TheBaseStaysUnrotatedUnderTheTop)
{
    Xml base("<rect fill='red' x='0' y='0' width='10' height='10'/>");
    auto sheet = BuildRotatedSpriteSheetWithBase(base.Root(), m_arrow.Root(), FrameSize{20, 20}, Angles(4),
                                                 {u"turret", 512});
    const Surface& s = *sheet->Source();
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_EQ(PixelAt(s, frame * 20 + 1, 1)[2], 255) << "base corner in frame " << frame;
    }
    EXPECT_EQ(PixelAt(s, 17, 10), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(PixelAt(s, 20 + 10, 17), (std::array<int, 4>{255, 255, 255, 255}));
}

TEST(Sprite, CornerLandsAtTheTruncatedOffset)
{
    Surface source(10, 10);
    source.Clear(kTransparent);
    source.Base().copy_pixel(2, 3, agg::rgba8(10, 20, 30, 255));
    Image image(std::make_shared<Surface>(1, 1));
    image.SetWorking(nullptr);
    Surface screen(40, 40);
    screen.Clear(kTransparent);
    // The image's working surface is cleared, so nothing is drawn.
    DrawSprite(screen.Base(), image, SpriteRect{0, 0, 9, 9}, 5, 5);
    EXPECT_EQ(CoveredRows(screen, 0).first, -1) << "no working surface, nothing drawn";

    // The no-op deleter leaves the stack surface to its own scope.
    Image sprite(std::shared_ptr<Surface>(&source, [](Surface*) {}));
    sprite.Restore();
    // Corner (2, 3) goes to (2 + trunc(10.9 - 2), 3 + trunc(20.2 - 3)) = (10, 20).
    DrawSprite(screen.Base(), sprite, SpriteRect{2, 3, 4, 5}, 10.9, 20.2);
    EXPECT_EQ(PixelAt(screen, 10, 20), (std::array<int, 4>{30, 20, 10, 255}));
    // Negative offsets truncate toward zero.
    DrawSprite(screen.Base(), sprite, SpriteRect{2, 3, 4, 5}, 1.5, 2.5);
    EXPECT_EQ(PixelAt(screen, 2, 3), (std::array<int, 4>{30, 20, 10, 255}));
}

TEST(Sprite, BlendUsesTheExtraCoverage)
{
    auto source = std::make_shared<Surface>(2, 2);
    source->Clear(ColorBytes(200, 200, 200, 255));
    Image sprite(source);
    sprite.Restore();
    Surface screen(4, 4);
    screen.Clear(ColorBytes(0, 0, 0, 255));
    // 128 / 255 of an opaque 200 over black gives about 100; 255 gives the full 200.
    DrawSpriteBlend(screen.Base(), sprite, SpriteRect{0, 0, 1, 1}, 0, 0, 128);
    EXPECT_NEAR(PixelAt(screen, 0, 0)[0], 100, 1);
    DrawSpriteBlend(screen.Base(), sprite, SpriteRect{0, 0, 1, 1}, 2, 2, 255);
    EXPECT_EQ(PixelAt(screen, 3, 3)[0], 200);
    // Rectangles outside both surfaces are clipped away.
    DrawSpriteBlend(screen.Base(), sprite, SpriteRect{-5, -5, 10, 10}, -100, 1e12, 255);
    DrawSprite(screen.Base(), sprite, SpriteRect{0, 0, 1, 1}, -1e300, std::nan(""));
}

} // namespace
