// The options screen's widget kinds: the check box (pen, keys, the toggle after its listeners, its
// picture), the volume slider (horizontal geometry over 0..60, arrows, track taps, keys, dragging,
// painting) with pictures of its own apart from the scroll bars', and the slider's caption.
#include "paint_fixture.h"

#include "graphics/render_cache.h"
#include "gui/buttons/check_box.h"
#include "gui/layout/item_layout.h"
#include "gui/look/palette.h"
#include "gui/ranges/slider.h"
#include "host/window_messages.h"

#include <climits>
#include <vector>

namespace gui_test {
namespace {


// Dark marks stay dark over anything; the palette's fills lie far above.
bool IsDark(std::uint32_t p)
{
    // The check ignores the top byte and needs all three colour channels below 80. For example,
    // 0xFF303030 counts as dark, but 0xFF503030 does not, because its red channel is 0x50, which
    // is exactly 80.
    constexpr std::uint32_t kDarkest = 80;
    return (p >> 16 & 0xFF) < kDarkest && (p >> 8 & 0xFF) < kDarkest && (p & 0xFF) < kDarkest;
}

// Every test here paints against the whole screen, in place of the empty clip rectangle that
// PaintTest::SetUp leaves.
class OptionsWidgetTest : public PaintTest {
protected:
    void SetUp() override
    {
        PaintTest::SetUp();
        // Each test starts with an empty render cache, so it never shows a picture that an earlier
        // test cached.
        plexa::release_render_cache();
        SetFrameClipRect(kWholeScreen);
    }
    void TearDown() override
    {
        m_connections.clear();
        plexa::release_render_cache();
        PaintTest::TearDown();
    }

    // Pen input at screen pixels (y upward), one step each.
    void Down(int x, int y) { Step([&] { m_host.TouchDown(x, kScreenHeight - y); }); }
    // The host counts y from the top, so each helper posts kScreenHeight - y. A pen at y 212 is
    // posted at kScreenHeight - 212.
    void Move(int x, int y) { Step([&] { m_host.TouchMove(x, kScreenHeight - y); }); }
    void Up(int x, int y) { Step([&] { m_host.TouchUp(x, kScreenHeight - y); }); }
    // A true down posts KeyDown and a false one posts KeyUp. Tests that check what key-down alone
    // does call this directly, not KeyPress.
    void Key(bool down, unsigned virtualKey)
    {
        Step([&] { down ? m_host.KeyDown(virtualKey) : m_host.KeyUp(virtualKey); });
    }
    // This takes two steps, with the release stepped separately, so the widget sees the press and
    // the release as two events.
    void KeyPress(unsigned virtualKey)
    {
        Key(true, virtualKey);
        Key(false, virtualKey);
    }

    // Focus groups 0, 1 (the widget between two windows) and 2, for the arrow keys.
    struct FocusRow {
        // These are the four windows Arrange places around the widget. before sits alone in group
        // 0, after sits alone in group 2, and first and last share group 1 with the widget.
        Window before{0u}, first{0u}, last{0u}, after{0u};
    };
    // Tab orders 0, 1 and 2 put first just before the widget and last just after it in group 1.
    // The tests expect Left and Right to move within that group, and Up and Down to leave it for
    // before or after.
    static void Arrange(FocusRow& row, const plexa::window& widget)
    {
        auto place = [](const plexa::window& w, int group, int tab) {
            plexa::window::set_focus_group(w, group);
            plexa::window::set_tab_order(w, tab);
        };
        place(row.before.Handle(), 0, 0);
        place(row.first.Handle(), 1, 0);
        place(widget, 1, 1);
        place(row.last.Handle(), 1, 2);
        place(row.after.Handle(), 2, 0);
    }

private:
    // The event is posted before plexa::step runs, so that single step handles it and its effects
    // are visible when the helper returns.
    template <class Post>
    static void Step(Post post)
    {
        post();
        plexa::step();
    }
};

// --- check box ---

constexpr int kBoxId = 2;
// The place is 150 wide and 24 high. TheMarkStaysInsideItsBox treats the box as a square of that
// height at the left end.
constexpr plexa::rect kBoxPlace{20, 200, 170, 224};

// The fixture records every click event, together with the checked state the model holds while its
// listeners run.
class CheckBoxTest : public OptionsWidgetTest {
protected:
    void SetUp() override
    {
        OptionsWidgetTest::SetUp();
        // The item must be registered before ApplyItemConfigToTextWidget reads item 4, id kBoxId,
        // for the caption and the place.
        m_items.Add(ItemConfig{4, kBoxId, 0, 0, u"Sound", kBoxPlace.x0, kBoxPlace.y0, kBoxPlace.x1, kBoxPlace.y1});
        m_box = std::make_shared<CheckBox>();
        ApplyItemConfigToTextWidget(*m_box, 4, kBoxId);
        m_connections.push_back(m_box->Events().Connect([this](const WidgetEventArg& arg) {
            if (auto* click = arg.EventAs<plexa::click_event>()) {
                m_clicks.push_back(*click);
                // This reads the model during the click notification, which is how the test sees
                // the state before the toggle.
                m_checkedAtClick.push_back(Checked());
            }
        }));
    }
    void TearDown() override
    {
        // The box is released before the base teardown releases the render cache and the fonts.
        m_box.reset();
        OptionsWidgetTest::TearDown();
    }

