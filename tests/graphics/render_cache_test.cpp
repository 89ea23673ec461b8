// The render cache: keys, surfaces, reuse, the glyph library and its lookup.
#include "graphics/render_cache.h"
#include "plexa/runtime.h"

#include "graphics_test_support.h"

#include <sstream>

namespace {

// A white square glyph with an invisible frame, so it fills its cell except for a 1-unit margin.
const char* kGlyphs =
    "<glyphs>"
    "<g id='3'><rect fill='none' width='10' height='10'/><rect fill='white' x='1' y='1' width='8' height='8'/></g>"
    "<g id='007'><rect fill='red' width='10' height='10'/></g>"
    "<g id='x12'><rect fill='blue' width='10' height='10'/></g>"
    "<g><rect fill='blue' width='10' height='10'/></g>"
    "<g id='13'><path d='M0 0 A1 1 0 0 0 1 1'/></g>"
    "</glyphs>";

// Reads one packed 32-bit pixel of a screen or cache surface, so the expectations below can
// compare whole pixels against literal values.
std::uint32_t Pixel(const plexa::dib_surface& s, int x, int y)
{
    return s.pixel(x, y);
}

// Each test starts from an empty, enabled cache, a 200 x 100 screen installed as the runtime's
// screen, no current surface, and the kGlyphs library loaded, so no entry or glyph carries over
// from an earlier test.
class RenderCacheTest : public ::testing::Test {
protected:
    RenderCacheTest()
    {
        plexa::release_render_cache();
        plexa::set_render_cache_enabled(true);
        m_screen = std::make_shared<plexa::dib_surface>(host::WindowHandle{}, 200, 100);
        m_screen->base().reset_clipping(true);
        plexa::get_runtime().screen = m_screen;
        // With no current surface set, current_surface() reports the runtime's screen, which is
        // what the tests compare against after each recording ends.
        plexa::set_current_surface(nullptr);
        std::istringstream glyphs(kGlyphs);
        plexa::load_glyphs(glyphs);
    }
    // Re-enables the cache because one test turns it off, and drops the screen and current surface
    // so the next fixture installs fresh ones.
    ~RenderCacheTest() override
    {
        plexa::release_render_cache();
        plexa::set_render_cache_enabled(true);
        plexa::get_runtime().screen.reset();
        plexa::get_runtime().current.reset();
    }

    std::shared_ptr<plexa::dib_surface> m_screen;
    // The expectations treat (100, 50) as this device's origin on the screen: a picture drawn at
    // offset {5, 6} lands with its corner at (105, 56).
    plexa::device m_device = plexa::create_paint_device(0, 100, 50);
};

TEST(RenderCacheKey, WidthMillionsHeightThousandsPlusId)
{
    // 40 x 1,000,000 + 20 x 1,000 + 7 = 40,020,007.
    EXPECT_EQ(plexa::render_cache_key(7, 40, 20), 40020007);
    // Any window size the host allows stays exact, far past 32 bits.
    EXPECT_EQ(plexa::render_cache_key(999, 65535, 999), 65535999999LL);
    // Two different sizes with the same id must not share a key.
    EXPECT_NE(plexa::render_cache_key(1, 5000, 0), plexa::render_cache_key(1, 705, 32705));
}

TEST_F(RenderCacheTest, ACacheSurfaceIsOneLargerAndStoredUnderItsSizeMinusOne)
{
    // The returned surface becomes current, so the following fill_rect goes into it rather than
    // onto the screen.
    std::shared_ptr<plexa::dib_surface> surface = plexa::begin_cached_render(40, 20);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->width(), 41);
    EXPECT_EQ(surface->height(), 21);
    EXPECT_EQ(plexa::current_surface(), surface);
    // Pixel (40, 20) exists only because the surface is one larger than the requested 40 x 20.
    EXPECT_EQ(Pixel(*surface, 40, 20), 0u) << "transparent black";
    // Drawing while recording adds no device origin.
    plexa::fill_rect(m_device, plexa::rect{0, 0, 9, 9}, 0x0000FF, 255);
    // The rectangle's corners are inclusive: {0, 0, 9, 9} reaches pixel (9, 9).
    EXPECT_EQ(Pixel(*surface, 9, 9), 0xFFFF0000u);
    plexa::end_cached_render(17);
    EXPECT_EQ(plexa::current_surface(), m_screen);
    EXPECT_EQ(plexa::render_cache_entries(), 1u);

    // A hit needs both the same id and the same width and height; 40 x 21 and id 18 each miss.
    EXPECT_FALSE(plexa::draw_cached(m_device, 17, {40, 21}, {0, 0}));
    EXPECT_FALSE(plexa::draw_cached(m_device, 18, {40, 20}, {0, 0}));
    EXPECT_TRUE(plexa::draw_cached(m_device, 17, {40, 20}, {5, 6}));
    // Origin (100, 50) plus offset (5, 6) puts the cached pixel (9, 9) at (114, 65), while (115,
    // 56) lies outside the filled square.
    EXPECT_EQ(Pixel(*m_screen, 105 + 9, 56 + 9), 0xFFFF0000u) << "origin added on the screen";
    EXPECT_EQ(Pixel(*m_screen, 105 + 10, 56), 0u);
}

// A second recording under the same size and id overwrites the first, so the green fill is what
// gets drawn.
TEST_F(RenderCacheTest, ANewerPictureOfTheSameKeyReplacesTheOlder)
{
    plexa::begin_cached_render(4, 4);
    plexa::end_cached_render(1);
    plexa::begin_cached_render(4, 4);
    plexa::fill_rect(m_device, plexa::rect{0, 0, 4, 4}, 0x00FF00, 255);
    plexa::end_cached_render(1);
    EXPECT_EQ(plexa::render_cache_entries(), 1u);
    plexa::draw_cached(m_device, 1, {4, 4}, {0, 0});
    // (102, 52) is the device origin plus (2, 2), inside the 4 x 4 picture.
    EXPECT_EQ(Pixel(*m_screen, 102, 52), 0xFF00FF00u);
}

