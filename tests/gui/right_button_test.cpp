// The stylus is the left button: a right click or drag on any widget changes nothing a player could
// see (a text field's owner hears nothing of it), while the same gesture with the stylus acts (so each
// case is known to reach its widget).
#include "gui/buttons/check_box.h"
#include "gui/buttons/text_button.h"
#include "gui/display/click_area.h"
#include "gui/display/text_edit.h"
#include "gui/layout/item_layout.h"
#include "gui/lists/combo_box.h"
#include "gui/lists/list_box.h"
#include "gui/ranges/slider.h"
#include "gui/text/scroll_text_box.h"
#include "paint_fixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gui_test {
namespace {

// SetUp registers an item config under this group and item; the button and check box cases then
// take their caption and place from it through ApplyItemConfigToButton and
// ApplyItemConfigToTextWidget.
constexpr int kRightButtonGroup = 4;
constexpr int kRightButtonItem = 9;
// The item's rectangle as x0, y0, x1, y1. The text field and click area are placed on it too, and
// its centre (80, 115) is where those cases press.
constexpr plexa::rect kRightItemPlace{20, 100, 140, 130};
// A slider 200 wide and 20 high. The track case presses at x 180, far from a thumb at position 0.
// The drag case grabs at x 42 and moves to 120.
constexpr plexa::rect kRightSliderPlace{20, 100, 220, 120};

// A widget on the screen, the gesture that acts on it (press at the first point, moves through the
// others, release at the last; screen pixels, y upward) and what a player could see of it.
struct RightClickSubject {
    // Type-erased so that any widget kind fits. It keeps the widget alive until the subject is
    // destroyed at the end of its loop pass.
    std::shared_ptr<void> widgets;
    // Gesture presses at the front point and releases at the back one, so two equal points are a
    // plain tap with no moves.
    std::vector<plexa::point> gesture;
    // Seen adds the act count and the focused window's serial to this text.
    std::function<std::string()> state;
};

class RightButtonTest : public PaintTest {
protected:
    void SetUp() override
    {
        PaintTest::SetUp();
        SetFrameClipRect(kWholeScreen);
        // Without this entry, the button and check box cases would find no config for their group
        // and item.
        m_items.Add(ItemConfig{kRightButtonGroup, kRightButtonItem, 0, 0, u"Item", kRightItemPlace.x0, kRightItemPlace.y0,
                               kRightItemPlace.x1, kRightItemPlace.y1});
    }
    void TearDown() override
    {
        // The connections are dropped first, so no handler that counts into this fixture or a
        // case's counter outlives the test.
        m_connections.clear();
        PaintTest::TearDown();
    }

    // Counts what the widget tells its owner: clicks, rows, values and user events.
    void CountActs(WidgetBase& widget)
    {
        // The connection is kept in m_connections, so it lives until that list is cleared. Every
        // case's counted events add to the one m_acts.
        m_connections.push_back(widget.Events().Connect([this](const WidgetEventArg& arg) {
            if (arg.EventAs<plexa::click_event>() || arg.EventAs<plexa::item_event>() ||
                arg.EventAs<plexa::range_event>() || arg.EventAs<plexa::user_event>()) {
                ++m_acts;
            }
        }));
    }

    // A scroll bar or slider over positions 0 .. 60 at 0 (its thumb at the left or top).
    template <class Control>
    RightClickSubject RangeSubject(const plexa::rect& place, std::vector<plexa::point> gesture)
    {
        auto control = std::make_shared<Control>();
        Place(*control, place);
        // Set takes min, max, page and pos. A max of 64 with a page of 4 gives positions 0 to 64 -
        // 4 = 60, starting at 0.
        control->GetRange().Set(0, 64, 4, 0);
        // The control only lays out its thumb for the new range once it is notified.
        control->NotifyRangeChanged();
        CountActs(*control);
        // The lambda holds its own shared pointer, so the state can be read for as long as the
        // subject lives.
        return RightClickSubject{control, std::move(gesture), [control] { return std::to_string(control->GetRange().pos); }};
    }

    std::string Seen(const RightClickSubject& s) const
    {
        // With no top level or no focused window, the serial reads 0.
        const plexa::virtual_window_controller* level = plexa::virtual_window_controller::top();
        return s.state() + ", " + std::to_string(m_acts) + " acts, focus " +
               std::to_string(level && level->focused() ? level->focused()->serial() : 0);
    }

    template <class Down, class Move, class Up>
    void Gesture(const std::vector<plexa::point>& points, Down down, Move move, Up up)
    {
        down(points.front());
        // Only the inner points are moves: none for two points, two for four.
        for (size_t i = 1; i + 1 < points.size(); ++i) move(points[i]);
        up(points.back());
    }

