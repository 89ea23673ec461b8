// The data a widget shows, and the change signal through which it tells the widget's listeners.
#pragma once

#include "base/event_source.h"
#include "gui/models/range.h"

#include <memory>
#include <string>

// A notification says only that something changed.
struct ModelChange {};

using ModelChangeSource = EventSource<const ModelChange&>;

// The bare model: only the change head (the hint balloon's inner widget uses it as it is).
class Model {
public:
    Model() = default;
    virtual ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Setters never notify by themselves: whoever changes a model calls this afterwards.
    // With the single flag set the single function alone runs (empty: "ttl::func::function error").
    void Notify() const;

    ModelChangeSource& Changes() { return m_changes; }

private:
    ModelChangeSource m_changes;
};

class TextModel : public Model {
public:
    std::u16string Text() const { return m_text; }
    void SetText(std::u16string text) { m_text = std::move(text); }

private:
    std::u16string m_text;
};

// The id is the layout item number that the layout writes.
class LabelModel : public TextModel {
public:
    int Id() const { return m_id; }
    void SetId(int id) { m_id = id; }

private:
    int m_id = 0;
};

class ButtonModel : public Model {
public:
    // The pressed look; set and cleared by the button's own pen and key handling.
    bool IsPressed() const { return m_pressed; }
    void SetPressed(bool pressed) { m_pressed = pressed; }
    std::u16string Text() const { return m_caption; }
    void SetText(std::u16string caption) { m_caption = std::move(caption); }
    int Id() const { return m_id; }
    void SetId(int id) { m_id = id; }

private:
    bool m_pressed = false;
    std::u16string m_caption;
    int m_id = 0;
};

// The framed panel's opening animation grows the visible width up to the panel's width.
class FrameModel : public ButtonModel {
public:
    int VisibleWidth() const { return m_visibleWidth; }
    void SetVisibleWidth(int width) { m_visibleWidth = width; }

private:
    int m_visibleWidth = 0;
};

// A range control's range; the extra word travels first in the control's value events.
class RangeModel : public Model {
public:
    Range& GetRange() { return m_range; }
    const Range& GetRange() const { return m_range; }
    int Extra() const { return m_extra; }
    void SetExtra(int extra) { m_extra = extra; }

private:
    Range m_range;
    int m_extra = 0;
};

// The options screen's check box: checked means sound on.
class CheckBoxModel : public Model {
public:
    bool IsChecked() const { return m_checked; }
    void SetChecked(bool checked) { m_checked = checked; }
    int Id() const { return m_id; }
    void SetId(int id) { m_id = id; }
    std::u16string Text() const { return m_text; }
    void SetText(std::u16string text) { m_text = std::move(text); }

private:
    bool m_checked = true;
    int m_id = 0;
    std::u16string m_text = u"checkbox";
};
