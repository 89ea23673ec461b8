// The web logo from the settings folder on a headless 240 x 320 screen: drawn scaled to fit, centred on
// white with its two captions and presented at once; absent, broken or without area it is no logo, and
// nothing on the screen changes.
// With KORVANE_SHOTS naming a folder, the logo is also written there as a PNG picture to look at.
#include "intro/intro_fixture.h"

#include "base/product.h"
#include "support/read_count.h"

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace intro_test {
namespace {

using WebLogoTest = IntroTestAt<240, 320>;

std::vector<std::uint8_t> ScreenBytes()
{
    const std::shared_ptr<plexa::dib_surface> screen = plexa::screen_surface();
    return {screen->pixels(), screen->pixels() + screen->byte_count()};
}

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// How many pixels of the rectangle (inclusive, y upward) are darker than mid grey.
int DarkPixels(int x0, int y0, int x1, int y1)
{
    const std::shared_ptr<plexa::dib_surface> screen = plexa::screen_surface();
    int dark = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) dark += (screen->pixel(x, y) & 0xFF) < 0x80;
    return dark;
}

TEST_F(WebLogoTest, WithoutTheFileThereIsNoLogo)
{
    const std::vector<std::uint8_t> before = ScreenBytes();
    Host().Screen().ClearTransfers();
    EXPECT_FALSE(ShowWebLogo());
    EXPECT_EQ(ScreenBytes(), before);
    EXPECT_TRUE(Host().Screen().Transfers().empty());
    EXPECT_FALSE(m_folder.HasSetting("web_logo.svg"));
}

TEST_F(WebLogoTest, ATwiceAsWidePictureFillsTheWidthCentredOnWhiteUnderItsCaptions)
{
    // Its box is 200 x 100 from (10, 20): scaled by 240 / 200, it covers the rows 100 to 219 (the drawing
    // is clipped short of the last column).
    const std::string logo = "<svg xmlns=\"http://www.w3.org/2000/svg\"><g>"
                             "<rect x=\"10\" y=\"20\" width=\"200\" height=\"100\" fill=\"#ff0000\"/></g></svg>";
    m_folder.WriteSetting("web_logo.svg", logo);
    Host().Screen().ClearTransfers();

    ASSERT_TRUE(ShowWebLogo());
    test_support::WriteScreenShot("web-logo");

    const std::shared_ptr<plexa::dib_surface> screen = plexa::screen_surface();
    for (plexa::point red : {plexa::point{120, 160}, {0, 160}, {238, 160}, {120, 100}, {120, 219}})
        EXPECT_EQ(screen->pixel(red.x, red.y), kRed) << red.x << "," << red.y;
    for (plexa::point white : {plexa::point{120, 99}, {120, 220}, {120, 300}, {120, 40}})
        EXPECT_EQ(screen->pixel(white.x, white.y), kWhite) << white.x << "," << white.y;
    // "Loading..." at the left and the web caption at the right, on the line 6 pixels above the bottom.
    const int line = plexa::measure_text(plexa::create_screen_device(), kLoadingText).height;
    EXPECT_GT(DarkPixels(6, 6, 100, 6 + line), 20);
    EXPECT_GT(DarkPixels(140, 6, 233, 6 + line), 20);
    EXPECT_EQ(DarkPixels(0, 0, 239, 5), 0);
    EXPECT_EQ(DarkPixels(0, 0, 5, 99), 0);
    EXPECT_EQ(DarkPixels(234, 0, 239, 99), 0);

    // Presented at once, and the file is left as it was.
    EXPECT_FALSE(Host().Screen().Transfers().empty());
    EXPECT_EQ(Host().Screen().Pixel(120, 160), kRed);
    EXPECT_EQ(m_folder.ReadSetting("web_logo.svg"), logo);
}

std::string Nested(int depth)
{
    std::string text = "<svg>";
    for (int i = 0; i < depth; ++i) text += "<g>";
    text += "<rect width=\"5\" height=\"5\"/>";
    for (int i = 0; i < depth; ++i) text += "</g>";
    return text + "</svg>";
}

// A logo of tiny red squares with this many elements in all (the root and the group included), and a
// comment after the picture that fills it to the given size when that is larger.
std::string Squares(int elements, std::size_t bytes = 0)
{
    std::string text = "<svg><g>";
    for (int i = 0; i < elements - 2; ++i)
        text += "<rect x=\"" + std::to_string(i % 50 * 4) + "\" y=\"" + std::to_string(i / 50 * 4) +
                "\" width=\"3\" height=\"3\" fill=\"#ff0000\"/>";
    text += "</g>";
    const std::string end = "</svg>";
    const std::size_t comment = std::string("<!---->").size();
    if (bytes > text.size() + end.size() + comment)
        text += "<!--" + std::string(bytes - text.size() - end.size() - comment, 'x') + "-->";
    return text + end;
}

TEST_F(WebLogoTest, ALogoUpToTheLimitsIsShown)
{
    for (const std::string& logo : {Squares(kMaxWebLogoElements), Squares(3, kMaxWebLogoBytes)}) {
        SCOPED_TRACE(logo.size());
        m_folder.WriteSetting("web_logo.svg", logo);
        EXPECT_TRUE(ShowWebLogo());
    }
    EXPECT_EQ(Squares(3, kMaxWebLogoBytes).size(), kMaxWebLogoBytes);
}

TEST_F(WebLogoTest, ABrokenPictureOrOneWithoutAreaIsNoLogo)
{
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"not XML", "this is not <svg"},
        {"not UTF-8", "<svg><g><rect width=\"5\" height=\"5\"/>\xff</g></svg>"},
        {"nested too deep for the parser", Nested(400)},
        {"no element in the root", "<svg>only text</svg>"},
        {"no vertices", "<svg><g/></svg>"},
        {"only a title", "<svg><g><title>Korvane</title></g></svg>"},
        {"a single point", "<svg><g><path d=\"M3,3 Z\"/></g></svg>"},
        {"no width", "<svg><g><path d=\"M5,0 L5,50\"/></g></svg>"},
        {"no height", "<svg><g><path d=\"M0,5 L50,5\" stroke=\"#000000\"/></g></svg>"},
        {"an infinite corner", "<svg><g><path d=\"M0,0 L1e400,5 L3,9 Z\"/></g></svg>"},
        {"a corner that is not a number", "<svg><g><polygon points=\"0,0 nan,5 3,9\"/></g></svg>"},
        {"a rectangle whose corner is not a number beside a sound one",
         "<svg><g><rect width=\"5\" height=\"5\"/><rect x=\"nan\" width=\"5\" height=\"5\"/></g></svg>"},
        {"a rectangle at infinity", "<svg><g><rect x=\"-1e400\" width=\"5\" height=\"5\"/></g></svg>"},
        {"a path cut short", "<svg><g><path d=\"M0,0 Q\"/></g></svg>"},
        {"an unknown colour", "<svg><g><rect width=\"5\" height=\"5\" fill=\"korvane\"/></g></svg>"},
        {"a path in a path", "<svg><g><path d=\"M0,0 L5,5 L0,5 Z\"><path d=\"M0,0 L1,1\"/></path></g></svg>"},
        {"a negative width", "<svg><g><rect width=\"-5\" height=\"5\"/></g></svg>"},
        // Sound, but it would hold the start before anything shows.
        {"over the element limit", Squares(kMaxWebLogoElements + 1)},
        {"over the size limit", Squares(3, kMaxWebLogoBytes + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_folder.WriteSetting("web_logo.svg", c.text);
        const std::vector<std::uint8_t> before = ScreenBytes();
        Host().Screen().ClearTransfers();
        bool shown = true;
        EXPECT_NO_THROW(shown = ShowWebLogo());
        EXPECT_FALSE(shown);
        EXPECT_EQ(ScreenBytes(), before);
        EXPECT_TRUE(Host().Screen().Transfers().empty());
        EXPECT_EQ(m_folder.ReadSetting("web_logo.svg"), c.text);
    }
}

// A file over the size limit is refused by its size before it is read: a sparse gibibyte. One that is
// not a regular file is refused without opening it: a pipe without a writer would hold the start.
TEST_F(WebLogoTest, AFileOverTheSizeLimitOrNotARegularFileIsRefusedUnread)
{
    if (const std::optional<std::string> why = test_support::WhyNoReadByteCount()) GTEST_SKIP() << *why;
    constexpr std::uintmax_t kGibibyte = 1u << 30;
    const std::filesystem::path logo = m_folder.Settings() / "web_logo.svg";
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a sparse gibibyte",
         [this, &logo] {
             m_folder.WriteSetting("web_logo.svg", Squares(3));
             std::filesystem::resize_file(logo, kGibibyte);
         }},
        {"a pipe", [&logo] { ASSERT_EQ(::mkfifo(logo.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(logo);
        c.make();
        const std::vector<std::uint8_t> before = ScreenBytes();
        const std::optional<std::uint64_t> readBefore = test_support::BytesReadSoFar();
        ASSERT_TRUE(readBefore) << "no read count in /proc/self/io";
        EXPECT_FALSE(ShowWebLogo());
        EXPECT_LT(test_support::BytesReadSoFar().value_or(0) - *readBefore, kMaxWebLogoBytes);
        EXPECT_EQ(ScreenBytes(), before);
    }
    std::filesystem::remove(logo);
}

// A picture of groups, rectangles, paths and polylines, as the help pages' field is drawn, makes a logo.
TEST_F(WebLogoTest, AFullPictureIsALogo)
{
    const std::string picture = test_support::TempFolder::ReadFile(std::filesystem::path(KORVANE_SOURCE_RESOURCES) /
                                                                   "help" / "pictures" / "field.svg");
    const auto svg = picture.find("<svg");
    ASSERT_NE(svg, std::string::npos);
    // The whole drawing as the root's first child.
    m_folder.WriteSetting("web_logo.svg", "<logo>" + picture.substr(svg) + "</logo>");
    ASSERT_TRUE(ShowWebLogo());
    test_support::WriteScreenShot("web-logo-field");
    EXPECT_GT(DarkPixels(0, 100, 239, 220), 1000);
}

} // namespace
} // namespace intro_test