    int m_acts = 0;
};

TEST_F(RightButtonTest, ARightClickOrDragOnAnyWidgetChangesNothing)
{
    const plexa::point centre{(kRightItemPlace.x0 + kRightItemPlace.x1) / 2, (kRightItemPlace.y0 + kRightItemPlace.y1) / 2};
    struct Case {
        const char* name;
        std::function<RightClickSubject()> make;
    };
    const Case cases[] = {
        {"button",
         [&] {
             auto button = std::make_shared<TextButton>();
             ApplyItemConfigToButton(*button, kRightButtonGroup, kRightButtonItem);
             CountActs(*button);
             // Seen compares state, acts and focus together. So the stylus check passes if any one
             // of them changed, even when IsPressed reads the same afterwards.
             return RightClickSubject{button, {centre, centre},
                            [button] { return std::to_string(button->ModelAs<ButtonModel>().IsPressed()); }};
         }},
        {"check box",
         [&] {
             auto box = std::make_shared<CheckBox>();
             ApplyItemConfigToTextWidget(*box, kRightButtonGroup, kRightButtonItem);
             CountActs(*box);
             return RightClickSubject{box, {centre, centre},
                            [box] { return std::to_string(box->GetCheckBoxModel().IsChecked()); }};
         }},
        {"slider track", [&] { return RangeSubject<SliderWidget>(kRightSliderPlace, {{180, 110}, {180, 110}}); }},
        {"slider thumb dragged",
         [&] { return RangeSubject<SliderWidget>(kRightSliderPlace, {{42, 110}, {120, 110}, {120, 110}}); }},
        {"scroll bar track",
         [&] { return RangeSubject<ScrollBar>({100, 100, 116, 232}, {{108, 130}, {108, 130}}); }},
        {"list row",
         [&] {
             auto list = std::make_shared<PlayerListBox>(plexa::rect{20, 20, 220, 220});
             // Four rows. The callback stores row + 1, so 0 means that no row was picked.
             for (int i = 0; i < 4; ++i) list->List().Entries().push_back(std::make_shared<TextEntry>(u"row"));
             auto picked = std::make_shared<int>(0);
             list->List().selectCallback = [picked](int row) { *picked = row + 1; };
             list->Panel().NotifyModelChanged();
             CountActs(list->Panel());
             // y counts upward, so 220 - 40 lies 40 pixels below the list's top edge.
             return RightClickSubject{list, {{60, 220 - 40}, {60, 220 - 40}}, [picked] { return std::to_string(*picked); }};
         }},
        {"combo box caption",
         [&] {
             // The first rectangle is the caption, from y 250 to 276. The second, from 150 to 250,
             // is the list beneath it, and the press at (30, 263) falls inside the caption.
             auto combo = std::make_shared<ComboBox>(nullptr, plexa::rect{20, 250, 160, 276},
                                                     plexa::rect{20, 150, 160, 250});
             combo->ListModel().Entries().push_back(std::make_shared<TextEntry>(u"e0"));
             combo->ListModel().Entries().push_back(std::make_shared<TextEntry>(u"e1"));
             // Entry 0 is selected before the gesture, so the state starts as "0/0" unless opening
             // or choosing changes it.
             combo->Select(0);
             combo->ListModel().Notify();
             return RightClickSubject{combo, {{30, 263}, {30, 263}}, [combo] {
                                return std::to_string(combo->IsOpen()) + "/" + std::to_string(combo->SelectedIndex());
                            }};
         }},
        {"text box dragged",
         [&] {
             auto box = std::make_shared<ScrollTextBox>(nullptr, plexa::rect{20, 100, 140, 200});
             std::u16string text = u"line";
             // Twenty-one lines joined by CR LF give the box something to scroll. The state is its
             // scroll bar's position, which a drag from y 110 up to 190 can change.
             for (int i = 0; i < 20; ++i) text += u"\r\nline";
             box->TextModel().SetText(text);
             box->TextModel().Notify();
             return RightClickSubject{box, {{60, 110}, {60, 150}, {60, 190}, {60, 190}},
                            [box] { return std::to_string(box->GetScrollBar()->GetRange().pos); }};
         }},
        // As the score form's group field: a native field, whose presses come through the platform.
        {"text field",
         [&] {
             auto edit = std::make_shared<TextEdit>();
             Place(*edit, kRightItemPlace);
             auto presses = std::make_shared<int>(0);
             // The field is watched for its raw pointer events, not through CountActs. Its state
             // is the number of those events.
             m_connections.push_back(edit->Events().Connect([presses](const WidgetEventArg& arg) {
                 if (arg.EventAs<plexa::pointer_event>()) ++*presses;
             }));
             return RightClickSubject{edit, {centre, centre}, [presses] { return std::to_string(*presses) + " pointer events"; }};
         }},
        {"click area",
         [&] {
             auto area = std::make_shared<ClickArea>();
             Place(*area, kRightItemPlace);
             CountActs(*area);
             // A click area has no state of its own, so only the act count and the focus can tell
             // the two gestures apart.
             return RightClickSubject{area, {centre, centre}, [] { return std::string(); }};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, so every before-snapshot starts from 0 acts.
        m_acts = 0;
        const RightClickSubject subject = c.make();
        Window elsewhere(0u);
        // Another window takes the focus before the snapshot, so a widget that takes the focus
        // shows as a new serial. The window lives until the end of the loop pass.
        plexa::window::set_focus(elsewhere.Handle());
        const std::string before = Seen(subject);

        Gesture(
            subject.gesture, [this](plexa::point p) { RightDown(p.x, p.y); },
            [this](plexa::point p) { RightMove(p.x, p.y); }, [this](plexa::point p) { RightUp(p.x, p.y); });
        // The right-button gesture must leave the state, the act count and the focus exactly as
        // before.
        EXPECT_EQ(Seen(subject), before) << "the right button";

        Gesture(
            subject.gesture, [this](plexa::point p) { PenDown(p.x, p.y); },
            [this](plexa::point p) { PenMove(p.x, p.y); }, [this](plexa::point p) { PenUp(p.x, p.y); });
        EXPECT_NE(Seen(subject), before) << "the stylus";
        // The handlers go before the next case, so none of them counts into that case or outlives
        // the subject it watches.
        m_connections.clear();
    }
}

} // namespace
} // namespace gui_test
