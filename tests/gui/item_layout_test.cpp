// Placing widgets from layout items.
#include "gui_fixture.h"

#include "gui/layout/item_layout.h"

#include <functional>

namespace gui_test {
namespace {

// Every test starts from one item, group 16 index 3, added once the base set-up has made m_items
// the item source.
class ItemLayoutTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The checks below expect tabIndex to become the window's focus group and orderIndex its
        // tab index, and the 100 x 30 rectangle is the size the size event reports.
        m_items.Add({.group = 16, .index = 3, .orderIndex = 2, .tabIndex = 5, .text = u"Back",
                     .x0 = 10, .y0 = 20, .x1 = 110, .y1 = 50});
    }

    template <class Kind, class M>
    void ExpectLaidOut(Kind& widget, const std::function<void(Kind&)>& apply)
    {
        // Listening before apply is what puts "listener:size" into m_order ahead of the kind's own
        // entry.
        Listen(widget);
        apply(widget);
        plexa::virtual_window* w = widget.Handle().get();
        EXPECT_EQ(w->m_rect, (plexa::rect{10, 20, 110, 50}));
        EXPECT_EQ(w->m_focus_group, 5);
        EXPECT_EQ(w->m_tab_index, 2);
        // The template keyword is needed because ModelAs is called on a dependent type.
        auto& model = widget.template ModelAs<M>();
        EXPECT_EQ(model.Text(), u"Back");
        EXPECT_EQ(model.Id(), 3);
        // The size event took the route: listeners first, then the kind.
        EXPECT_EQ(m_order, (std::vector<std::string>{"listener:size", "own:size"}));
        ASSERT_EQ(widget.own.size(), 1u);
        EXPECT_EQ(widget.own[0].template get<plexa::size_event>().width, 100);
        EXPECT_EQ(widget.own[0].template get<plexa::size_event>().height, 30);
        // Every variant shares m_order, so it is emptied for the next block.
        m_order.clear();
    }
};

TEST_F(ItemLayoutTest, EveryVariantPlacesTheWindowAndFillsItsModel)
{
    {
        LabelKind label(&m_order, plexa::flag_no_focus);
        ExpectLaidOut<LabelKind, LabelModel>(label, [](LabelKind& w) { ApplyItemConfig(w, 16, 3); });
    }
    {
        ButtonWidgetKind caption(&m_order, plexa::flag_no_focus);
        ExpectLaidOut<ButtonWidgetKind, ButtonModel>(caption,
                                                     [](ButtonWidgetKind& w) { ApplyItemConfigToButtonWidget(w, 16, 3); });
    }
    {
        ButtonKind button(&m_order, 0u);
        ExpectLaidOut<ButtonKind, ButtonModel>(button, [](ButtonKind& w) { ApplyItemConfigToButton(w, 16, 3); });
    }
    {
        // The check box's model starts with its own text and checked; the item's text then
        // replaces "checkbox" with "Back".
        CheckBoxKind box(&m_order, 0u);
        EXPECT_EQ(box.ModelAs<CheckBoxModel>().Text(), u"checkbox");
        EXPECT_TRUE(box.ModelAs<CheckBoxModel>().IsChecked());
        ExpectLaidOut<CheckBoxKind, CheckBoxModel>(box, [](CheckBoxKind& w) { ApplyItemConfigToTextWidget(w, 16, 3); });
    }
}

TEST_F(ItemLayoutTest, TheFocusOrderFollowsGroupThenTabIndex)
{
    // Item 4 has the lowest tab order in focus group 5, item 3 the next, and item 5 stands alone
    // in group 6; applying them out of that order shows creation order does not decide the focus
    // path.
    m_items.Add({.group = 16, .index = 4, .orderIndex = 1, .tabIndex = 5, .text = u"", .x0 = 0, .y0 = 0, .x1 = 10, .y1 = 10});
    m_items.Add({.group = 16, .index = 5, .orderIndex = 0, .tabIndex = 6, .text = u"", .x0 = 0, .y0 = 0, .x1 = 10, .y1 = 10});
    ButtonKind late(nullptr, 0u), first(nullptr, 0u), middle(nullptr, 0u);
    ApplyItemConfigToButton(late, 16, 5);
    ApplyItemConfigToButton(middle, 16, 3);
    ApplyItemConfigToButton(first, 16, 4);
    ASSERT_TRUE(plexa::window::set_focus(first.Handle()));
    plexa::window::focus_next(first.Handle());
    EXPECT_TRUE(plexa::window::has_focus(middle.Handle()));
    plexa::window::focus_next_group(middle.Handle());
    EXPECT_TRUE(plexa::window::has_focus(late.Handle()));
}

TEST_F(ItemLayoutTest, AFailedLookupOrAnotherModelLeavesTheWidgetAlone)
{
    LabelKind label(&m_order, plexa::flag_no_focus);
    ButtonKind button(&m_order, 0u);
    plexa::window::move_to(label.Handle(), {1, 2});
    // An unknown index throws from TestItemTable, and the text-widget variant refuses a button's
    // model with logic_error; the rectangles, the id and the empty log below show neither call
    // left a trace.
    EXPECT_THROW(ApplyItemConfig(label, 16, 99), std::invalid_argument);
    EXPECT_THROW(ApplyItemConfigToTextWidget(button, 16, 3), std::logic_error);
    EXPECT_EQ(label.Handle().get()->m_rect, (plexa::rect{1, 2, 1, 2}));
    EXPECT_EQ(button.Handle().get()->m_rect, (plexa::rect{}));
    EXPECT_EQ(label.ModelAs<LabelModel>().Id(), 0);
    EXPECT_TRUE(m_order.empty());

    // With no source at all the lookup fails with logic_error rather than the table's
    // invalid_argument.
    SetItemConfigSource(nullptr);
    EXPECT_THROW(ApplyItemConfig(label, 16, 3), std::logic_error);
}

} // namespace
} // namespace gui_test
