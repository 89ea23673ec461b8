// The tutorial's hints shown modally: the launcher that owns the balloon's level, ShowHint for the
// world's hint command, and the hint service the world calls.
#pragma once

#include "game/world/game_services.h"
#include "gui/display/hint_balloon.h"
#include "plexa/window_classes.h"

#include <memory>
#include <string>
#include <utility>

struct HintCommand;

// A hint's own layout group: item 1 the panel's rectangle and title, item 2 the arrow's rectangle
// and, as its caption, the direction word.
inline constexpr int kHintOwnPanelItem = 1;
inline constexpr int kHintOwnArrowItem = 2;

// What a hint's balloon shows.
struct HintContent {
    std::u16string title;
    std::u16string text;
    plexa::rect panelRect{};
    plexa::rect arrowRect{};
    int direction = kArrowNone;
};

// The content of the hint's layout group and text id. A missing layout item (of the hint's group)
// throws std::invalid_argument; read it before the launcher pushes its level.
HintContent ReadHintContent(const HintCommand& hint);

class HintLauncher : public ModalScope, public HintContent {
public:
    HintLauncher() = default;
    explicit HintLauncher(HintContent content) : HintContent(std::move(content)) {}

    // Builds the balloon over the main window's window and places it on the panel rectangle.
    void Show() override;

    const std::shared_ptr<HintBalloon>& Balloon() const { return m_balloon; }

private:
    std::shared_ptr<HintBalloon> m_balloon;
};

// Shows the hint of the layout group and text id and runs its loop until the player closes it,
// then repaints the whole screen at once. Returns 1. A missing layout item (of the hint's group or
// of the balloon's) throws std::invalid_argument before the balloon's loop runs.
int ShowHint(const HintCommand& hint);

// The world's hint service over ShowHint: a hint whose layout items are missing is skipped.
class BalloonHints final : public HintPresenter {
public:
    bool ShowHint(const HintCommand& hint) override;
};

// The process-wide service the application installs in the world's services.
BalloonHints& BalloonHintService();
