// Widget construction, the event route and teardown.
#include "gui/core/widget.h"

WidgetBase::WidgetBase(std::shared_ptr<Model> model, unsigned windowFlags)
    : m_model(std::move(model)), m_window(std::make_shared<Window>(windowFlags)), m_target(m_window.get())
{
    if (!m_model) throw std::invalid_argument("widget without a model");
    BindModel();
    // Dispatch is connected last, so no event reaches a widget whose model is not yet bound.
    m_windowConnection = m_target->Events().Connect([this](plexa::event* e, EventTarget*) { Dispatch(e); });
}

WidgetBase::WidgetBase(std::shared_ptr<Model> model, std::shared_ptr<ClipPanel> panel)
    : m_model(std::move(model)), m_panel(std::move(panel))
{
    if (!m_model) throw std::invalid_argument("widget without a model");
    if (!m_panel) throw std::invalid_argument("widget without a clip panel");
    // The widget shares the parent window with its panel, but it hears and sends events through
    // the panel.
    m_window = m_panel->Parent();
    m_target = m_panel.get();
    BindModel();
    m_windowConnection = m_target->Events().Connect([this](plexa::event* e, EventTarget*) { Dispatch(e); });
}

WidgetBase::~WidgetBase()
{
    *m_alive = false;
    m_connections.clear();
    // The widget hears nothing more before its window and model go.
    m_windowConnection.disconnect();
    m_modelConnection.disconnect();
    m_panel.reset();
    m_window.reset();
    m_model.reset();
    m_events.SetFunction(nullptr);
}

void WidgetBase::BindModel()
{
    m_modelConnection = m_model->Changes().Connect([this](const ModelChange& change) { OnModelChanged(change); });
}

void WidgetBase::OnModelChanged(const ModelChange& change)
{
    m_events.Deliver(WidgetEventArg{&change, this});
}

void WidgetBase::ForwardEvent(plexa::event& e)
{
    m_events.Deliver(WidgetEventArg{&e, this});
}

void WidgetBase::OnEvent(plexa::event&) {}

void WidgetBase::Dispatch(plexa::event* e)
{
    if (!e || e->is_empty()) return;
    // A local copy is kept because m_alive dies with the widget if a listener destroys it during
    // ForwardEvent.
    const std::shared_ptr<bool> alive = m_alive;
    ForwardEvent(*e);
    // A listener may have released the last reference to this widget.
    if (*alive) OnEvent(*e);
}
