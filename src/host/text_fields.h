// Native single-line text fields placed over the main window; the only native child windows.
#pragma once

#include "host/window_messages.h"

#include <string>
#include <string_view>

namespace host {

class TextFields {
public:
    virtual ~TextFields() = default;

    // A new field over the parent window; 0 when it cannot be made. The field is a window of the
    // host: it has a window procedure and receives messages like any other window.
    virtual WindowHandle Create(WindowHandle parent) = 0;
    virtual void Destroy(WindowHandle field) = 0;
    virtual void SetText(WindowHandle field, std::u16string_view text) = 0;
    virtual std::u16string Text(WindowHandle field) const = 0;
    // Position of the top-left corner in the parent's client coordinates (top-down).
    virtual void Place(WindowHandle field, int left, int top) = 0;
    virtual void Resize(WindowHandle field, int width, int height) = 0;
    // Asks the field to draw itself again above the framework's drawing.
    virtual void Repaint(WindowHandle field) = 0;
    // The on-screen keyboard, where the host has one.
    virtual void ShowInputPanel(bool show) = 0;
};

} // namespace host
