// The view/screen pair every full-screen form follows. The view holds the screen's widgets and, last,
// its background frame; the screen adds the back layer and the connections of its one event slot.
// Screens change only through posted scene commands, whose show function builds the next screen
// completely before the current one is released.
#pragma once

#include "app/core/application.h"
#include "app/core/main_window.h"
#include "gui/core/attach_widget.h"
#include "gui/core/views.h"
#include "gui/display/back_buffer_view.h"
#include "gui/display/frame_panel.h"
#include "gui/layout/item_config.h"
#include "gui/layout/item_layout.h"
#include "gui/scene/scene_command.h"

#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

// What a screen and its layout are built over: the main window's framework window object.
using ParentWindow = std::shared_ptr<Window>;

// Sizes the back layer to the start-up picture (the screen; the parent's size while there is none)
// and puts it behind every widget of the screen.
void PlaceBackLayer(WidgetBase& backLayer, const ParentWindow& parent);

// Derived names the concrete screen: its constructor runs its Layout, and its OnClick (const GuiEvent&)
// receives the clicks that no widget has handled. View must end with a FramePanel member `frame`, so
// that the frame goes before the widgets. A screen taking more than clicks (sliders, rows) declares
// its own OnWidgetEvent, which the slot then calls instead of the one here.
template <class Derived, class View>
class Screen : public View {
public:
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Members go in reverse order: the connections first, so no widget reaches the slot while the
    // rest goes; then the back layer; then the view's frame and widgets.
    ~Screen() override = default;

    BackBufferView& BackLayer() { return m_backLayer; }

protected:
    // The view has made its frame and left its widget pointers empty.
    explicit Screen(const ParentWindow& parent) { PlaceBackLayer(m_backLayer, parent); }

    // The create-and-attach step of the layout: a new Kind whose events reach the screen's slot.
    template <class Kind, class... Args>
    void Attach(std::shared_ptr<Kind>& out, Args&&... args)
    {
        AttachWidget(out, m_connections, [this](const WidgetEventArg& arg) { Self().OnWidgetEvent(arg); },
                     std::forward<Args>(args)...);
    }

    // The background frame is placed by hand from its item and keeps its empty caption.
    void PlaceFrame(int group, int index) { PlaceWindow(this->frame.Handle(), LookupItemConfig(group, index)); }

    // Clicks that are not yet handled go to the click handler; every other event is ignored.
    void OnWidgetEvent(const WidgetEventArg& arg)
    {
        const GuiEvent* click = arg.EventAs<GuiEvent>();
        if (!click || click->handled) return;
        Self().OnClick(*click);
    }

private:
    Derived& Self() { return static_cast<Derived&>(*this); }

    BackBufferView m_backLayer;
    ConnectionList m_connections;
};

// The main window's framework window, which every screen takes as its parent; throws
// std::logic_error before the application has its main window.
ParentWindow ScreenParent();

// The show-function step: builds the screen over the main window and only then makes it the current
// screen, releasing the previous one. When the build throws, the half-built screen is destroyed, the
// current screen stays, and the exception reaches the caller.
template <class ScreenType, class... Args>
void ShowScreen(Args&&... args)
{
    ParentWindow parent = ScreenParent();
    ScreenHandle screen = std::make_shared<ScreenType>(parent, std::forward<Args>(args)...);
    Application::Instance()->m_currentScreen = std::move(screen);
}

// Binds the command to showing ScreenType: with the command's payload when the screen's constructor
// takes it after the parent, else without it.
template <class Command, class ScreenType>
void BindScreen()
{
    using Payload = typename Command::PayloadType;
    BindShowFunction<Command>([](const Payload& payload) {
        if constexpr (std::is_constructible_v<ScreenType, const ParentWindow&, const Payload&>) {
            ShowScreen<ScreenType>(payload);
        } else {
            ShowScreen<ScreenType>();
        }
    });
}

template <class Command>
void UnbindScreen()
{
    BindShowFunction<Command>({});
}
