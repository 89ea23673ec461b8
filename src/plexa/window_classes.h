// The game's side of the framework: game objects joined to framework windows through counted
// handles (Window), a paint handler's drawing surface (Canvas) and one modal level (ModalScope).
#pragma once

#include "base/event_source.h"
#include "plexa/device.h"
#include "plexa/virtual_window.h"
#include "plexa/window.h"

class EventTarget;

// The event and the object it reached, as handlers receive them.
using EventTargetSource = EventSource<plexa::event*, EventTarget*>;

class EventTarget {
public:
    EventTarget() = default;
    virtual ~EventTarget() = default;
    EventTarget(const EventTarget&) = delete;
    EventTarget& operator=(const EventTarget&) = delete;

    // Calls the single function when the single flag is set (an empty one throws
    // "ttl::func::function error"), else every slot of the signal in connection order.
    virtual void Invoke(plexa::event* e) { m_events.Deliver(e, this); }

    EventTargetSource& Events() { return m_events; }

private:
    EventTargetSource m_events;
};

// Holds one counted framework handle and lets it go when destroyed.
template <class Handle>
class HandleHolder {
public:
    HandleHolder() = default;
    explicit HandleHolder(Handle handle) : m_handle(std::move(handle)) {}
    virtual ~HandleHolder() { plexa::handle_release(m_handle); }
    HandleHolder(const HandleHolder&) = delete;
    HandleHolder& operator=(const HandleHolder&) = delete;

    const Handle& Get() const { return m_handle; }

private:
    Handle m_handle;
};

class WindowObject : public EventTarget {
public:
    explicit WindowObject(plexa::window handle) : m_holder(std::move(handle)) {}
    ~WindowObject() override = default;

    const plexa::window& Handle() const { return m_holder.Get(); }

private:
    HandleHolder<plexa::window> m_holder;
};

class Window : public WindowObject {
public:
    // Creates the framework window on the level on top, connects it to Invoke and shows it.
    explicit Window(unsigned flags);
    Window(int unused, unsigned flags);
    // Disconnects first, so nothing reaches this object while its framework window goes.
    ~Window() override;

    plexa::rect Rect() const;
    plexa::rect LocalRect() const;

private:
    ttl::sig::connection m_connection;
};

class Canvas {
public:
    // For one paint: the paint event's device and the painted window's origin.
    explicit Canvas(const plexa::paint_event& paint);
    // On the screen, origin (0, 0).
    Canvas();
    virtual ~Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    const plexa::device& Device() const { return m_holder.Get(); }

    void FillRoundRectCorners(const plexa::drect& r, double rx1, double ry1, double rx2, double ry2, double rx3,
                              double ry3, double rx4, double ry4, int colour, int alpha) const;
    void StrokeRoundRectCorners(const plexa::drect& r, double rx1, double ry1, double rx2, double ry2, double rx3,
                                double ry3, double rx4, double ry4, double width, int colour, int alpha) const;

private:
    HandleHolder<plexa::device> m_holder;
};

// One modal level for as long as the scope lives; the base of dialog launchers and intro screens.
class ModalScope {
public:
    ModalScope() = default;
    virtual ~ModalScope() = default;
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

    virtual void Show() {}

    plexa::virtual_window_controller& Level() { return m_controller; }

private:
    plexa::virtual_window_controller m_controller;
};
