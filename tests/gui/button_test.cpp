// Buttons: pen and key clicks with the pressed look, focus moves by arrows, the body by height and
// state through the render cache, and the steps that parts on clip panels and the combo caption use.
#include "paint_fixture.h"

#include "graphics/render_cache.h"
#include "gui/buttons/menu_button.h"
#include "gui/buttons/text_button.h"
#include "gui/core/key_codes.h"
#include "gui/layout/item_layout.h"
#include "gui/look/button_painter.h"
#include "gui/look/palette.h"
#include "host/window_messages.h"

namespace gui_test {
namespace {

// Matches the id in the item config below, and every click from the fixture's button reports it as
// widget_id.
constexpr int kButtonId = 12;

class ButtonTest : public PaintTest {
protected:
    // Releasing the render cache first lets cache-entry counts start from this fixture. The button
    // takes caption, id and place from item config 1; the pen cases show it spans x 20 to 120 and
    // y 100 to 140.
    void SetUp() override
    {
        PaintTest::SetUp();
        plexa::release_render_cache();
        m_items.Add(ItemConfig{1, kButtonId, 0, 0, u"OK", 20, 100, 120, 140});
        m_button = std::make_shared<TextButton>();
        ApplyItemConfigToButton(*m_button, 1, kButtonId);
        Record(*m_button);
        // As inside a whole frame, so that the framed button paints.
        SetFrameClipRect({0, 0, 240, 320});
    }
    void TearDown() override
    {
        // The button is dropped before the cache is released at the end.
        m_button.reset();
        plexa::release_render_cache();
        PaintTest::TearDown();
    }

    // Clicks and the pressed look each click saw.
    void Record(WidgetBase& button)
    {
        // The connection is kept in m_connections so it lives for the test. The pressed state is
        // read at the moment the click arrives, which the key test checks is still true.
        m_connections.push_back(button.Events().Connect([this, &button](const WidgetEventArg& arg) {
            if (auto* click = arg.EventAs<plexa::click_event>()) {
                m_clicks.push_back(*click);
                m_pressedAtClick.push_back(button.ModelAs<ButtonModel>().IsPressed());
            }
        }));
    }
    bool Pressed() const { return m_button->ModelAs<ButtonModel>().IsPressed(); }

    enum class Pen { Down, Move, Up };
    // Screen pixels, y upward.
    void Send(Pen pen, int x, int y)
    {
        // Tests give y upward; the host takes it downward, so y 120 becomes kScreenHeight - 120.
        const int native = kScreenHeight - y;
        switch (pen) {
        case Pen::Down: m_host.TouchDown(x, native); break;
        case Pen::Move: m_host.TouchMove(x, native); break;
        case Pen::Up: m_host.TouchUp(x, native); break;
        }
        // Stepping lets the posted input be dispatched before the caller checks the result.
        plexa::step();
    }
    void Key(bool down, unsigned virtualKey)
    {
        down ? m_host.KeyDown(virtualKey) : m_host.KeyUp(virtualKey);
        plexa::step();
    }

