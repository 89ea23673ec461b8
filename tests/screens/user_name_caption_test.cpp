// The player-name caption: the outline inset by a pixel around the name, or the bare outline on the
// window's own rectangle when there is no name.
#include "gui/core/z_order.h"
#include "gui/gui_fixture.h"
#include "gui/look/painters.h"
#include "gui/paint_fixture.h"
#include "screens/user_name_caption.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using gui_test::kUntouched;
using plexa_test::near_pixel;

// Outline colour the caption is expected to draw, compared with near_pixel rather than by exact
// equality.
constexpr std::uint32_t kOutline = 0xFF395218u;
// Caption placement in screen pixels, from (20,100) to (140,130), so SetUp gives the window a size
// of 120 by 30.
constexpr plexa::rect kPlace{20, 100, 140, 130};

class UserNameCaptionTest : public gui_test::GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The frame opening covers the whole 240 by 320 screen, so only the last test's narrower
        // opening clips the caption.
        SetFrameClipRect({0, 0, 240, 320});
        m_caption = std::make_shared<UserNameCaption>();
        plexa::window::move_to(m_caption->Handle(), {kPlace.x0, kPlace.y0});
        plexa::window::resize(m_caption->Handle(), {kPlace.x1 - kPlace.x0, kPlace.y1 - kPlace.y0}, true);
    }
    void TearDown() override
    {
        m_caption.reset();
        // Clears the opening so it does not carry over into later GUI tests.
        SetFrameClipRect({});
        GuiTest::TearDown();
    }

    void PaintName(const std::u16string& name)
    {
        m_caption->ModelAs<LabelModel>().SetText(name);
        auto screen = plexa::screen_surface();
        // Every screen byte is overwritten before the update, so pixels the caption does not draw
        // keep the fill that the tests compare with kUntouched.
        std::memset(screen->pixels(), 0xE1, screen->byte_count());
        plexa::window::update(m_caption->Handle());
    }
    static std::uint32_t Pixel(int x, int y) { return plexa::screen_surface()->pixel(x, y); }
    // True when any pixel of kPlace, shrunk by inset on every side, differs from kUntouched. Inset
    // 3 skips an outline one pixel in, so only the name counts. Inset 1 skips an outline on the
    // bare edge.
    bool HasInkInside(int inset)
    {
        for (int y = kPlace.y0 + inset; y < kPlace.y1 - inset; ++y) {
            for (int x = kPlace.x0 + inset; x < kPlace.x1 - inset; ++x) {
                if (Pixel(x, y) != kUntouched) return true;
            }
        }
        return false;
    }

    std::shared_ptr<UserNameCaption> m_caption;
};

TEST_F(UserNameCaptionTest, IsAnUnfocusablePanel)
{
    EXPECT_EQ(plexa::window::z_order(m_caption->Handle()), z_order::kPanel);
    EXPECT_FALSE(m_caption->Handle().get()->m_focusable);
}

TEST_F(UserNameCaptionTest, ANameIsDrawnInsideAnOutlineInsetByOnePixel)
{
    PaintName(u"Player 1");
    // With a name, the pixel one in from the corner is outline while the corner itself stays
    // untouched.
    EXPECT_TRUE(near_pixel(Pixel(kPlace.x0 + 1, kPlace.y0 + 1), kOutline));
    EXPECT_TRUE(near_pixel(Pixel(kPlace.x1 - 1, kPlace.y0 + 15), kOutline));
    EXPECT_EQ(Pixel(kPlace.x0, kPlace.y0), kUntouched);
    EXPECT_TRUE(HasInkInside(3)) << "the name";
}

TEST_F(UserNameCaptionTest, AnEmptyNameDrawsTheBareOutlineOnTheRectangle)
{
    PaintName(u"");
    // Without a name the outline sits on the rectangle's own edge, and the pixel one in stays
    // untouched.
    EXPECT_TRUE(near_pixel(Pixel(kPlace.x0, kPlace.y0), kOutline));
    EXPECT_TRUE(near_pixel(Pixel(kPlace.x0, kPlace.y0 + 15), kOutline));
    EXPECT_EQ(Pixel(kPlace.x0 + 1, kPlace.y0 + 1), kUntouched);
    EXPECT_FALSE(HasInkInside(1));
}

TEST_F(UserNameCaptionTest, StaysInsideTheFramesOpening)
{
    // The opening now ends at x = 30, ten pixels into the caption. The left outline still shows,
    // and the right edge at x = 139 is clipped away.
    SetFrameClipRect({0, 0, kPlace.x0 + 10, 320});
    PaintName(u"Player 1");
    EXPECT_TRUE(near_pixel(Pixel(kPlace.x0 + 1, kPlace.y0 + 1), kOutline));
    EXPECT_EQ(Pixel(kPlace.x1 - 1, kPlace.y0 + 15), kUntouched);
}

} // namespace