    bool Checked() const { return m_box->GetCheckBoxModel().IsChecked(); }

    std::shared_ptr<CheckBox> m_box;
    std::vector<plexa::click_event> m_clicks;
    std::vector<bool> m_checkedAtClick;
};

TEST_F(CheckBoxTest, APenLiftedInsideClicksWithTheOldStateAndThenToggles)
{
    EXPECT_EQ(m_box->GetCheckBoxModel().Text(), u"Sound");
    ASSERT_TRUE(Checked()) << "a new box is checked";
    // The point (100, 212) lies inside kBoxPlace, because 20 ≤ 100 < 170 and 200 ≤ 212 < 224.
    Down(100, 212);
    EXPECT_TRUE(m_clicks.empty()) << "the click comes on pen-up";
    Up(100, 212);
    ASSERT_EQ(m_clicks.size(), 1u);
    EXPECT_EQ(m_clicks[0].widget_id, kBoxId);
    EXPECT_EQ(m_clicks[0].handled, 0);
    EXPECT_TRUE(m_checkedAtClick[0]) << "listeners see the state before the change";
    EXPECT_FALSE(Checked());

    Down(100, 212);
    // At x 200 the pen is past the box's right edge at 170.
    Up(200, 212); // lifted outside
    EXPECT_EQ(m_clicks.size(), 1u);
    EXPECT_FALSE(Checked()) << "a tap ending outside changes nothing";
    // The pen capture taken on pen-down is released even though no click followed.
    EXPECT_FALSE(plexa::window::has_capture(m_box->Handle()));

    // At x 5 the pen is left of the box's edge at 20, so the later lift inside does not count.
    Down(5, 212); // outside
    Up(100, 212);
    EXPECT_EQ(m_clicks.size(), 1u) << "a pen that went down outside does not click";
}

TEST_F(CheckBoxTest, ReturnAndSpaceToggleOnKeyDownAndTheArrowsMoveTheFocusAsInARow)
{
    plexa::window::set_focus(m_box->Handle());
    // Each key toggles once on its press, so the two keys together leave the box checked again.
    for (unsigned key : {host::VK_RETURN, host::VK_SPACE}) {
        const bool before = Checked();
        Key(true, key);
        EXPECT_NE(Checked(), before) << key;
        Key(false, key);
        EXPECT_NE(Checked(), before) << "releasing the key does nothing";
    }
    // There is one click per key press, and none per release.
    EXPECT_EQ(m_clicks.size(), 2u);

    FocusRow row;
    Arrange(row, m_box->Handle());
    // Left and Right step through the tab order of group 1, while Up and Down leave for groups 0
    // and 2.
    const std::pair<unsigned, const Window*> cases[] = {
        {host::VK_LEFT, &row.first}, {host::VK_RIGHT, &row.last}, {host::VK_UP, &row.before}, {host::VK_DOWN, &row.after}};
    for (const auto& [key, focused] : cases) {
        // The focus is set back on the box each time, since the previous key moved it away.
        plexa::window::set_focus(m_box->Handle());
        KeyPress(key);
        EXPECT_TRUE(plexa::window::has_focus(focused->Handle())) << key;
    }
    // The arrow keys move the focus without clicking.
    EXPECT_EQ(m_clicks.size(), 2u);
}

TEST_F(CheckBoxTest, AHandledClickDoesNotToggle)
{
    // A click event whose handled field is 1 leaves the box checked. SendClick still toggles it,
    // just as the pen's click with handled 0 did.
    m_box->SendOwnEvent(plexa::event(plexa::click_event{kBoxId, 1}));
    EXPECT_TRUE(Checked());
    m_box->SendClick(kBoxId);
    EXPECT_FALSE(Checked());
}

TEST_F(CheckBoxTest, PaintsTheBoxWithItsMarkOnlyWhenChecked)
{
    // The helper takes offsets from the box's corner at (x0, y0).
    auto at = [](int x, int y) { return Pixel(kBoxPlace.x0 + x, kBoxPlace.y0 + y); };
    // The entry count is taken before painting, so the check at the end counts only the pictures
    // these two paints add.
    const std::size_t before = plexa::render_cache_entries();
    ClearScreen();
    Paint(*m_box);
    EXPECT_TRUE(IsDark(at(12, 10))) << "the mark, between its arms";
    // This is the list fill blended over a fresh screen. Outline, mark and ink all differ from it.
    const std::uint32_t backgroundFill = Over(kUntouched, palette::kListFill.colour, palette::kListFill.alpha);
    EXPECT_FALSE(near_pixel(at(2, 12), backgroundFill)) << "the box's outline";
    EXPECT_TRUE(near_pixel(at(120, 12), backgroundFill)) << "the background, clear of the caption";
    EXPECT_EQ(at(120, 2), kUntouched) << "the background is inset 4";

    // This unchecks the box, so the second paint shows the other state.
    m_box->SendClick(kBoxId);
    ClearScreen();
    Paint(*m_box);
    EXPECT_FALSE(IsDark(at(12, 10))) << "no mark";
    EXPECT_FALSE(near_pixel(at(2, 12), backgroundFill));
    EXPECT_EQ(plexa::render_cache_entries(), before + 2) << "one picture per state";
}

// The mark stays inside the box's outline: a checked and an unchecked box differ only there.
TEST_F(CheckBoxTest, TheMarkStaysInsideItsBox)
{
    // The side is 224 - 200 = 24. The box is that square at the left end of the place.
    const int side = kBoxPlace.y1 - kBoxPlace.y0;
    // The pixels are read row by row, so pixel (x, y) sits at index y * side + x.
    auto picture = [&] {
        ClearScreen();
        Paint(*m_box);
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) pixels.push_back(Pixel(kBoxPlace.x0 + x, kBoxPlace.y0 + y));
        return pixels;
    };
    const std::vector<std::uint32_t> checked = picture();
    m_box->SendClick(kBoxId);
    const std::vector<std::uint32_t> unchecked = picture();
    // The box is inset 2, its outline 3 wide on its edge.
    constexpr int kInside = 4;
    int marked = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Pixels that look alike in both states belong to the outline or the background, not
            // the mark.
            if (checked[y * side + x] == unchecked[y * side + x]) continue;
            ++marked;
            EXPECT_TRUE(kInside <= x && x < side - kInside && kInside <= y && y < side - kInside)
                << "mark at " << x << "," << y;
        }
    }
    // More than 24 differing pixels means a real mark was drawn, not a stray pixel or two.
    EXPECT_GT(marked, side);
}

