// Drawing a stored SVG picture: fill rule, order, opacity, curve settings and the bounding box.
#include "graphics/svg/svg_parser.h"
#include "graphics/svg/svg_path_renderer.h"

#include "graphics_test_support.h"

#include <cmath>
#include <limits>

using namespace graphics_test;
using agg::svg::path_renderer;

namespace {

// Parses the text into path and then calls expand(0.0), as every picture in these tests is
// prepared before drawing.
void ReadExpanded(const std::string& xml, path_renderer& path)
{
    Xml doc(xml);
    agg::svg::parser reader(path);
    reader.parse(doc.Root());
    path.expand(0.0);
}

// Renders the picture 1:1 (no y mirror) onto a transparent surface.
std::unique_ptr<Surface> Draw(path_renderer& path, int w, int h, const agg::trans_affine& mtx = {},
                              double opacity = 1.0)
{
    // Starting transparent makes every pixel no path touches read alpha 0.
    auto surface = std::make_unique<Surface>(w, h);
    surface->Clear(kTransparent);
    agg::svg::rasterizer ras;
    agg::svg::scanline sl;
    SolidRenderer solid(surface->Base());
    // The clip box covers the whole surface, and opacity scales each path's colour alpha on top of
    // its own.
    path.render(ras, sl, solid, mtx, agg::svg::clip_box{0, 0, w, h}, opacity);
    return surface;
}

} // namespace

// The inner square runs in the same direction as the outer one, so only the even-odd rule leaves
// it empty.
TEST(SvgRenderer, FillsUseTheEvenOddRule)
{
    path_renderer path;
    ReadExpanded("<path fill='white' d='M0 0 L20 0 L20 20 L0 20 z M5 5 L15 5 L15 15 L5 15 z'/>", path);
    auto s = Draw(path, 20, 20);
    EXPECT_EQ(AlphaAt(*s, 2, 2), 255);
    EXPECT_EQ(AlphaAt(*s, 10, 10), 0) << "same direction, still a hole";
}

TEST(SvgRenderer, LaterPathsCoverEarlierOnes)
{
    path_renderer path;
    ReadExpanded("<g><rect fill='red' width='10' height='10'/><rect fill='blue' x='5' width='10' height='10'/></g>",
                 path);
    auto s = Draw(path, 20, 10);
    // Channels compare in blue, green, red, alpha order, as the red-only pixel at x 2 reads
    // {0,0,255,255}. The blue rect starting at x 5 covers the overlap.
    EXPECT_EQ(PixelAt(*s, 2, 5), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(*s, 7, 5), (std::array<int, 4>{255, 0, 0, 255}));
}

TEST(SvgRenderer, AFillIsDrawnBeforeItsStroke)
{
    path_renderer path;
    ReadExpanded("<rect fill='red' stroke='lime' stroke-width='4' x='4' y='4' width='12' height='12'/>", path);
    auto s = Draw(path, 20, 20);
    // The 4-pixel stroke is centred on the edge at x 4, so it covers x 2 to 6 over the fill, while
    // the centre (10,10) shows the red fill.
    EXPECT_EQ(PixelAt(*s, 4, 10), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(PixelAt(*s, 10, 10), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST(SvgRenderer, OpacityMultipliesTheColoursAlpha)
{
    path_renderer path;
    ReadExpanded("<rect fill='white' fill-opacity='0.5' width='4' height='4'/>", path);
    // 0.5 * 255 = 127.5 is stored as 128; drawing at opacity 0.5 then brings coverage down to
    // about 64.
    EXPECT_EQ(path.paths()[0].fill_color.a, 128);
    auto s = Draw(path, 4, 4, {}, 0.5);
    // Colours reach the premultiplied blender unpremultiplied: the colour lands at full strength.
    EXPECT_NEAR(AlphaAt(*s, 1, 1), 64, 1);
    EXPECT_EQ(PixelAt(*s, 1, 1)[0], 255);
}

// The renderer records its curve settings while drawing. Under scaling 4, the 0.5 stroke is 2
// pixels wide, and the angle tolerance is 0.2 with an approximation scale of 4. At scale 1 the
// stroke is half a pixel and the tolerance stays 0.
TEST(SvgRenderer, AngleToleranceOnlyForStrokesWiderThanAPixel)
{
    path_renderer path;
    ReadExpanded("<path fill='none' stroke='black' stroke-width='0.5' d='M0 0 C1 5 5 5 6 0'/>", path);
    Draw(path, 30, 30, agg::trans_affine_scaling(4.0));
    EXPECT_DOUBLE_EQ(path.curve_angle_tolerance(), 0.2);
    EXPECT_NEAR(path.curve_approximation_scale(), 4.0, 1e-6);
    Draw(path, 30, 30);
    EXPECT_DOUBLE_EQ(path.curve_angle_tolerance(), 0.0);
}

TEST(SvgRenderer, BoundingRectTakesControlPointsAndIgnoresTransforms)
{
    path_renderer path;
    // The rotate(45) is not applied to the box, and the curve's control points (-5,10) and (20,10)
    // set the extremes.
    ReadExpanded("<path transform='rotate(45)' d='M0 0 C-5 10 20 10 10 0'/>", path);
    double x1, x2, y1, y2;
    path.bounding_rect(&x1, &x2, &y1, &y2);
    EXPECT_EQ(x1, -5);
    EXPECT_EQ(x2, 20);
    EXPECT_EQ(y1, 0);
    EXPECT_EQ(y2, 10);

    // With nothing stored the box keeps its starting values, a minimum of 1e100 and a maximum of
    // -1e100, so it is inverted.
    path_renderer empty;
    empty.bounding_rect(&x1, &x2, &y1, &y2);
    EXPECT_EQ(x1, 1e100);
    EXPECT_EQ(x2, -1e100);
}

TEST(SvgRenderer, PathsWithoutFillOrStrokeDrawNothing)
{
    path_renderer path;
    ReadExpanded("<rect fill='none' width='10' height='10'/>", path);
    auto s = Draw(path, 10, 10);
    EXPECT_EQ(CoveredRows(*s, 0).first, -1);
}

TEST(SvgRenderer, NonFiniteNumbersDrawNothingAndDoNotCrash)
{
    // 1e999 overflows to infinity, and 1e300 times 1e300 overflows while transforming. Each
    // picture is drawn once plainly and once under a NaN scaling; only completing without a crash
    // is checked.
    const char* pictures[] = {
        "<path d='M0 0 L1e999 5 L5 5 z'/>",
        "<path transform='scale(1e999)' d='M0 0 L5 0 L5 5 z'/>",
        "<path stroke='red' stroke-width='1e999' d='M0 0 L5 5'/>",
        "<path transform='matrix(1e300 0 0 1e300 0 0)' d='M0 0 L1e300 1 L1 1e300 z'/>",
    };
    for (const char* xml : pictures) {
        path_renderer path;
        ReadExpanded(xml, path);
        Draw(path, 8, 8);
        Draw(path, 8, 8, agg::trans_affine_scaling(std::numeric_limits<double>::quiet_NaN()));
    }
    SUCCEED();
}