TEST_F(RenderCacheTest, EndingWithoutABeginStoresNothing)
{
    plexa::end_cached_render(3);
    EXPECT_EQ(plexa::render_cache_entries(), 0u);
    EXPECT_EQ(plexa::current_surface(), m_screen);
}

// Glyph 3 has a 10-unit invisible frame with an 8-unit white square inset by 1 unit, so the cell
// centre is white and its corner stays clear.
TEST_F(RenderCacheTest, SvgGlyphsAreRenderedOnceAndThenOnlyBlended)
{
    EXPECT_TRUE(plexa::draw_svg_cached(m_device, 3, {19, 19}, {0, 0}));
    EXPECT_EQ(plexa::render_cache_entries(), 1u);
    // The cell starts at (100, 50); its centre at (110, 60) falls inside the white square.
    EXPECT_EQ(Pixel(*m_screen, 110, 60), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(*m_screen, 100, 50), 0u) << "the frame's margin stays transparent";
    EXPECT_EQ(plexa::current_surface(), m_screen);

    // Another library: the stored picture is reused as it is.
    std::istringstream other("<glyphs><g id='3'><rect fill='lime' width='10' height='10'/></g></glyphs>");
    plexa::load_glyphs(other);
    // The key is still id 3 at 19 x 19, so the white picture from the first library is blended
    // again at (140, 50) and nothing is rendered.
    EXPECT_TRUE(plexa::draw_svg_cached(m_device, 3, {19, 19}, {40, 0}));
    EXPECT_EQ(plexa::render_cache_entries(), 1u);
    EXPECT_EQ(Pixel(*m_screen, 150, 60), 0xFFFFFFFFu);

    // Another size renders a second entry from the current library.
    EXPECT_TRUE(plexa::draw_svg_cached(m_device, 3, {9, 9}, {80, 0}));
    EXPECT_EQ(plexa::render_cache_entries(), 2u);
    EXPECT_EQ(Pixel(*m_screen, 185, 55), 0xFF00FF00u);
}

// Ids are compared as numbers: "007" matches 7, "x12" matches nothing, and a child with no id is
// not treated as 0.
TEST_F(RenderCacheTest, GlyphIdsReadAsDecimalNumbers)
{
    ASSERT_NE(plexa::find_glyph(7), nullptr);
    EXPECT_STREQ(plexa::find_glyph(7)->Attribute("id"), "007");
    EXPECT_EQ(plexa::find_glyph(12), nullptr) << "\"x12\" is no number";
    EXPECT_EQ(plexa::find_glyph(0), nullptr) << "a child without an id matches nothing";
}

// An unknown id throws a C string; afterwards the screen is current again and no half-recorded
// entry is stored.
TEST_F(RenderCacheTest, AMissingGlyphThrowsAndDrawingReturnsToTheScreen)
{
    try {
        plexa::draw_svg_cached(m_device, 99, {10, 10}, {0, 0});
        FAIL() << "no exception";
    } catch (const char* message) {
        EXPECT_STREQ(message, "No such SVG node!");
    }
    EXPECT_EQ(plexa::current_surface(), m_screen);
    EXPECT_EQ(plexa::render_cache_entries(), 0u);
}

// Glyph 13's arc path makes the SVG reader throw; the cache must restore the screen and store
// nothing.
TEST_F(RenderCacheTest, AGlyphThatFailsToReadThrowsAndDrawingReturnsToTheScreen)
{
    EXPECT_THROW(plexa::draw_svg_cached(m_device, 13, {10, 10}, {0, 0}), agg::svg::exception);
    EXPECT_EQ(plexa::current_surface(), m_screen);
    EXPECT_EQ(plexa::render_cache_entries(), 0u);
    // What is drawn next reaches the screen, and the next picture is recorded as usual.
    plexa::fill_rect(m_device, plexa::rect{0, 0, 0, 0}, 0x0000FF, 255);
    EXPECT_EQ(Pixel(*m_screen, 100, 50), 0xFFFF0000u);
    EXPECT_TRUE(plexa::draw_svg_cached(m_device, 3, {19, 19}, {0, 0}));
    EXPECT_EQ(plexa::render_cache_entries(), 1u);
}

// When disabled, no recording surface is made and draw_cached always misses, yet draw_svg_cached
// still paints the glyph directly and reports success without adding an entry.
TEST_F(RenderCacheTest, ADisabledCacheDrawsStraightToTheScreen)
{
    plexa::set_render_cache_enabled(false);
    EXPECT_EQ(plexa::begin_cached_render(10, 10), nullptr);
    EXPECT_EQ(plexa::current_surface(), m_screen);
    EXPECT_FALSE(plexa::draw_cached(m_device, 3, {19, 19}, {0, 0}));
    EXPECT_TRUE(plexa::draw_svg_cached(m_device, 3, {19, 19}, {0, 0}));
    EXPECT_EQ(Pixel(*m_screen, 110, 60), 0xFFFFFFFFu);
    EXPECT_EQ(plexa::render_cache_entries(), 0u);
}

// A truncated library throws std::runtime_error, and glyph 3 from the fixture's load is gone
// afterwards, so a failed load leaves no glyphs.
TEST_F(RenderCacheTest, ALibraryThatIsNotXmlIsAClearError)
{
    std::istringstream broken("<glyphs><g id='1'>");
    EXPECT_THROW(plexa::load_glyphs(broken), std::runtime_error);
    EXPECT_EQ(plexa::find_glyph(3), nullptr);
}

} // namespace