// --- slider ---

// The slider stands at (20, 100), 200 x 20: arrows of 20 at both ends, a track of 160 (x 20..180)
// and a thumb a sixteenth of it, 10 wide.
constexpr plexa::point kSliderPlace{20, 100};
constexpr int kSliderWidth = 200;
constexpr int kSliderHeight = 20;

// SetUp places the slider and then sets position 0. Setting the position clears m_values, so each
// test sees only the value events its own input causes.
class SliderTest : public OptionsWidgetTest {
protected:
    void SetUp() override
    {
        OptionsWidgetTest::SetUp();
        m_slider = std::make_shared<SliderWidget>();
        m_connections.push_back(m_slider->Events().Connect([this](const WidgetEventArg& arg) {
            // Each range event records the position it carries, in the order the events arrive.
            if (auto* v = arg.EventAs<plexa::range_event>()) m_values.push_back(v->position);
        }));
        plexa::window::move_to(m_slider->Handle(), kSliderPlace);
        plexa::window::resize(m_slider->Handle(), {kSliderWidth, kSliderHeight}, true);
        SetPosition(0);
    }
    void TearDown() override
    {
        m_slider.reset();
        OptionsWidgetTest::TearDown();
    }

    // The options screen's range: 0..64, page 4, so positions run 0..60.
    void SetPosition(int pos)
    {
        // Upper is max - page, so 64 - 4 gives 60.
        m_slider->GetRange().Set(0, 64, 4, pos);
        // The range is set directly, so the widget is told afterwards and lays its thumb out for
        // the new position.
        m_slider->NotifyRangeChanged();
        m_values.clear();
    }
    int Pos() const { return m_slider->GetRange().pos; }
    // A part's clip rectangle is given in the slider's own coordinates. For example, the left
    // arrow is {0, 0, 20, 20}.
    plexa::rect Part(const std::shared_ptr<WidgetBase>& part) const { return part->Panel()->ClipRect(); }
    plexa::rect Thumb() const { return Part(m_slider->Behaviour().links.thumb); }
    // Pen input at a point of the slider.
    void SliderDown(int x, int y = 10) { Down(kSliderPlace.x + x, kSliderPlace.y + y); }
    // The default y of 10 is the middle of the slider's 20-pixel height.
    void SliderMove(int x, int y = 10) { Move(kSliderPlace.x + x, kSliderPlace.y + y); }
    void SliderUp(int x, int y = 10) { Up(kSliderPlace.x + x, kSliderPlace.y + y); }
    void SliderTap(int x)
    {
        SliderDown(x);
        SliderUp(x);
    }

