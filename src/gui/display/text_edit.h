// A native text-entry field; the platform edits its text, which the owner reads and writes through
// the framework.
#pragma once

#include "gui/core/widget.h"

class TextEdit : public Widget {
public:
    TextEdit();

protected:
    void OnEvent(plexa::event& e) override;
};

void AddTextEdit(std::shared_ptr<TextEdit>& out, ConnectionList& connections, WidgetHandler handler);
