// The scroll bar: thumb geometry, arrows, track taps and dragging through the headless host, the
// value events it sends, and what it paints.
#include "graphics/render_cache.h"
#include "gui/look/painters.h"
#include "gui/ranges/scroll_bar.h"
#include "paint_fixture.h"

#include <climits>
#include <vector>

namespace gui_test {
namespace {

// The control stands at (100, 100), 16 wide and 132 high: arrows of 16, a track of 100 (y 16..116).
constexpr plexa::point kPlace{100, 100};
constexpr int kWidth = 16;
constexpr int kHeight = 132;

class ScrollBarTest : public PaintTest {
protected:
    void SetUp() override
    {
        PaintTest::SetUp();
        SetFrameClipRect(kWholeScreen);
        MakeBar();
    }

    void MakeBar()
    {
        m_bar = std::make_shared<ScrollBar>();
        m_connections.push_back(m_bar->Events().Connect([this](const WidgetEventArg& arg) {
            if (auto* v = arg.EventAs<plexa::range_event>()) m_values.push_back(v->position);
        }));
        plexa::window::move_to(m_bar->Handle(), kPlace);
        plexa::window::resize(m_bar->Handle(), {kWidth, kHeight}, true);
    }

    void TearDown() override
    {
        m_connections.clear();
        m_bar.reset();
        PaintTest::TearDown();
    }

    void SetRange(int min, int max, int page, int pos)
    {
        m_bar->GetRange().Set(min, max, page, pos);
        m_bar->NotifyRangeChanged();
        m_values.clear();
    }

    plexa::rect Thumb() const { return m_bar->Behaviour().links.thumb->Panel()->ClipRect(); }
    int Pos() const { return m_bar->GetRange().pos; }

    // Pen input at a point of the control, through the host's queue and one frame step each.
    void Pen(void (host::headless::HeadlessHost::*action)(int, int), int x, int y)
    {
        const int screenHeight = 320;
        (m_host.*action)(kPlace.x + x, screenHeight - (kPlace.y + y));
        plexa::step();
    }
    void Down(int x, int y) { Pen(&host::headless::HeadlessHost::TouchDown, x, y); }
    void Move(int x, int y) { Pen(&host::headless::HeadlessHost::TouchMove, x, y); }
    void Up(int x, int y) { Pen(&host::headless::HeadlessHost::TouchUp, x, y); }
    void Tap(int x, int y)
    {
        Down(x, y);
        Up(x, y);
    }

    std::shared_ptr<ScrollBar> m_bar;
    std::vector<int> m_values;
};

TEST_F(ScrollBarTest, ThumbFollowsTheRangeAndTheBarHidesWhenTheContentFits)
{
    struct Case {
        int max, page, pos;
        plexa::rect thumb;
        bool visible;
    };
    const Case cases[] = {
        {20, 5, 15, {0, 16, 16, 41}, true},  // 25 high, 75 down: touching the track's bottom
        {20, 5, 0, {0, 91, 16, 116}, true},  // position 0 at the top
        {10, 5, 0, {0, 66, 16, 116}, true},  // half the track
        {10, 10, 0, {0, 16, 16, 116}, false}, // fits: whole track, hidden
        {0, 0, 0, {0, 16, 16, 116}, false},
    };
    for (const Case& c : cases) {
        SetRange(0, c.max, c.page, c.pos);
        EXPECT_EQ(Thumb(), c.thumb) << c.max << "/" << c.page << "/" << c.pos;
        EXPECT_EQ(plexa::window::is_visible(m_bar->Handle()), c.visible) << c.max << "/" << c.page;
    }
}

TEST_F(ScrollBarTest, EveryNotificationSendsTheExtraWordAndPositionThroughTheControlsWindow)
{
    std::vector<plexa::range_event> got;
    std::vector<std::string> order;
    m_connections.push_back(m_bar->Events().Connect([&](const WidgetEventArg& arg) {
        order.push_back(arg.IsModelChange() ? "model" : NameOf(*arg.Event()));
        if (auto* v = arg.EventAs<plexa::range_event>()) got.push_back(*v);
    }));
    m_bar->GetRangeModel().SetExtra(77);
    m_bar->GetRange().Set(0, 20, 5, 3);
    m_bar->NotifyRangeChanged();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].extra, 77);
    EXPECT_EQ(got[0].position, 3);
    EXPECT_EQ(order, (std::vector<std::string>{"model", "value"}));
}

