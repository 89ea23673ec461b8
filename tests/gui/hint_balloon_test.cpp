// The hint balloon's widgets: direction words, the arrow's shapes read back at the pixels that
// decide them, and the balloon placed on a hint's panel rectangle.
#include "paint_fixture.h"

#include "gui/buttons/menu_button.h"
#include "gui/display/hint_balloon.h"
#include "hint_test_layout.h"
#include "host/window_messages.h"

namespace gui_test {
namespace {

TEST(HintArrowWords, OnlyTheFourExactWordsGiveADirection)
{
    struct Case {
        std::u16string_view word;
        int direction;
    };
    const Case cases[] = {
        {u"UP", kArrowUp},       {u"DOWN", kArrowDown},  {u"LEFT", kArrowLeft},  {u"RIGHT", kArrowRight},
        {u"left", kArrowNone},   {u"Up", kArrowNone},    {u"UP ", kArrowNone},   {u" DOWN", kArrowNone},
        {u"RIGHTS", kArrowNone}, {u"", kArrowNone},      {u"NONE", kArrowNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArrowDirectionOf(c.word), c.direction) << std::string(c.word.begin(), c.word.end());
    }
}

class HintBalloonTest : public PaintTest {
protected:
    void AddBalloonLayout() { AddHintBalloonLayout(m_items); }
};

// Points in screen pixels (y upward) that lie clearly inside or outside the arrow's shaft and head.
struct ArrowCase {
    const char* name;
    int direction;
    plexa::rect window;
    std::vector<plexa::point> inked;
    std::vector<plexa::point> clear;
};

TEST_F(HintBalloonTest, ArrowShaftIsTheMiddleThirdAndTheHeadAsLongAsTheArrowIsThick)
{
    // Vertical arrows in a 30 x 100 window: shaft x 50..60, head 30 high; horizontal ones in
    // 100 x 30: shaft y 70..80, head 30 long.
    const plexa::rect tall{40, 60, 70, 160};
    const plexa::rect wide{40, 60, 140, 90};
    const ArrowCase cases[] = {
        {"up", kArrowUp, tall, {{55, 70}, {55, 125}, {43, 132}, {67, 132}, {55, 157}}, {{45, 90}, {65, 90}, {45, 155}}},
        {"down", kArrowDown, tall, {{55, 150}, {55, 95}, {43, 88}, {67, 88}, {55, 63}}, {{45, 130}, {65, 130}, {45, 65}}},
        {"left", kArrowLeft, wide, {{130, 75}, {75, 75}, {68, 63}, {68, 87}, {43, 75}}, {{100, 65}, {100, 85}, {45, 65}}},
        {"right", kArrowRight, wide, {{50, 75}, {105, 75}, {112, 63}, {112, 87}, {137, 75}}, {{80, 65}, {80, 85}, {135, 65}}},
    };
    const std::uint32_t ink = Over(kUntouched, 0xE7F3DF, 255);
    for (const ArrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearScreen();
        HintArrow arrow;
        arrow.ArrowModel().SetDirection(c.direction);
        Place(arrow, c.window);
        Paint(arrow);
        for (const plexa::point& p : c.inked) EXPECT_TRUE(near_pixel(Pixel(p.x, p.y), ink)) << p.x << "," << p.y;
        for (const plexa::point& p : c.clear) EXPECT_EQ(Pixel(p.x, p.y), kUntouched) << p.x << "," << p.y;
        EXPECT_FALSE(HasInk({0, 0, 240, c.window.y0 - 1}));
    }
}

TEST_F(HintBalloonTest, AnArrowWithoutADirectionDrawsNothing)
{
    for (int direction : {kArrowNone, 4, 7}) {
        ClearScreen();
        HintArrow arrow;
        arrow.ArrowModel().SetDirection(direction);
        Place(arrow, {40, 60, 140, 90});
        Paint(arrow);
        EXPECT_FALSE(HasInk({0, 0, 240, 320})) << direction;
    }
}

TEST_F(HintBalloonTest, BalloonFollowsThePanelRectangleAndCentresItsButton)
{
    AddBalloonLayout();
    struct Case {
        plexa::rect panel;
        plexa::rect text;
        plexa::rect button;
    };
    const Case cases[] = {
        // As laid out: nothing moves.
        {{20, 100, 220, 200}, {30, 140, 210, 180}, {90, 110, 150, 130}},
        // 40 wider and 20 higher, lower left: the text grows by as much, the button keeps its size.
        {{10, 50, 250, 170}, {20, 90, 240, 150}, {100, 60, 160, 80}},
        // Narrower, an odd width left over: the half truncates.
        {{5, 10, 166, 90}, {15, 50, 156, 70}, {55, 20, 115, 40}},
    };
    for (const Case& c : cases) {
        HintBalloon balloon(nullptr);
        balloon.PlaceOn(c.panel);
        EXPECT_EQ(balloon.Panel().GetWindow()->Rect(), c.panel);
        EXPECT_EQ(balloon.TextFrame().GetWindow()->Rect(), c.text);
        EXPECT_EQ(balloon.Button().GetWindow()->Rect(), c.button);
    }
}

TEST_F(HintBalloonTest, BalloonFocusesItsButtonAndKeepsTheArrowBehindThePanel)
{
    AddBalloonLayout();
    HintBalloon balloon(nullptr);
    EXPECT_TRUE(plexa::window::has_focus(balloon.Button().Handle()));
    EXPECT_EQ(balloon.Button().ModelAs<ButtonModel>().Text(), u"OK");
    EXPECT_GT(plexa::window::z_order(balloon.Arrow().Handle()), plexa::window::z_order(balloon.Panel().Handle()));
    // A new text is wrapped to the frame's width at once.
    balloon.TextFrame().SetText(u"one two");
    EXPECT_EQ(balloon.TextFrame().TextModel().List().Lines(), std::vector<std::u16string>{u"one two"});
}

TEST_F(HintBalloonTest, ReturnOnTheButtonEndsTheLoopAndArrowKeysDoNothing)
{
    AddBalloonLayout();
    HintBalloon balloon(nullptr);
    // Another focusable window the arrows of an ordinary button would move to.
    MenuButton other;
    for (unsigned key : {host::VK_UP, host::VK_DOWN, host::VK_LEFT, host::VK_RIGHT, unsigned('A')}) {
        KeyDown(key);
        KeyUp(key);
        EXPECT_TRUE(plexa::window::has_focus(balloon.Button().Handle())) << key;
        EXPECT_EQ(plexa::step(), 0) << key;
    }
    KeyDown(host::VK_RETURN);
    KeyUp(host::VK_RETURN);
    EXPECT_EQ(plexa::step(), 1);
}

TEST_F(HintBalloonTest, AMissingInnerItemThrows)
{
    AddBalloonLayout();
    m_items.Remove(kHintBalloonGroup, kHintTextItem);
    EXPECT_THROW(HintBalloon balloon(nullptr), std::invalid_argument);
}

} // namespace
} // namespace gui_test