    std::shared_ptr<SliderWidget> m_slider;
    std::vector<int> m_values;
};

TEST_F(SliderTest, ArrowsAtBothEndsAndAThumbASixteenthOfTheTrackFromZeroToSixty)
{
    const RangeWidgetLinks& links = m_slider->Behaviour().links;
    EXPECT_EQ(Part(links.decrement), (plexa::rect{0, 0, 20, 20}));
    EXPECT_EQ(Part(links.increment), (plexa::rect{180, 0, 200, 20}));
    EXPECT_EQ(links.track, (plexa::rect{20, 0, 180, 20}));
    struct Case {
        int pos;
        int x0;
    };
    // The thumb's x0 is 20 + pos * 150 / 60, where 150 is the 160-pixel track less the 10-pixel
    // thumb. So pos 1 gives 22.5, truncated to 22; pos 30 gives 95; and pos 60 gives 170.
    for (const Case c : {Case{0, 20}, Case{1, 22}, Case{30, 95}, Case{60, 170}}) {
        SetPosition(c.pos);
        EXPECT_EQ(Thumb(), (plexa::rect{c.x0, 0, c.x0 + 10, 20})) << c.pos;
    }
    // Upper is 64 - 4 = 60.
    EXPECT_EQ(m_slider->GetRange().Upper(), 60);
    EXPECT_TRUE(plexa::window::is_visible(m_slider->Handle()));
    EXPECT_FALSE(plexa::window::has_focus(m_slider->Handle()));
    plexa::window::set_focus(m_slider->Handle());
    EXPECT_TRUE(plexa::window::has_focus(m_slider->Handle())) << "the slider takes the focus";
}

TEST_F(SliderTest, ArrowsStepByOneAndTrackTapsByFourStayingWithinZeroAndSixty)
{
    struct Case {
        int from;
        int tapX;
        int to;
    };
    // At x 190 the tap is in the increment arrow (180..200), and at x 10 it is in the decrement
    // arrow. At pos 30 the thumb spans 95..105, so x 50 is left of it and x 150 right of it. At
    // pos 2 the thumb starts at 25, so x 21 is left of it; 2 - 4 would be -2, which clamps to 0.
    // At pos 58 the thumb spans 165..175, so x 178 is right of it; 58 + 4 would be 62, which
    // clamps to 60.
    const Case cases[] = {
        {30, 190, 31}, {30, 10, 29}, {60, 190, 60}, {0, 10, 0}, // the arrows, on pen-up
        {30, 50, 26},  {30, 150, 34}, {2, 21, 0},   {58, 178, 60}, // the track, left or right of the thumb
    };
    for (const Case& c : cases) {
        SetPosition(c.from);
        SliderTap(c.tapX);
        EXPECT_EQ(Pos(), c.to) << c.from << " tapped at " << c.tapX;
        if (c.to == c.from) {
            // A tap that cannot move the position sends no range event.
            EXPECT_TRUE(m_values.empty()) << "no change, no value event";
        } else {
            EXPECT_EQ(m_values, std::vector<int>{c.to});
        }
    }
}

