// The intro's three phases on a headless 240 x 320 screen: the band's geometry, how many paints each
// phase lasts and at which frame period whatever the player taps, the maker's name fading in anew in every phase with each phase's
// own drawing held back until it is there, where the bars end and the title images stand, and the intro
// without its title images.
// With KORVANE_SHOTS naming a folder, the phases are also written there as PNG pictures to look at.
#include "intro/intro_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <ios>
#include <optional>

namespace intro_test {
namespace {

using IntroTest = IntroTestAt<240, 320>;

struct GeometryCase {
    ItemConfig screen;
    plexa::rect band;
    TitleSizes sizes;
};

TEST(IntroGeometry, BandAndTitleSizesFollowTheScreenItem)
{
    const GeometryCase cases[] = {
        // f = 69, g = 125; h = (int) (34 * 0.62); step 7.5.
        {{0, 1, 0, 0, u"", 0, 0, 240, 320}, {0, 125, 240, 194}, {21, 148, 93, 7.5}},
        {{0, 1, 0, 0, u"", 0, 0, 480, 640}, {0, 250, 480, 389}, {42, 297, 187, 15.0}},
        {{0, 1, 0, 0, u"", 0, 0, 320, 240}, {0, 94, 320, 146}, {16, 198, 124, 10.0}},
        // An item off the screen's corner: the band is placed within it.
        {{0, 1, 0, 0, u"", 10, 20, 250, 340}, {10, 145, 250, 214}, {21, 148, 93, 7.5}},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x1) + "x" + std::to_string(c.screen.y1));
        const plexa::rect band = ComputeIntroBand(c.screen);
        EXPECT_EQ(band, c.band);
        const TitleSizes sizes = ComputeTitleSizes(c.screen, band);
        EXPECT_EQ(sizes.height, c.sizes.height);
        EXPECT_EQ(sizes.firstWidth, c.sizes.firstWidth);
        EXPECT_EQ(sizes.secondWidth, c.sizes.secondWidth);
        EXPECT_DOUBLE_EQ(sizes.barStep, c.sizes.barStep);
    }
}

// The alphas the name was drawn with, paint by paint: the state holds the alpha of the next paint.
std::vector<int> DrawnAlphas(const std::vector<Frame>& phase)
{
    std::vector<int> drawn{0};
    for (const Frame& frame : phase) drawn.push_back(frame.alpha);
    drawn.pop_back();
    return drawn;
}

TEST_F(IntroTest, EachPhaseFadesTheNameInAnewAndLastsItsPaintsAtItsPeriod)
{
    // Taps and keys during a phase are lost: they neither end nor hurry it.
    Recorded().onFrame = [this](const Frame&, int index) {
        if (index != 5) return;
        Host().TouchDown(120, 160);
        Host().TouchUp(120, 160);
        Host().Press(host::VK_RETURN);
        Host().Press(host::VK_ESCAPE);
    };
    RunIntro();

    const std::vector<std::vector<Frame>> phases = FramesByPhase();
    ASSERT_EQ(phases.size(), 3u);
    const PhaseKind kinds[] = {PhaseKind::Fade, PhaseKind::Bars, PhaseKind::Title};
    const std::size_t paints[] = {19, 40, 49};
    const int periods[] = {kStartUpFramePeriodMs, kIntroFramePeriodMs, kIntroFramePeriodMs};
    // The count before the first drawing paint: the fade's starts at 0, the others' at 1.
    const int firstCounts[] = {0, 1, 1};
    for (std::size_t p = 0; p < phases.size(); ++p) {
        SCOPED_TRACE("phase " + std::to_string(p + 1));
        const std::vector<Frame>& phase = phases[p];
        EXPECT_EQ(phase.front().kind, kinds[p]);
        EXPECT_EQ(phase.size(), paints[p]);
        EXPECT_TRUE(std::all_of(phase.begin(), phase.end(), [&](const Frame& f) { return f.framePeriod == periods[p]; }));

        const std::vector<int> drawn = DrawnAlphas(phase);
        for (std::size_t i = 0; i < drawn.size(); ++i)
            EXPECT_EQ(drawn[i], std::min(static_cast<int>(i) * kNameAlphaStep, kNameTargetAlpha)) << "paint " << i + 1;
        // Nothing of the phase's own before the 15th paint, something from it on.
        for (std::size_t i = 0; i < 14; ++i) {
            EXPECT_EQ(phase[i].count, firstCounts[p]) << "paint " << i + 1;
            EXPECT_EQ(phase[i].extra, 0) << "paint " << i + 1;
        }
        EXPECT_TRUE(phase[14].count != firstCounts[p] || phase[14].extra != 0);
    }
    EXPECT_EQ(phases[0].back().count, kFadeHoldLimit + 1);
    EXPECT_EQ(phases[1].back().count, kBarGrowPaints);
    EXPECT_EQ(phases[1].back().extra, kBarHoldPaints + 1);
    EXPECT_EQ(phases[2].back().count, kTitleSlidePaints);
    EXPECT_EQ(phases[2].back().extra, kTitleHoldPaints + 1);

    // Every level is gone, the whole screen is repainted next, and the intro's period stays.
    EXPECT_EQ(ShownIntroScreen(), nullptr);
    EXPECT_EQ(plexa::dirty_region(), (plexa::rect{0, 0, 1000, 1000}));
    EXPECT_EQ(plexa::frame_period(), kIntroFramePeriodMs);
}