    std::shared_ptr<TextButton> m_button;
    std::vector<plexa::click_event> m_clicks;
    std::vector<bool> m_pressedAtClick;
};

// The pressed look follows the pen: on while it is over the button, off when it leaves, back on
// when it returns. A click is sent only when the pen is lifted inside after pressing inside;
// pressing outside and moving over neither presses nor clicks.
TEST_F(ButtonTest, PenClicksOnlyWhenLiftedInsideAndThePressedLookFollowsIt)
{
    struct Step {
        Pen pen;
        int x, y;
        bool pressed;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::size_t clicks;
    };
    const Case cases[] = {
        {"tap", {{Pen::Down, 50, 120, true}, {Pen::Up, 50, 120, false}}, 1},
        {"out and back in",
         {{Pen::Down, 50, 120, true},
          {Pen::Move, 200, 120, false},
          {Pen::Move, 60, 110, true},
          {Pen::Up, 60, 110, false}},
         1},
        {"lifted outside", {{Pen::Down, 50, 120, true}, {Pen::Move, 50, 200, false}, {Pen::Up, 50, 200, false}}, 0},
        {"pressed outside, moved over",
         {{Pen::Down, 200, 200, false}, {Pen::Move, 50, 120, false}, {Pen::Up, 50, 120, false}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_clicks.clear();
        for (const Step& s : c.steps) {
            Send(s.pen, s.x, s.y);
            EXPECT_EQ(Pressed(), s.pressed);
        }
        ASSERT_EQ(m_clicks.size(), c.clicks);
        if (c.clicks) {
            EXPECT_EQ(m_clicks[0].widget_id, kButtonId);
            EXPECT_EQ(m_clicks[0].handled, 0);
        }
        // Whatever the outcome, the button must give up the pen capture once the pen is lifted.
        EXPECT_FALSE(plexa::window::has_capture(m_button->Handle()));
    }
}

// With focus, key-down of Return or Space presses the button and takes capture without clicking.
// The click comes on key-up while still pressed, even when the releasing key differs from the
// pressing one, and afterwards the press and capture are gone.
TEST_F(ButtonTest, ReturnAndSpaceClickOnKeyUpWhileTheButtonIsStillPressed)
{
    plexa::window::set_focus(m_button->Handle());
    struct Case {
        unsigned down, up;
    };
    for (const Case& c : {Case{host::VK_RETURN, host::VK_RETURN}, Case{host::VK_SPACE, host::VK_SPACE},
                          Case{host::VK_RETURN, host::VK_SPACE}}) {
        m_clicks.clear();
        m_pressedAtClick.clear();
        Key(true, c.down);
        EXPECT_TRUE(Pressed());
        EXPECT_TRUE(plexa::window::has_capture(m_button->Handle()));
        EXPECT_TRUE(m_clicks.empty());
        Key(false, c.up);
        ASSERT_EQ(m_clicks.size(), 1u);
        EXPECT_EQ(m_clicks[0].widget_id, kButtonId);
        EXPECT_EQ(m_pressedAtClick, std::vector<bool>{true});
        EXPECT_FALSE(Pressed());
        EXPECT_FALSE(plexa::window::has_capture(m_button->Handle()));
    }
    // Another key neither arms nor clicks.
    m_clicks.clear();
    Key(true, 'A');
    Key(false, 'A');
    EXPECT_TRUE(m_clicks.empty());
    EXPECT_FALSE(Pressed());
}

// While the pen holds the button pressed, Return neither arms it nor clicks; the single click
// comes from the pen's lift.
TEST_F(ButtonTest, AKeyCannotArmTheButtonDuringItsOwnPenPress)
{
    plexa::window::set_focus(m_button->Handle());
    Send(Pen::Down, 50, 120);
    Key(true, host::VK_RETURN);
    Key(false, host::VK_RETURN);
    EXPECT_TRUE(m_clicks.empty());
    Send(Pen::Up, 50, 120);
    EXPECT_EQ(m_clicks.size(), 1u);
}

// The click handler drops m_button from inside the click; the click must still be recorded exactly
// once and the pointer end up empty.
TEST_F(ButtonTest, AClickHandlerMayReleaseTheButton)
{
    m_connections.push_back(m_button->Events().Connect([this](const WidgetEventArg& arg) {
        if (arg.EventAs<plexa::click_event>()) m_button.reset();
    }));
    plexa::window::set_focus(m_button->Handle());
    Key(true, host::VK_RETURN);
    Key(false, host::VK_RETURN);
    EXPECT_EQ(m_button, nullptr);
    EXPECT_EQ(m_clicks.size(), 1u);
}

// A text button and a column menu button leave their group on left/right, to the previous or next
// group. The text button moves within its group on up/down. A row menu button does the reverse:
// left/right stay in the group, up/down change group.
TEST_F(ButtonTest, ArrowsMoveTheFocusByKind)
{
    // Groups 0, 1 (three windows, the button in the middle) and 2.
    Window before(0u), first(0u), last(0u), after(0u);
    // Gives a window its focus group and its tab position inside that group.
    auto place = [](const plexa::window& w, int group, int tab) {
        plexa::window::set_focus_group(w, group);
        plexa::window::set_tab_order(w, tab);
    };
    place(before.Handle(), 0, 0);
    place(first.Handle(), 1, 0);
    place(last.Handle(), 1, 2);
    place(after.Handle(), 2, 0);
    auto column = std::make_shared<MenuButton>();
    auto row = std::make_shared<MenuButton>(MenuButtonForm::Row);
    struct Case {
        const char* kind;
        FocusWidget* button;
        unsigned key;
        const Window* focused;
    };
    const Case cases[] = {
        {"text", m_button.get(), host::VK_LEFT, &before}, {"text", m_button.get(), host::VK_RIGHT, &after},
        {"text", m_button.get(), host::VK_UP, &first},    {"text", m_button.get(), host::VK_DOWN, &last},
        {"column", column.get(), host::VK_LEFT, &before}, {"column", column.get(), host::VK_DOWN, &last},
        {"row", row.get(), host::VK_LEFT, &first},        {"row", row.get(), host::VK_RIGHT, &last},
        {"row", row.get(), host::VK_UP, &before},         {"row", row.get(), host::VK_DOWN, &after},
    };
    // Group 99 parks all three buttons outside groups 0 to 2 so only the one under test takes
    // part.
    for (FocusWidget* b : {static_cast<FocusWidget*>(m_button.get()), static_cast<FocusWidget*>(column.get()),
                           static_cast<FocusWidget*>(row.get())}) {
        plexa::window::set_focus_group(b->Handle(), 99); // out of the way until tested
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " key " << c.key);
        // The tested button sits at tab 1 of group 1, between first (tab 0) and last (tab 2), and
        // is parked again after its case.
        place(c.button->Handle(), 1, 1);
        plexa::window::set_focus(c.button->Handle());
        ASSERT_TRUE(plexa::window::has_focus(c.button->Handle()));
        Key(true, c.key);
        EXPECT_TRUE(plexa::window::has_focus(c.focused->Handle()));
        Key(false, c.key);
        place(c.button->Handle(), 99, 0);
    }
}

TEST_F(ButtonTest, RadiusAndBorderFollowTheHeight)
{
    struct Case {
        int height;
        double radius, border;
    };
    // Height thresholds: up to 12 gives radius 4 and border 1, 13 to 26 gives 7 and 2, and 27 or
    // more gives 10 and 4.
    const Case cases[] = {{12, 4, 1}, {13, 7, 2}, {26, 7, 2}, {27, 10, 4}, {60, 10, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(ButtonShapeForHeight(c.height).radius, c.radius) << c.height;
        EXPECT_EQ(ButtonShapeForHeight(c.height).border, c.border) << c.height;
    }
    // The border is drawn: 4 px wide at 27 px high, so the pixel 1 px inside the body's edge is border, while
    // at 26 px (border 2) it is fill.
    auto low = std::make_shared<MenuButton>();
    // Heights 26 (20 to 46) and 27 (60 to 87) straddle the last threshold; the probe at y +13 is
    // mid-height in both.
    Place(*low, {150, 20, 230, 46});
    auto high = std::make_shared<MenuButton>();
    Place(*high, {150, 60, 230, 87});
    Paint(*low);
    Paint(*high);
    // The expected fill is the palette fill with its alpha composited over the untouched
    // background.
    const std::uint32_t fill = Over(kUntouched, palette::kButtonFill.colour, palette::kButtonFill.alpha);
    EXPECT_TRUE(near_pixel(Pixel(150 + 3 + 1, 20 + 13), fill));
    EXPECT_FALSE(near_pixel(Pixel(150 + 3 + 1, 60 + 13), fill));
}

TEST_F(ButtonTest, BodyShowsPressedNormalAndDisabledFromSharedCacheEntries)
{
    // Entries are shared by size and state: the menu button of the same 100 by 40 size and state
    // reuses the text button's entry, and each new state adds one, three in all.
    const std::size_t before = plexa::render_cache_entries();
    Paint(*m_button);
    EXPECT_EQ(plexa::render_cache_entries(), before + 1);
    // Same size and state: the same entry.
    auto twin = std::make_shared<MenuButton>();
    Place(*twin, {130, 200, 230, 240});
    Paint(*twin);
    EXPECT_EQ(plexa::render_cache_entries(), before + 1);

    struct Case {
        const char* name;
        bool pressed, enabled;
        PaletteColour fill;
    };
    const Case cases[] = {
        {"normal", false, true, palette::kButtonFill},
        {"pressed", true, true, palette::kButtonPressedFill},
        {"disabled", false, false, palette::kButtonDisabledFill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_button->ModelAs<ButtonModel>().SetPressed(c.pressed);
        c.enabled ? plexa::window::enable(m_button->Handle()) : plexa::window::disable(m_button->Handle());
        // The screen is cleared between states so each check sees only that state's paint.
        ClearScreen();
        Paint(*m_button);
        // Left of the centred caption, mid-height.
        EXPECT_TRUE(near_pixel(Pixel(30, 120), Over(kUntouched, c.fill.colour, c.fill.alpha)));
        EXPECT_TRUE(HasInk({50, 105, 90, 135}, Pixel(30, 120))) << "caption";
    }
    EXPECT_EQ(plexa::render_cache_entries(), before + 3);
}

// With the cache off the body still paints but no entry is made; the count stays 0 because SetUp
// released the cache.
TEST_F(ButtonTest, BodyIsDrawnDirectlyWhileTheCacheIsOff)
{
    plexa::set_render_cache_enabled(false);
    Paint(*m_button);
    plexa::set_render_cache_enabled(true);
    EXPECT_TRUE(near_pixel(Pixel(30, 120), Over(kUntouched, palette::kButtonFill.colour, palette::kButtonFill.alpha)));
    EXPECT_EQ(plexa::render_cache_entries(), 0u);
}

// With the frame clip starting at x 60, the text button paints only from x 60 on, while the menu
// button is not cut by the frame clip, even when it is updated alone under that clip.
TEST_F(ButtonTest, TextButtonKeepsInsideTheFrameButMenuButtonDoesNot)
{
    auto menu = std::make_shared<MenuButton>();
    Place(*menu, {20, 200, 120, 240});
    SetFrameClipRect({60, 0, 240, 320});
    plexa::window::invalidate(m_button->Handle());
    Paint(*m_button);
    Paint(*menu);
    EXPECT_FALSE(HasInk({20, 100, 60, 140}));
    EXPECT_TRUE(HasInk({60, 100, 120, 140}));
    // The frame clip set by the last paint does not narrow the menu button.
    SetFrameClipRect({60, 0, 240, 320});
    plexa::window::update(menu->Handle());
    EXPECT_TRUE(HasInk({20, 200, 60, 240}));
}

// A part on a clip panel, as scroll bars build their arrows and thumbs.
struct PanelPart : Widget {
    // A part with a ButtonModel living on a clip panel. Pointer events go to PanelPenClick and
    // then to TrackPanelPress; other events are ignored.
    explicit PanelPart(std::shared_ptr<ClipPanel> panel) : Widget(std::make_shared<ButtonModel>(), std::move(panel)) {}
    void OnEvent(plexa::event& e) override
    {
        if (!e.is<plexa::pointer_event>()) return;
        PanelPenClick(*this, e.get<plexa::pointer_event>());
        TrackPanelPress(*this, e.get<plexa::pointer_event>());
    }
};

// The parent spans y 200 to 240 with panels at x 0 to 40 and 160 to 200. Pressing in the left part
// gives its panel and the parent window the capture. Moving away and back toggles the pressed
// look, and lifting inside clicks with id 1. A press on the right part lifted over the left part
// clicks neither.
TEST_F(ButtonTest, PartsOnAClipPanelClickInsideTheirOwnClipOnly)
{
    auto parent = std::make_shared<Window>(plexa::flag_no_focus);
    plexa::window::move_to(parent->Handle(), {0, 200});
    plexa::window::resize(parent->Handle(), {200, 40}, false);
    PanelPart left(std::make_shared<ClipPanel>(parent, plexa::rect{0, 0, 40, 40}));
    PanelPart right(std::make_shared<ClipPanel>(parent, plexa::rect{160, 0, 200, 40}));
    left.ModelAs<ButtonModel>().SetId(1);
    right.ModelAs<ButtonModel>().SetId(2);
    Record(left);
    Record(right);

    Send(Pen::Down, 20, 220);
    EXPECT_TRUE(left.Panel()->HoldsCapture());
    EXPECT_TRUE(plexa::window::has_capture(parent->Handle()));
    EXPECT_TRUE(left.ModelAs<ButtonModel>().IsPressed());
    EXPECT_FALSE(right.ModelAs<ButtonModel>().IsPressed());
    Send(Pen::Move, 100, 220);
    EXPECT_FALSE(left.ModelAs<ButtonModel>().IsPressed());
    Send(Pen::Move, 30, 210);
    EXPECT_TRUE(left.ModelAs<ButtonModel>().IsPressed());
    Send(Pen::Up, 30, 210);
    EXPECT_FALSE(left.Panel()->HoldsCapture());
    EXPECT_FALSE(plexa::window::has_capture(parent->Handle()));
    ASSERT_EQ(m_clicks.size(), 1u);
    EXPECT_EQ(m_clicks[0].widget_id, 1);

    Send(Pen::Down, 180, 220);
    Send(Pen::Up, 20, 220); // lifted over the other part
    EXPECT_EQ(m_clicks.size(), 1u);
    EXPECT_FALSE(right.ModelAs<ButtonModel>().IsPressed());
}

// The combo box's caption: a Widget with a LabelModel.
struct Caption : Widget {
    // A label-model widget that cannot take focus; key events go to CaptionKeyStep.
    Caption() : Widget(std::make_shared<LabelModel>(), plexa::flag_no_focus) {}
    void OnEvent(plexa::event& e) override
    {
        if (e.is<plexa::key_event>()) CaptionKeyStep(*this, e.get<plexa::key_event>());
    }
};

// Return and Space click on key-up with widget id 0, not the caption's id 7. Up and Down on
// key-down post a user event with value 0. Left and key-ups of arrows do nothing, and ClickId
// still reports the model's 7.
TEST_F(ButtonTest, TheCaptionKeyStepClicksIdZeroAndAsksForTheList)
{
    Caption caption;
    caption.ModelAs<LabelModel>().SetId(7);
    std::vector<plexa::click_event> clicks;
    std::vector<plexa::user_event> users;
    m_connections.push_back(caption.Events().Connect([&](const WidgetEventArg& arg) {
        if (auto* c = arg.EventAs<plexa::click_event>()) clicks.push_back(*c);
        if (auto* u = arg.EventAs<plexa::user_event>()) users.push_back(*u);
    }));
    struct Case {
        int code, down;
        std::size_t clicks, users;
    };
    const Case cases[] = {
        {key_codes::kReturn, 1, 0, 0}, {key_codes::kReturn, 0, 1, 0}, {key_codes::kSpace, 0, 1, 0},
        {key_codes::kUp, 1, 0, 1},     {key_codes::kDown, 1, 0, 1},   {key_codes::kDown, 0, 0, 0},
        {key_codes::kLeft, 1, 0, 0},
    };
    for (const Case& c : cases) {
        clicks.clear();
        users.clear();
        // The event carries the down flag first and the key code last.
        caption.SendOwnEvent(plexa::event(plexa::key_event{c.down, 0, c.code}));
        EXPECT_EQ(clicks.size(), c.clicks) << c.code << " " << c.down;
        EXPECT_EQ(users.size(), c.users) << c.code << " " << c.down;
        for (auto& click : clicks) EXPECT_EQ(click.widget_id, 0);
        for (auto& user : users) EXPECT_EQ(user.value, 0);
    }
    EXPECT_EQ(ClickId(caption), 7);
}

TEST_F(ButtonTest, ButtonsAreAddedWithTheirHandlers)
{
    ConnectionList connections;
    int clicks = 0;
    WidgetHandler handler = [&clicks](const WidgetEventArg& arg) {
        clicks += arg.EventAs<plexa::click_event>() != nullptr;
    };
    std::shared_ptr<TextButton> text;
    std::shared_ptr<MenuButton> menu;
    // Each helper creates its button and connects the handler into the given list, so clearing the
    // list stops later clicks from reaching it.
    AddTextButton(text, connections, handler);
    AddMenuButton(menu, connections, handler, MenuButtonForm::Row);
    ASSERT_TRUE(text && menu);
    text->SendClick(1);
    menu->SendClick(2);
    EXPECT_EQ(clicks, 2);
    connections.clear();
    text->SendClick(1);
    EXPECT_EQ(clicks, 2);
}

} // namespace
} // namespace gui_test