// Positions INT_MIN .. 0 with a page of INT_MAX: the thumb is half the track, and a page to the left
// of position -2 lies below INT_MIN, which the tap once computed in int (UBSan).
TEST_F(SliderTest, TrackTapsPageWithoutOverflowAtTheIntLimits)
{
    struct Case {
        int from;
        int tapX;
        int to;
    };
    // With page INT_MAX, Upper is 0. From -2, -2 - INT_MAX would be one below INT_MIN, so it
    // clamps to INT_MIN. From INT_MIN, INT_MIN + INT_MAX is exactly -1.
    const Case cases[] = {{-2, 30, INT_MIN}, {INT_MIN, 150, -1}};
    for (const Case& c : cases) {
        // SetPosition would impose the 0..64 range, so this test calls Set and NotifyRangeChanged
        // itself.
        m_slider->GetRange().Set(INT_MIN, INT_MAX, INT_MAX, c.from);
        m_slider->NotifyRangeChanged();
        SliderTap(c.tapX);
        EXPECT_EQ(Pos(), c.to) << c.from << " tapped at " << c.tapX;
    }
}

TEST_F(SliderTest, LeftAndRightStepOnKeyDownAndUpAndDownLeaveTheGroup)
{
    SetPosition(59);
    plexa::window::set_focus(m_slider->Handle());
    Key(true, host::VK_RIGHT);
    EXPECT_EQ(Pos(), 60);
    Key(false, host::VK_RIGHT);
    EXPECT_EQ(Pos(), 60) << "releasing the key does nothing";
    KeyPress(host::VK_RIGHT);
    // No value event comes here, which is why m_values holds only 60 and 59.
    EXPECT_EQ(Pos(), 60) << "at the end the position stays";
    KeyPress(host::VK_LEFT);
    EXPECT_EQ(Pos(), 59);
    EXPECT_EQ(m_values, (std::vector<int>{60, 59}));
    EXPECT_TRUE(plexa::window::has_focus(m_slider->Handle())) << "Left and Right keep the focus";

    FocusRow row;
    Arrange(row, m_slider->Handle());
    // Up and Down leave group 1 for before and after, because Left and Right belong to the slider.
    for (const auto& [key, focused] : {std::pair{host::VK_UP, &row.before}, std::pair{host::VK_DOWN, &row.after}}) {
        plexa::window::set_focus(m_slider->Handle());
        KeyPress(key);
        EXPECT_TRUE(plexa::window::has_focus(focused->Handle())) << key;
    }
}

TEST_F(SliderTest, DraggingFollowsThePenWithinTheTrackAndSnapsOnRelease)
{
    // At pos 0 the thumb spans 20..30, so the pen grabs it 5 pixels from its left edge.
    SliderDown(25); // on the thumb, 5 right of its left edge
    SliderMove(100);
    EXPECT_EQ(Pos(), 30) << "(100 - 20 - 5) x 60 / 150";
    EXPECT_EQ(Thumb().x0, 95);
    // At x 400 the pen is far past the track. The position clamps to 60 and the thumb to the
    // track's last 10 pixels.
    SliderMove(400);
    EXPECT_EQ(Pos(), 60);
    EXPECT_EQ(Thumb(), (plexa::rect{170, 0, 180, 20})) << "the thumb stays in the track";
    SliderMove(-100);
    EXPECT_EQ(Pos(), 0);
    EXPECT_EQ(Thumb().x0, 20);
    // (101 - 20 - 5) x 60 / 150 = 30.4, which truncates to 30. The place for pos 30 is x0 95.
    SliderMove(101);
    SliderUp(101);
    EXPECT_EQ(Pos(), 30);
    EXPECT_EQ(Thumb().x0, 95) << "snapped to the position's place";
    EXPECT_EQ(m_values.back(), 30);
}

