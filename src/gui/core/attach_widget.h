// The create-and-attach shape that screens and forms use to add a widget: make the kind, hand it
// back, and connect the caller's handler with a connection that lives as long as the caller.
#pragma once

#include "gui/core/widget.h"

#include <memory>
#include <utility>

// Makes a Kind from args, connects handler to its events and appends that connection to
// connections (the caller's list); the new widget goes to out.
template <class Kind, class... Args>
void AttachWidget(std::shared_ptr<Kind>& out, ConnectionList& connections, WidgetHandler handler, Args&&... args)
{
    auto widget = std::make_shared<Kind>(std::forward<Args>(args)...);
    connections.push_back(widget->Events().Connect(std::move(handler)));
    out = std::move(widget);
}

// The same with a member function of the caller as the handler.
template <class Kind, class Caller, class... Args>
void AttachWidget(std::shared_ptr<Kind>& out, Caller& caller, void (Caller::*handler)(const WidgetEventArg&),
                  ConnectionList& connections, Args&&... args)
{
    AttachWidget(out, connections, [&caller, handler](const WidgetEventArg& arg) { (caller.*handler)(arg); },
                 std::forward<Args>(args)...);
}