bool IsDarkened(std::uint32_t pixel)
{
    return (pixel & 0xFF) < 0x70;
}
bool IsGrey(std::uint32_t pixel)
{
    return pixel == kPictureGrey;
}

TEST_F(IntroTest, TheBarsGrowFromBothSidesAfterTheFadeThenCoverTheBand)
{
    constexpr int kRow = 160; // inside the band (125..194)
    Recorded().probes = {{5, kRow}, {20, kRow}, {112, kRow}, {113, kRow}, {135, kRow}, {136, kRow},
                         {235, kRow}, {120, 124}, {120, 125}};
    RunIntro();
    const std::vector<Frame> bars = FramesByPhase().at(1);
    const auto at = [&](int paint) { return bars.at(paint - 1).pixels; };

    // The 14th paint is the fade's last: the picture alone.
    for (std::uint32_t pixel : at(14)) EXPECT_TRUE(IsGrey(pixel)) << std::hex << pixel;
    // The 15th (c = 1): one step from each side.
    EXPECT_TRUE(IsDarkened(at(15)[0]));
    EXPECT_TRUE(IsGrey(at(15)[1]));
    EXPECT_TRUE(IsDarkened(at(15)[6]));
    // c = 15: the left bar ends at (int) (15 * 7.5) = 112, the right starts at 240 - 7 * 15 + 1 = 136.
    const std::vector<std::uint32_t> last = at(29);
    EXPECT_TRUE(IsDarkened(last[2]));
    EXPECT_TRUE(IsGrey(last[3]));
    EXPECT_TRUE(IsGrey(last[4]));
    EXPECT_TRUE(IsDarkened(last[5]));
    // From c = 16 on the whole band, and only the band.
    for (int paint = 30; paint <= 40; ++paint) {
        SCOPED_TRACE(paint);
        for (int probe = 0; probe <= 6; ++probe) EXPECT_TRUE(IsDarkened(at(paint)[probe])) << probe;
        EXPECT_TRUE(IsGrey(at(paint)[7]));
        EXPECT_TRUE(IsDarkened(at(paint)[8]));
    }
}

const ColorBytes kRedBytes{255, 0, 0, 255};
const ColorBytes kBlueBytes{0, 0, 255, 255};
bool IsRed(std::uint32_t pixel)
{
    return pixel == 0xFFFF0000;
}
bool IsBlue(std::uint32_t pixel)
{
    return pixel == 0xFF0000FF;
}

TEST_F(IntroTest, TheTitleImagesSlideInFromBothSidesAndStayCentredInTheBandsHalves)
{
    // Solid title images of their final sizes: the first 148 x 21, the second 93 x 21.
    m_folder.WriteResource("korvan.bmp", SolidBmp(148, 21, kRedBytes));
    m_folder.WriteResource("vane.bmp", SolidBmp(93, 21, kBlueBytes));
    // The first's place: x 46..193, y 165..185 (upper half); the second's: x 73..165, y 131..151.
    Recorded().probes = {{46, 175}, {45, 175}, {193, 175}, {194, 175}, {120, 165}, {120, 164}, {120, 185}, {120, 186},
                         {73, 141}, {72, 141}, {165, 141}, {166, 141}, {120, 131}, {120, 130}, {120, 151}, {120, 152},
                         {226, 175}, {225, 175}, {0, 141}};
    RunIntro();
    const std::vector<Frame> title = FramesByPhase().at(2);
    const auto at = [&](int paint) { return title.at(paint - 1).pixels; };

    // c = 1 (the 15th paint): both are 270 pixels away, off the screen.
    for (std::uint32_t pixel : at(15)) EXPECT_FALSE(IsRed(pixel) || IsBlue(pixel)) << std::hex << pixel;
    // c = 4: 180 pixels away; the first's left edge at 46 + 180, the second still off the left edge.
    EXPECT_TRUE(IsRed(at(18)[16]));
    EXPECT_FALSE(IsRed(at(18)[17]));
    EXPECT_FALSE(IsBlue(at(18)[18]));
    // From c = 10 (the 24th paint) to the last, both in their places.
    for (int paint = 24; paint <= 49; ++paint) {
        SCOPED_TRACE(paint);
        const std::vector<std::uint32_t> p = at(paint);
        for (int inside : {0, 2, 4, 6}) EXPECT_TRUE(IsRed(p[inside])) << inside;
        for (int outside : {1, 3, 5, 7}) EXPECT_FALSE(IsRed(p[outside])) << outside;
        for (int inside : {8, 10, 12, 14}) EXPECT_TRUE(IsBlue(p[inside])) << inside;
        for (int outside : {9, 11, 13, 15}) EXPECT_FALSE(IsBlue(p[outside])) << outside;
    }
}