TEST_F(SliderTest, PaintsAGrooveInsetByEightAndAThumbDarkerWhileHeld)
{
    const PaletteColour fill = palette::kListFill;
    const PaletteColour held = range_palette::kThumbPressedFill;
    const PaletteColour groove = palette::kTrack;
    auto at = [](int x, int y) { return Pixel(kSliderPlace.x + x, kSliderPlace.y + y); };
    auto repaint = [this] {
        ClearScreen();
        Paint(*m_slider);
    };
    repaint();
    // At (100, 10) the point lies in the groove, away from the thumb, which sits at 20..30 at pos
    // 0.
    EXPECT_TRUE(near_pixel(at(100, 10), Over(kUntouched, groove.colour, groove.alpha)));
    EXPECT_EQ(at(100, 6), kUntouched) << "outside the groove's inset";
    // At pos 0 the point (25, 5) lies inside the thumb's span of 20..30, below the groove.
    EXPECT_TRUE(near_pixel(at(25, 5), Over(kUntouched, fill.colour, fill.alpha))) << "the thumb's body";
    EXPECT_TRUE(IsDark(at(10, 10))) << "the left arrow's triangle";
    EXPECT_TRUE(IsDark(at(190, 10))) << "the right arrow's triangle";

    // While the pen holds the thumb, the body takes the pressed fill. After the lift it goes back
    // to the list fill.
    SliderDown(25);
    repaint();
    EXPECT_TRUE(near_pixel(at(25, 5), Over(kUntouched, held.colour, held.alpha)));
    SliderUp(25);
    repaint();
    EXPECT_TRUE(near_pixel(at(25, 5), Over(kUntouched, fill.colour, fill.alpha)));
}

// The render cache keys a picture by its size and id: with the scroll bars' ids the slider's arrows
// showed the scroll bars' up and down arrows wherever both had parts of one size.
TEST_F(SliderTest, ArrowsKeepTheirOwnPicturesBesideAScrollBarsOfTheSameSize)
{
    // These are the slider's two arrows in screen coordinates. The slider stands at x 20, so the
    // arrows at 0..20 and 180..200 land at 20..40 and 200..220.
    const plexa::rect arrows[] = {{20, 100, 40, 120}, {200, 100, 220, 120}};
    auto snapshot = [&] {
        std::vector<std::uint32_t> pixels;
        for (const plexa::rect& r : arrows) {
            for (int y = r.y0; y < r.y1; ++y) {
                for (int x = r.x0; x < r.x1; ++x) pixels.push_back(Pixel(x, y));
            }
        }
        return pixels;
    };
    ClearScreen();
    Paint(*m_slider);
    // The cache was emptied in SetUp, so these pixels come from pictures the slider drew for
    // itself.
    const std::vector<std::uint32_t> alone = snapshot();

    // Emptying the cache lets the scroll bar fill it first with its own 20 x 20 arrow pictures.
    plexa::release_render_cache();
    ScrollBar bar; // 20 wide: arrows of 20 x 20, as the slider's
    // The bar is placed 20 wide and 120 high, so its arrows are 20 x 20, the same size as the
    // slider's.
    Place(bar, {0, 140, kSliderHeight, 260});
    bar.GetRange().Set(0, 20, 5, 0);
    bar.NotifyRangeChanged();
    Paint(bar);
    ClearScreen();
    // The slider is marked dirty so update paints it again, now with the scroll bar's pictures
    // already cached.
    plexa::window::invalidate(m_slider->Handle());
    Paint(*m_slider);
    EXPECT_EQ(snapshot(), alone);
}

TEST_F(OptionsWidgetTest, TheSliderCaptionShowsItsItemCaptionOnAPanelAndTakesNoFocus)
{
    // The item is registered before ApplyItemConfigToButtonWidget reads item 4, id 5.
    m_items.Add(ItemConfig{4, 5, 0, 0, u"Music", 20, 60, 220, 80});
    SliderCaption caption;
    ApplyItemConfigToButtonWidget(caption, 4, 5);
    EXPECT_EQ(caption.ModelAs<ButtonModel>().Text(), u"Music");
    ClearScreen();
    Paint(caption);
    // At (200, 70) the point lies in the caption's place, well right of the text, so it shows only
    // the panel fill.
    EXPECT_TRUE(near_pixel(Pixel(200, 70), Over(kUntouched, palette::kListFill.colour, palette::kListFill.alpha)));
    // Ink is measured against the panel fill, so any pixel the text changed counts.
    EXPECT_TRUE(HasInk({23, 63, 60, 77}, Over(kUntouched, palette::kListFill.colour, palette::kListFill.alpha)))
        << "the caption's text";
    Window other(0u);
    plexa::window::set_focus(other.Handle());
    // Moving the focus on from another window never lands on the caption.
    plexa::window::focus_next(other.Handle());
    EXPECT_FALSE(plexa::window::has_focus(caption.Handle())) << "the focus passes it by";
}

} // namespace
} // namespace gui_test