TEST_F(ScrollBarTest, ArrowsStepOnPenUpAndOnlyAChangeIsReported)
{
    SetRange(0, 20, 5, 14);
    Down(8, 8); // the bottom arrow
    EXPECT_EQ(Pos(), 14) << "an arrow acts on pen-up";
    Up(8, 8);
    EXPECT_EQ(Pos(), 15);
    Tap(8, 8); // already at the end
    EXPECT_EQ(Pos(), 15);
    EXPECT_EQ(m_values, (std::vector<int>{15}));

    m_values.clear();
    Down(8, kHeight - 8); // the top arrow, lifted outside: no click
    Up(50, kHeight + 30);
    EXPECT_EQ(Pos(), 15);
    Tap(8, kHeight - 8);
    EXPECT_EQ(Pos(), 14);
    EXPECT_EQ(m_values, (std::vector<int>{14}));
}

// Before the mend the step was added before the clamp, which overflowed at the int limits (UBSan).
TEST_F(ScrollBarTest, ArrowsClampWithoutOverflowAtTheIntLimits)
{
    struct Case {
        int min, max, page, pos, step;
        bool bottomArrow;
        int expected;
    };
    const Case cases[] = {
        {INT_MIN, INT_MAX, 1, INT_MIN, 1, false, INT_MIN},
        {INT_MIN, INT_MAX, 1, INT_MIN + 1, INT_MAX, false, INT_MIN},
        {0, INT_MAX, 1, 5, INT_MAX, true, INT_MAX - 1},
        {INT_MIN, 0, 1, -10, INT_MAX, true, -1},
    };
    for (const Case& c : cases) {
        SetRange(c.min, c.max, c.page, c.pos);
        m_bar->GetRange().step = c.step;
        Tap(8, c.bottomArrow ? 8 : kHeight - 8);
        EXPECT_EQ(Pos(), c.expected) << c.pos << (c.bottomArrow ? " + " : " - ") << c.step;
        EXPECT_EQ(m_values.size(), c.expected != c.pos ? 1u : 0u);
    }
}

TEST_F(ScrollBarTest, TrackTapsPageOnPenDownClampedAndSilentWhenNothingChanges)
{
    // What the parts see of the pen-down, after the control has run.
    std::vector<plexa::point> seen;
    struct Case {
        int page, pos, y;
        int expected;
        bool overwritten;
    };
    const Case cases[] = {
        {5, 0, 30, 5, true},     // below the thumb (91..116): +page
        {5, 12, 17, 15, true},   // clamped to max - page
        {5, 15, 112, 10, true},  // above the thumb (16..41): -page
        {5, 3, 112, 0, true},    // clamped to 0
        {0, 0, 30, 0, false},    // page 0: nothing changes, the point stays
    };
    for (const Case& c : cases) {
        SetRange(0, 20, c.page, c.pos);
        seen.clear();
        auto watch = m_bar->Behaviour().links.increment->Events().Connect([&](const WidgetEventArg& arg) {
            if (auto* p = arg.EventAs<plexa::pointer_event>(); p && p->kind == plexa::pointer_press) {
                seen.push_back({p->x, p->y});
            }
        });
        Down(8, c.y);
        EXPECT_EQ(Pos(), c.expected) << "tap at " << c.y << " from " << c.pos;
        EXPECT_EQ(m_values.size(), c.expected != c.pos ? 1u : 0u);
        ASSERT_EQ(seen.size(), 1u);
        const plexa::point hidden{RangeControlCore::kNoPoint, RangeControlCore::kNoPoint};
        EXPECT_EQ(seen[0] == hidden, c.overwritten);
        Up(8, c.y);
        // The tap may land on the thumb's new place: it must not start a drag.
        EXPECT_FALSE(m_bar->Behaviour().links.thumb->Panel()->HoldsCapture());
        EXPECT_EQ(Pos(), c.expected);
    }
}