// A title image that is there but does not decode ends the intro after the fade, without a message; a
// missing one throws as OpenResource does, once the fade has run. The second is not opened when the first
// does not decode.
TEST_F(IntroTest, WithoutItsTitleImagesTheIntroIsTheFadeAlone)
{
    struct Case {
        const char* name;
        std::optional<std::string> first;  // none: missing
        std::optional<std::string> second; // none: missing
        bool throws;
    };
    const std::string good = SolidBmp(8, 2, kRedBytes);
    const Case cases[] = {
        {"first broken", "BM not a picture", good, false},
        {"second broken", good, "", false},
        {"first broken, second missing", "BM", std::nullopt, false},
        {"first missing", std::nullopt, good, true},
        {"second missing", good, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorded().frames.clear();
        plexa::set_frame_period(kStartUpFramePeriodCode);
        std::filesystem::remove(m_folder.Resources() / "korvan.bmp");
        std::filesystem::remove(m_folder.Resources() / "vane.bmp");
        if (c.first) m_folder.WriteResource("korvan.bmp", *c.first);
        if (c.second) m_folder.WriteResource("vane.bmp", *c.second);
        if (c.throws) {
            try {
                RunIntro();
                ADD_FAILURE() << "no exception";
            } catch (const std::ios_base::failure& e) {
                EXPECT_THAT(e.what(), testing::StartsWith("Missing resourrce!"));
            }
        } else {
            EXPECT_NO_THROW(RunIntro());
        }
        const std::vector<std::vector<Frame>> phases = FramesByPhase();
        ASSERT_EQ(phases.size(), 1u);
        EXPECT_EQ(phases[0].front().kind, PhaseKind::Fade);
        EXPECT_EQ(phases[0].size(), 19u);
        EXPECT_EQ(plexa::frame_period(), kStartUpFramePeriodMs);
        EXPECT_EQ(ShownIntroScreen(), nullptr);
    }
}

// The shipped pictures: at the end the lettering stands light in the band's halves over the darkened
// start-up picture.
template <class Fixture>
void CheckShippedIntro(Fixture& test, const std::string& size)
{
    test.DrawShippedPicture();
    const ItemConfig& screen = LookupItemConfig(kScreenItem.group, kScreenItem.index);
    const plexa::rect band = ComputeIntroBand(screen);
    Recorded().onFrame = [](const Frame& frame, int index) {
        if (frame.kind == PhaseKind::Fade && index == 19) test_support::WriteScreenShot("intro-1-name");
        if (frame.kind == PhaseKind::Bars && index == 22) test_support::WriteScreenShot("intro-2-bars");
        if (frame.kind == PhaseKind::Title && index == 20) test_support::WriteScreenShot("intro-3-sliding");
        if (frame.kind == PhaseKind::Title && index == 49) test_support::WriteScreenShot("intro-4-title");
    };
    RunIntro();
    const std::shared_ptr<plexa::dib_surface> surface = plexa::screen_surface();
    int light = 0;
    for (int y = band.y0; y < band.y1; ++y)
        for (int x = band.x0; x < band.x1; ++x) light += (surface->pixel(x, y) & 0xFF) > 0xC0;
    EXPECT_GT(light, (band.x1 - band.x0) * (band.y1 - band.y0) / 40) << size << ": the titles' lettering";
}

template <int Width, int Height>
class ShippedIntroAt : public IntroTestAt<Width, Height> {
public:
    using IntroTestAt<Width, Height>::DrawShippedPicture;
};

using ShippedIntroPortrait = ShippedIntroAt<240, 320>;
using ShippedIntroLarge = ShippedIntroAt<480, 640>;
using ShippedIntroLandscape = ShippedIntroAt<640, 480>;

TEST_F(ShippedIntroPortrait, TheTitlesStandInTheBand) { CheckShippedIntro(*this, "240x320"); }
TEST_F(ShippedIntroLarge, TheTitlesStandInTheBand) { CheckShippedIntro(*this, "480x640"); }
TEST_F(ShippedIntroLandscape, TheTitlesStandInTheBand) { CheckShippedIntro(*this, "640x480"); }

} // namespace
} // namespace intro_test
