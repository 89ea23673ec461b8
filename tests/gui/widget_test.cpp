// The event route through widgets, widget-made events, model notifications and teardown.
#include "gui_fixture.h"

#include "gui/core/attach_widget.h"
#include "gui/core/views.h"
#include "plexa/runtime.h"

namespace gui_test {
namespace {

// GuiTest provides the event log m_order, Listen, the connection and source records, and the host.
class WidgetTest : public GuiTest {};

// A range control's behaviour object stands in the state.
struct TestBehaviour {
    // This member only lets RangeControl be instantiated for the paint-route check; these tests
    // never read it.
    int grabOffset = 0;
};

class WidgetRouteTest : public WidgetTest {
protected:
    // A real paint from the framework's paint walk reaches the listener, then the kind.
    template <class Kind>
    void ExpectPaintRoute(Kind& widget, const std::string& name)
    {
        SCOPED_TRACE(name);
        // The log is cleared and a listener connected, and then the window is updated. The paint
        // therefore arrives through the framework's own paint walk rather than a direct call.
        m_order.clear();
        Listen(widget);
        plexa::window::update(widget.Handle());
        EXPECT_EQ(m_order, (std::vector<std::string>{"listener:paint", "own:paint"}));
        // Dropping the connection keeps this listener from logging while the next widget is
        // checked on the same log.
        m_connections.clear();
    }
};

TEST_F(WidgetRouteTest, EveryInstantiationShowsThePaintToListenersFirst)
{
    auto parent = std::make_shared<Window>(plexa::flag_no_focus);
    parent->Handle().get()->m_rect = {0, 0, 100, 100};
    plexa::window::update(parent->Handle());
    // This is a generic lambda templated on the base class, so every base is wrapped in the same
    // LoggingKind and checked the same way. It is invoked with an explicit operator()<Base>
    // because Base cannot be deduced from the name argument.
    auto run = [&]<class Base>(const std::string& name) {
        LoggingKind<Base, TextModel> widget(&m_order, plexa::flag_no_focus);
        widget.Handle().get()->m_rect = {0, 0, 100, 40};
        ExpectPaintRoute(widget, name);
    };
    run.operator()<Widget>("Widget");
    run.operator()<FocusWidget>("FocusWidget");
    run.operator()<PopupFrame>("PopupFrame");
    run.operator()<EventCaptureWidget>("EventCaptureWidget");
    run.operator()<RangeControl<TestBehaviour>>("RangeControl");
    // The row is built on a ClipPanel covering the top 25 pixels of the 100x100 parent.
    RowKind row(&m_order, std::make_shared<ClipPanel>(parent, plexa::rect{0, 0, 100, 25}));
    ExpectPaintRoute(row, "row on a clip panel");
}

TEST_F(WidgetTest, PointerEventsReachListenersFirst)
{
    ButtonKind button(&m_order, 0u);
    Listen(button);
    button.Handle().get()->m_rect = {0, 50, 100, 90};
    // A widget y of 70 lies inside the button's band from 50 to 90. On the host's 320-high screen
    // that point is native y 250, which is 320 − 70.
    m_host.TouchDown(10, 320 - 70); // native y grows downward
    // plexa::step delivers the queued touch. A state event comes before the pointer event, and the
    // listener hears each one first.
    plexa::step();
    EXPECT_EQ(m_order, (std::vector<std::string>{"listener:state", "own:state", "listener:pointer", "own:pointer"}));
    EXPECT_EQ(m_sources.back(), &button);
}

TEST_F(WidgetTest, WidgetMadeEventsTakeTheSameRouteAndModelChangesReachListenersOnly)
{
    ButtonKind button(&m_order, 0u);
    Listen(button);
    button.SendClick(7);
    button.SendRow(3);
    button.SendUser(1);
    button.BindModel(); // binding again replaces the old connection: one delivery per change
    button.NotifyModelChanged();
    EXPECT_EQ(m_order, (std::vector<std::string>{"listener:click", "own:click", "listener:row", "own:row",
                                                 "listener:user", "own:user", "listener:model"}));
    // Only the three widget-made events reached the widget's own handler; the model change did
    // not.
    ASSERT_EQ(button.own.size(), 3u);
    EXPECT_EQ(button.own[0].get<plexa::click_event>().widget_id, 7);
    EXPECT_EQ(button.own[0].get<plexa::click_event>().handled, 0);
    EXPECT_EQ(button.own[1].get<plexa::item_event>().item_id, 3);
    EXPECT_EQ(button.own[2].get<plexa::user_event>().value, 1);
}

TEST_F(WidgetTest, AListenerThatReleasesTheWidgetStopsTheRouteSafely)
{
    auto label = std::make_shared<LabelKind>(&m_order, plexa::flag_no_focus);
    int calls = 0;
    label->Connections().push_back(label->Events().Connect([&](const WidgetEventArg&) {
        ++calls;
        // The lambda holds the only shared_ptr, so this reset destroys the label during delivery.
        // The route must end there: the own handler never runs and m_order stays empty.
        label.reset();
    }));
    label->SendUser(0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(label, nullptr);
    EXPECT_TRUE(m_order.empty());
}

TEST_F(WidgetTest, ADestroyedWidgetHearsNothingAndItsConnectionsGo)
{
    auto label = std::make_shared<LabelKind>(&m_order, plexa::flag_no_focus);
    // This copy of the handle outlives the widget, so an event can still be handed to the window
    // after the label is gone.
    plexa::window kept = label->Handle();
    // The shared model outlives the label, so Notify can still fire after the label is destroyed.
    std::shared_ptr<Model> model = label->SharedModel();
    int heard = 0;
    label->Connections().push_back(model->Changes().Connect([&](const ModelChange&) { ++heard; }));
    label.reset();
    plexa::event e(plexa::frame_event{});
    kept.get()->on_event(e);
    model->Notify();
    EXPECT_TRUE(m_order.empty());
    EXPECT_EQ(heard, 0);
    // Destroying the label disconnected the connection kept in its Connections list, which leaves
    // the model's signal with no slots.
    EXPECT_TRUE(model->Changes().GetSignal().empty());
}

TEST_F(WidgetTest, ModelOfAnotherKindIsRefused)
{
    LabelKind label(nullptr, plexa::flag_no_focus);
    // ModelAs checks the model's kind: the label's TextModel is accepted, and asking for a
    // ButtonModel throws std::logic_error.
    EXPECT_NO_THROW(label.ModelAs<TextModel>());
    EXPECT_THROW(label.ModelAs<ButtonModel>(), std::logic_error);
}

struct Owner {
    void OnWidget(const WidgetEventArg& arg) { seen.push_back(arg.source); }
    std::vector<WidgetBase*> seen;
    ConnectionList connections;
};

TEST_F(WidgetTest, AttachedHandlerLivesAsLongAsTheCallersList)
{
    std::shared_ptr<LabelKind> label;
    {
        Owner owner;
        // AttachWidget constructs the label from the trailing arguments, connects Owner::OnWidget
        // and stores that connection in owner.connections.
        AttachWidget(label, owner, &Owner::OnWidget, owner.connections, nullptr, plexa::flag_no_focus);
        ASSERT_NE(label, nullptr);
        label->SendUser(1);
        EXPECT_EQ(owner.seen, (std::vector<WidgetBase*>{label.get()}));
    }
    // When owner leaves scope, its ConnectionList disconnects the handler, so the label's signal
    // is empty even though the label lives on.
    EXPECT_TRUE(label->Events().GetSignal().empty());
}

// Records the order in which the members of a view go.
struct Tracked : LabelKind {
    Tracked(std::vector<std::string>* gone, std::string name)
        : LabelKind(nullptr, plexa::flag_no_focus), m_gone(gone), m_name(std::move(name))
    {
    }
    ~Tracked() override { m_gone->push_back(m_name); }
    std::vector<std::string>* m_gone;
    std::string m_name;
};

TEST_F(WidgetTest, ViewsReleaseTheRootFirstThenChildrenFromTheLast)
{
    std::vector<std::string> gone;
    {
        std::unique_ptr<PolymorphicBase> view;
        // The constructor arguments go to the root; first, second and third are filled afterwards.
        auto form = std::make_unique<FormView<Tracked, Tracked, Tracked, Tracked>>(&gone, "root");
        form->first = std::make_shared<Tracked>(&gone, "first");
        form->second = std::make_shared<Tracked>(&gone, "second");
        form->third = std::make_shared<Tracked>(&gone, "third");
        // The view is destroyed through a PolymorphicBase pointer, and the whole form must still
        // be torn down in the expected order.
        view = std::move(form);
    }
    EXPECT_EQ(gone, (std::vector<std::string>{"root", "third", "second", "first"}));
    gone.clear();
    {
        WaitView<Tracked, Tracked, Tracked> wait(&gone, "root");
        wait.first = std::make_shared<Tracked>(&gone, "first");
        wait.second = std::make_shared<Tracked>(&gone, "second");
        // Locals are destroyed in reverse order of declaration, so the dialog goes before the wait
        // view. The wait view's unset third member adds nothing to the log.
        DialogView<Tracked> dialog(&gone, "dialog-root");
        EXPECT_FALSE(dialog.flag);
    }
    EXPECT_EQ(gone, (std::vector<std::string>{"dialog-root", "root", "second", "first"}));
}

} // namespace
} // namespace gui_test
