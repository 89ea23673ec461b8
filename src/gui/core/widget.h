// Widgets: one framework window (or a clip panel over a parent's) paired with a model and an event
// source on which the widget's owner listens. Every window event reaches the listeners first and
// only then the kind's own handler.
#pragma once

#include "base/event_source.h"
#include "base/variant.h"
#include "gui/core/clip_panel.h"
#include "gui/models/model.h"
#include "plexa/window_classes.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

class WidgetBase;

// What a widget delivers: a forwarded window event, or its model's change record; and the widget.
struct WidgetEventArg {
    ttl::var::variant<plexa::event*, const ModelChange*> value;
    WidgetBase* source = nullptr;

    // The forwarded window event; null for a model change.
    plexa::event* Event() const
    {
        auto* e = value.get_if<plexa::event*>();
        return e ? *e : nullptr;
    }
    bool IsModelChange() const { return value.is<const ModelChange*>(); }
    // The forwarded event's alternative of type T; null for anything else.
    template <class T>
    T* EventAs() const
    {
        plexa::event* e = Event();
        return e && e->is<T>() ? &e->get<T>() : nullptr;
    }
};

// The click record as a screen handler receives it: the widget id (the layout item number) and the
// handled flag, which widgets always send as 0; a handler returns at once when it is set.
using GuiEvent = plexa::click_event;

using WidgetEventSource = EventSource<const WidgetEventArg&>;
using WidgetHandler = WidgetEventSource::Function;
// Connections that live as long as their holder (a widget, a screen, a composite).
using ConnectionList = std::vector<ttl::sig::connection>;

class WidgetBase {
public:
    virtual ~WidgetBase();
    WidgetBase(const WidgetBase&) = delete;
    WidgetBase& operator=(const WidgetBase&) = delete;

    WidgetEventSource& Events() { return m_events; }

    Model& GetModel() const { return *m_model; }
    const std::shared_ptr<Model>& SharedModel() const { return m_model; }
    // The model as the kind's model type; throws std::logic_error when the widget has another kind.
    template <class M>
    M& ModelAs() const
    {
        if (auto* m = dynamic_cast<M*>(m_model.get())) return *m;
        throw std::logic_error(std::string("widget model is not a ") + typeid(M).name());
    }

    // Where the widget's window events arrive and where it sends its own: its window or its panel.
    EventTarget& Target() const { return *m_target; }
    // The framework window: the widget's own, or the parent of the panel it is built on.
    const std::shared_ptr<Window>& GetWindow() const { return m_window; }
    const plexa::window& Handle() const { return m_window->Handle(); }
    // The panel the widget is built on; null for a widget with a window of its own.
    ClipPanel* Panel() const { return m_panel.get(); }

    // (Re)connects OnModelChanged to the model's change signal, releasing the connection held before.
    void BindModel();
    void OnModelChanged(const ModelChange& change);
    void ForwardEvent(plexa::event& e);
    void NotifyModelChanged() { m_model->Notify(); }

    // Delivers an event the widget makes (click, row, user) through its own event entry, so it takes
    // the route of every framework event: listeners first, then the kind's handler.
    void SendOwnEvent(plexa::event e) { m_target->Invoke(&e); }
    void SendClick(int widgetId) { SendOwnEvent(plexa::event(plexa::click_event{widgetId, 0})); }
    void SendRow(int rowId) { SendOwnEvent(plexa::event(plexa::item_event{rowId})); }
    void SendUser(int code, int a = 0, int b = 0) { SendOwnEvent(plexa::event(plexa::user_event{code, a, b})); }
    // Marks the framework window dirty.
    void Invalidate() const { plexa::window::invalidate(Handle()); }

    ConnectionList& Connections() { return m_connections; }

    // False once the widget is destroyed; a step that sends an event holds a copy to learn whether a
    // listener destroyed the widget meanwhile.
    std::shared_ptr<const bool> AliveFlag() const { return m_alive; }

protected:
    // A widget on a framework window of its own, made with the creation flags (plexa::flag_*).
    WidgetBase(std::shared_ptr<Model> model, unsigned windowFlags);
    // A widget on a clip panel over a parent window.
    WidgetBase(std::shared_ptr<Model> model, std::shared_ptr<ClipPanel> panel);

    // The kind's own handler; runs after the listeners have seen the event. Does nothing by default.
    virtual void OnEvent(plexa::event& e);

private:
    void Dispatch(plexa::event* e);

    WidgetEventSource m_events;
    std::shared_ptr<Model> m_model;
    std::shared_ptr<Window> m_window;
    std::shared_ptr<ClipPanel> m_panel;
    EventTarget* m_target = nullptr;
    ttl::sig::connection m_modelConnection;
    ttl::sig::connection m_windowConnection;
    ConnectionList m_connections;
    // Shared with a running dispatch, which stops when a listener destroyed the widget.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The one widget class template; the instantiations differ only in the per-kind state.
template <class State>
class BasicWidget : public WidgetBase {
public:
    State& GetState() { return m_state; }
    const State& GetState() const { return m_state; }

protected:
    using WidgetBase::WidgetBase;

private:
    State m_state{};
};

struct WidgetState {
    int value = 0;
};

// The button flags: armed by the pen, armed by a key.
struct FocusState {
    int pointerArmed = 0;
    int keyArmed = 0;
};

// Left to the popup's kind.
struct PopupState {
    int values[3] = {};
};

// Screen-specific integers set by each kind's constructor.
struct CaptureState {
    int values[4] = {};
};

using Widget = BasicWidget<WidgetState>;
using FocusWidget = BasicWidget<FocusState>;
using PopupFrame = BasicWidget<PopupState>;
using EventCaptureWidget = BasicWidget<CaptureState>;
// Scroll bars and sliders: the state is the kind's behaviour object.
template <class Behaviour>
using RangeControl = BasicWidget<Behaviour>;