// Positions INT_MIN .. 0 with a page of INT_MAX: the thumb is half the track, and a page up from
// position -2 lies below INT_MIN, which the tap once computed in int (UBSan).
TEST_F(ScrollBarTest, TrackTapsPageWithoutOverflowAtTheIntLimits)
{
    struct Case {
        int pos, y;
        int expected;
    };
    const Case cases[] = {{-2, 100, INT_MIN}, {INT_MIN, 20, -1}};
    for (const Case& c : cases) {
        SetRange(INT_MIN, INT_MAX, INT_MAX, c.pos);
        Tap(8, c.y);
        EXPECT_EQ(Pos(), c.expected) << "tap at " << c.y << " from " << c.pos;
    }
}

TEST_F(ScrollBarTest, DraggingKeepsTheThumbInTheTrackAndThePenUpAlwaysReports)
{
    SetRange(0, 20, 5, 0); // thumb 91..116, 25 high; travel 75 for 15 positions
    Down(8, 100);          // grab 9 above the thumb's bottom
    EXPECT_TRUE(m_bar->Behaviour().links.thumb->Panel()->HoldsCapture());
    Move(8, 100 - 20); // 20 px down: 4 positions
    EXPECT_EQ(Pos(), 4);
    EXPECT_EQ(Thumb().y0, 91 - 20) << "the thumb follows the pen pixel by pixel";
    Move(8, -500); // far below the track
    EXPECT_EQ(Pos(), 15);
    EXPECT_EQ(Thumb(), (plexa::rect{0, 16, 16, 41}));
    Move(8, 900); // far above
    EXPECT_EQ(Pos(), 0);
    EXPECT_EQ(Thumb(), (plexa::rect{0, 91, 16, 116}));
    EXPECT_EQ(m_values, (std::vector<int>{4, 15, 0}));

    m_values.clear();
    Move(8, 98); // 2 px: no position change, the thumb still moves
    EXPECT_EQ(Pos(), 0);
    EXPECT_EQ(Thumb().y0, 89);
    Up(8, 98);
    EXPECT_EQ(m_values, (std::vector<int>{0})) << "the pen-up after a drag always reports";
    EXPECT_EQ(Thumb(), (plexa::rect{0, 91, 16, 116})) << "and snaps the thumb to the position's place";
    EXPECT_FALSE(m_bar->Behaviour().links.thumb->Panel()->HoldsCapture());
}

TEST_F(ScrollBarTest, AnOwnerMayReleaseTheControlOnHearingAValue)
{
    struct Case {
        const char* what;
        std::vector<plexa::point> pen; // down, moves..., up
    };
    const Case cases[] = {
        {"arrow", {{8, 8}, {8, 8}}},
        {"track", {{8, 30}, {8, 30}}},
        {"drag", {{8, 100}, {8, 60}, {8, 60}}},
    };
    for (const Case& c : cases) {
        MakeBar();
        SetRange(0, 20, 5, 0);
        auto release = m_bar->Events().Connect([this](const WidgetEventArg& arg) {
            if (arg.EventAs<plexa::range_event>()) m_bar.reset();
        });
        Down(c.pen.front().x, c.pen.front().y);
        for (std::size_t i = 1; i + 1 < c.pen.size(); ++i) Move(c.pen[i].x, c.pen[i].y);
        Up(c.pen.back().x, c.pen.back().y);
        EXPECT_EQ(m_bar, nullptr) << c.what;
    }
}

TEST_F(ScrollBarTest, StateZeroRebuildsThePartsAndOtherCodesDoNot)
{
    SetRange(0, 20, 5, 15);
    const WidgetBase* thumb = m_bar->Behaviour().links.thumb.get();
    plexa::event other(plexa::state_event{plexa::state_focus_gained});
    m_bar->GetWindow()->Invoke(&other);
    EXPECT_EQ(m_bar->Behaviour().links.thumb.get(), thumb);
    plexa::event rebuild(plexa::state_event{0});
    m_bar->GetWindow()->Invoke(&rebuild);
    EXPECT_NE(m_bar->Behaviour().links.thumb.get(), thumb);
    EXPECT_EQ(Thumb(), (plexa::rect{0, 16, 16, 41}));
    Tap(8, 8);
    EXPECT_EQ(Pos(), 15) << "the rebuilt arrow still reaches the control";
    Tap(8, kHeight - 8);
    EXPECT_EQ(Pos(), 14);
}

