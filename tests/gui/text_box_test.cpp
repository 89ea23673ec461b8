// Text boxes on the headless host: what a paint shows, and scrolling a text box with its scroll bar.
#include "gui/text_box.h"
#include "gui_fixture.h"

#include <cstdint>

namespace gui_test {
namespace {

class TextBoxTest : public GuiTest {
protected:
    void PaintFrame()
    {
        m_host.Time().Advance(plexa::frame_period() + 1);
        plexa::step();
    }

    static int RowHeight()
    {
        plexa::device d = plexa::create_screen_device();
        return TextRowHeight(d, u"height");
    }

    // Pixels with a dark red channel (text) in the rectangle, screen coordinates, y upward.
    static int DarkPixels(const plexa::rect& r)
    {
        auto screen = plexa::screen_surface();
        int n = 0;
        for (int y = r.y0; y < r.y1; ++y) {
            for (int x = r.x0; x < r.x1; ++x) n += ((screen->pixel(x, y) >> 16) & 0xFF) < 100;
        }
        return n;
    }

    // Places the box at (20, 40) with the size, wraps the lines "l0".."l4" and paints.
    void ShowFiveLines(TextBox& box, int width, int height, unsigned top)
    {
        plexa::window::move_to(box.Handle(), {20, 40});
        plexa::window::resize(box.Handle(), {width, height}, true);
        TextList& list = box.TextModel().List();
        box.TextModel().SetText(u"l0\r\nl1\r\nl2\r\nl3\r\nl4");
        list.SetWrapWidth(width - 2);
        plexa::device d = plexa::create_screen_device();
        list.Wrap([&d](const std::u16string& s) { return plexa::measure_text(d, s); });
        list.SetTop(top);
        box.Invalidate();
        PaintFrame();
    }
};

TEST_F(TextBoxTest, PaintsTheFrameAndTheRowsThatFitFromTheTopLine)
{
    TextBox box;
    const int h = RowHeight();
    ShowFiveLines(box, 100, 3 * h + h / 2, 1);
    auto screen = plexa::screen_surface();
    // The fill 0xC2CBB9 at alpha 216 (premultiplied) over the screen's 0xE1; a darker outline.
    const auto red = [&](int x, int y) { return static_cast<int>((screen->pixel(x, y) >> 16) & 0xFF); };
    EXPECT_NEAR(red(110, 41), 185 + 0xE1 * (255 - 216) / 255, 1);
    EXPECT_LT(red(20, 45), red(110, 41) - 50);
    const int top = 40 + 3 * h + h / 2;
    for (int row = 0; row < 3; ++row) {
        EXPECT_GT(DarkPixels({22, top - (row + 1) * h, 60, top - row * h}), 0) << "row " << row;
    }
    // The half row at the bottom stays empty: lines 1 to 3 are shown, not line 4.
    EXPECT_EQ(DarkPixels({22, 41, 60, top - 3 * h}), 0);
}

TEST_F(TextBoxTest, BoxLowerThanOneRowShowsNoText)
{
    TextBox box;
    ShowFiveLines(box, 100, RowHeight() - 1, 0);
    EXPECT_EQ(DarkPixels({22, 41, 110, 40 + RowHeight() - 2}), 0);
}

} // namespace
} // namespace gui_test
