// The tutorial's hint balloon: a titled panel with a wrapped text and an OK button, and an arrow
// that points at what the hint talks about. Its launcher (the modal level and the content) sits
// above, with the resource tables.
#pragma once

#include "gui/buttons/focus_button.h"
#include "gui/core/views.h"
#include "gui/display/title_panel.h"
#include "gui/layout/item_config.h"
#include "gui/text/text_list.h"
#include "plexa/device.h"

#include <optional>
#include <string_view>

// The balloon's inner layout: the panel, the button and the text frame relative to each other.
inline constexpr int kHintBalloonGroup = 28;
inline constexpr int kHintPanelItem = 1;
inline constexpr int kHintButtonItem = 2;
inline constexpr int kHintTextItem = 4;

// Arrow directions as the arrow's model holds them.
inline constexpr int kArrowUp = 0;
inline constexpr int kArrowRight = 1;
inline constexpr int kArrowDown = 2;
inline constexpr int kArrowLeft = 3;
// A hint whose direction word is none of the four: no arrow is drawn.
inline constexpr int kArrowNone = -1;

// The direction of an arrow caption: exactly "UP", "DOWN", "LEFT" or "RIGHT" (case-sensitive);
// kArrowNone for anything else.
int ArrowDirectionOf(std::u16string_view word);

// The arrow's two filled shapes in a window rectangle (y upward): the shaft, the middle third
// across the arrow, and the head, as long as the arrow is thick. Nothing for kArrowNone or any
// other value outside the four directions.
struct ArrowShape {
    plexa::rect shaft;
    plexa::dpoint head[3];
};
std::optional<ArrowShape> ArrowShapeIn(const plexa::rect& r, int direction);

class HintArrowModel : public Model {
public:
    int Direction() const { return m_direction; }
    void SetDirection(int direction) { m_direction = direction; }

private:
    int m_direction = kArrowNone;
};

class HintArrow : public Widget {
public:
    HintArrow();

    HintArrowModel& ArrowModel() const { return ModelAs<HintArrowModel>(); }

protected:
    void OnEvent(plexa::event& e) override;
};

// The balloon's only focusable window: clicks on pen or Return/Space end the balloon's loop. It
// has no arrow-key focus moves.
class HintButton : public FocusButton {
public:
    HintButton();

protected:
    void OnEvent(plexa::event& e) override;
};

// The text frame: the wrapped lines of its model, re-wrapped to the frame's width on each new text.
class HintTextFrame : public PopupFrame {
public:
    HintTextFrame();
    ~HintTextFrame() override;

    TextListModel& TextModel() const { return ModelAs<TextListModel>(); }
    // Tokenises the text into the model and lets the model notify its change, which wraps it.
    void SetText(std::u16string text);

protected:
    void OnEvent(plexa::event& e) override;

private:
    void Rewrap();

    ttl::sig::connection m_rewrap;
};

class HintBalloon : public PolymorphicBase {
public:
    // The parent window is not used: the balloon's windows join the level on top.
    explicit HintBalloon(const std::shared_ptr<Window>& parent);

    // Moves the panel onto the rectangle; the text frame grows or shrinks with it and keeps its
    // offset from the panel's lower-left corner, the button keeps its size and height above the
    // panel's bottom edge and is centred across it.
    void PlaceOn(const plexa::rect& panelRect);
    // The arrow's direction and rectangle.
    void PointArrow(int direction, const plexa::rect& arrowRect);
    void SetTitle(std::u16string title);

    TitlePanel& Panel() { return m_panel; }
    HintTextFrame& TextFrame() { return m_textFrame; }
    HintButton& Button() { return m_button; }
    HintArrow& Arrow() { return m_arrow; }

private:
    // Destroyed in reverse: arrow, button, text frame, panel.
    TitlePanel m_panel;
    HintTextFrame m_textFrame;
    HintButton m_button;
    HintArrow m_arrow;
};