TEST_F(ScrollBarTest, PaintsGrooveThumbAndArrowsInThePalette)
{
    const PaletteColour fill = palette::kListFill;
    const PaletteColour pressed = range_palette::kPressedFill;
    const PaletteColour mark = palette::kTrack;
    plexa::set_render_cache_enabled(true);
    SetRange(0, 20, 5, 0); // thumb 91..116
    // Nothing lies beneath the control to repaint its background: clear it before each paint.
    auto repaint = [&] {
        ClearScreen();
        Paint(*m_bar);
    };
    auto at = [&](int x, int y) { return Pixel(kPlace.x + x, kPlace.y + y); };
    // The palette's dark marks stay dark over anything; its fills lie far above.
    auto isDark = [&](int x, int y) {
        const std::uint32_t p = at(x, y);
        constexpr std::uint32_t kDarkest = 80;
        return (p >> 16 & 0xFF) < kDarkest && (p >> 8 & 0xFF) < kDarkest && (p & 0xFF) < kDarkest;
    };
    repaint();
    // Groove: inset by 6 on every side.
    EXPECT_TRUE(near_pixel(at(8, 50), Over(kUntouched, mark.colour, mark.alpha)));
    EXPECT_EQ(at(3, 50), kUntouched) << "outside the groove's inset";
    // Thumb body beside its grip line, and the grip line across its middle.
    EXPECT_TRUE(near_pixel(at(3, 96), Over(kUntouched, fill.colour, fill.alpha)));
    EXPECT_TRUE(isDark(8, 103));
    // Bottom arrow: the body beside the triangle, the triangle between its base at 12 and its tip at 5.
    EXPECT_TRUE(near_pixel(at(2, 13), Over(kUntouched, fill.colour, fill.alpha)));
    EXPECT_TRUE(isDark(8, 9));
    EXPECT_FALSE(isDark(8, 4)) << "below the tip";
    // Top arrow: its triangle points up from its base at 4 above the arrow's bottom.
    EXPECT_TRUE(isDark(8, kHeight - 16 + 7));
    EXPECT_FALSE(isDark(8, kHeight - 16 + 12)) << "above the tip";
    EXPECT_TRUE(near_pixel(at(2, kHeight - 3), Over(kUntouched, fill.colour, fill.alpha)));

    // Dragging darkens the thumb; pressing an arrow draws its pressed picture.
    Down(8, 95);
    repaint();
    EXPECT_TRUE(near_pixel(at(3, 96), Over(kUntouched, pressed.colour, pressed.alpha)));
    Up(8, 95);
    Down(8, 8);
    repaint();
    EXPECT_TRUE(near_pixel(at(2, 13), Over(kUntouched, pressed.colour, pressed.alpha)));
    Up(8, 8);
}

TEST_F(ScrollBarTest, OnlyTheScrollBarKeepsInsideTheFramesOpening)
{
    SetRange(0, 20, 5, 0);
    const plexa::rect place = plexa::window::rect(m_bar->Handle());
    SetFrameClipRect({0, 0, 50, 320}); // a frame still opening, left of the bar
    ClearScreen();
    Paint(*m_bar);
    EXPECT_FALSE(HasInk(place));

    m_bar.reset();
    ListScrollBar list;
    Place(list, place);
    list.GetRange().Set(0, 20, 5, 0);
    list.NotifyRangeChanged();
    ClearScreen();
    Paint(list);
    EXPECT_TRUE(HasInk(place)) << "the drop-down list's bar ignores the frame";
}

TEST_F(GuiTest, TheDropDownListsBarHasTheSameGeometryAndArrows)
{
    ListScrollBar bar;
    plexa::window::move_to(bar.Handle(), kPlace);
    plexa::window::resize(bar.Handle(), {kWidth, kHeight}, true);
    bar.GetRange().Set(0, 20, 5, 15);
    bar.NotifyRangeChanged();
    EXPECT_EQ(bar.Behaviour().links.thumb->Panel()->ClipRect(), (plexa::rect{0, 16, 16, 41}));
    const int top = 320 - (kPlace.y + kHeight - 8);
    m_host.TouchDown(kPlace.x + 8, top);
    plexa::step();
    m_host.TouchUp(kPlace.x + 8, top);
    plexa::step();
    EXPECT_EQ(bar.GetRange().pos, 14);
}

} // namespace
} // namespace gui_test
