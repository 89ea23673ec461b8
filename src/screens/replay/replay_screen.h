// The replay viewer: a recorded game of the local or the on-line high-score list played back on the
// playback board, with the coming wave's badge and buttons to close, pause, play and play fast.
#pragma once

#include "gui/scene/scene_payloads.h"
#include "screens/game/game_widgets.h"
#include "screens/screen.h"

#include <array>
#include <memory>

// The coming wave's creature and number where the game screen has its next-wave button; it never
// clicks, and hides itself once the last wave was launched.
class WaveBadge : public Widget {
public:
    WaveBadge();

protected:
    void OnEvent(plexa::event& e) override;
};

// The ring round the button of the speed in force (pause, play or fast), so that the player sees which
// one it is. It lies behind the three buttons, over their rectangles and a margin round them.
class SpeedMark : public Widget {
public:
    SpeedMark();
    // The buttons' rectangles in the order pause, play, fast; the mark's window covers them.
    void Place(const plexa::rect& pause, const plexa::rect& play, const plexa::rect& fast);
    // The index of the marked button: 0 pause, 1 play, 2 fast, from the world's flags.
    static int SpeedIndex(bool paused, bool fast) { return paused ? 0 : fast ? 2 : 1; }
    const plexa::rect& MarkedRect(int index) const { return m_buttons[size_t(index)]; }

protected:
    void OnEvent(plexa::event& e) override;

private:
    std::array<plexa::rect, 3> m_buttons{};
};

struct ReplayView : PolymorphicBase {
    ReplayView() = default;
    // Pauses the world before the widgets go.
    ~ReplayView() override;

    std::shared_ptr<GameMenuButton> closeButton;
    std::shared_ptr<GameMenuButton> pauseButton;
    std::shared_ptr<GameMenuButton> playButton;
    std::shared_ptr<GameMenuButton> fastButton;
    std::shared_ptr<PlaybackBoard> board;
    std::shared_ptr<WaveBadge> badge;
    GameBackdrop backdrop;
    std::shared_ptr<SpeedMark> speedMark;
};

class ReplayScreen : public ReplayView {
public:
    explicit ReplayScreen(const ParentWindow& parent);
    // Disconnects the slot first, then the root goes, then the view.
    ~ReplayScreen() override;
    ReplayScreen(const ReplayScreen&) = delete;
    ReplayScreen& operator=(const ReplayScreen&) = delete;

    void Layout(const ParentWindow& parent);
    // The request's kind and row, handed back to the high-score list when the viewer closes.
    void SetReturn(int kind, int row);
    // Close resets the world, which stands still until the next game starts it, and posts the
    // high-score list; pause, play and fast set the world's flags.
    void OnClick(const GuiEvent& click);

    int Kind() const { return m_kind; }
    int Row() const { return m_row; }
    ScreenRoot& Root() { return m_root; }

private:
    void OnWidgetEvent(const WidgetEventArg& arg);

    int m_kind = 0;
    int m_row = -1;
    ScreenRoot m_root;
    ConnectionList m_connections;
};

// Loads the request's replay (a local file, or from the score server behind the wait overlay) into the
// replay queue and shows the viewer. A running game is abandoned only when the player confirms. A
// replay that cannot be had or read, holds no command, or whose text is malformed, names a board or
// cells the game cannot use or holds a hint, shows notice 252 and keeps the current screen and the world
// as they are. 1 when the viewer was shown, else 0.
int WatchReplay(const ReplayRequest& request);
