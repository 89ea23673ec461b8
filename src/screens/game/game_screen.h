// The game screen: the board with the running game, the toolbar, the tower-kind buttons, the panels,
// the caption and the banner, built from layout group 2. It is the only place where the player's
// actions become recorded commands; the world reports back through NotifyGameScreen.
#pragma once

#include "gui/core/attach_widget.h"
#include "plexa/event.h"
#include "screens/game/game_view.h"
#include "screens/screen.h"

class GameScreen : public GameView {
public:
    // Builds the screen over the parent and lays it out; what was built is released when it throws.
    explicit GameScreen(const ParentWindow& parent);
    // Disconnects the slots first, then the root goes, then the view.
    ~GameScreen() override;
    GameScreen(const GameScreen&) = delete;
    GameScreen& operator=(const GameScreen&) = delete;

    void Layout(const ParentWindow& parent);

    // The screen slots of the widgets.
    void OnWidgetEvent(const WidgetEventArg& arg);
    void OnKindButtonEvent(const WidgetEventArg& arg);

    void OnToolbarClick(const GuiEvent& click);
    void OnShortcutKey(const plexa::key_event& k);
    void OnKindButtonPen(const plexa::pointer_event& p);
    void OnUserEvent(int code);

    // Chooses the kind to place (in playback only the kind buttons go dark); moveCursor puts the
    // cursor at the board's edge next to the kind's button.
    void SelectKind(int kind, bool moveCursor);
    void ClearSelection();
    // (x, y): the centre of the selected tower's footprint, screen pixels.
    void ShowTowerButtons(int x, int y, bool canUpgrade);
    void ReleaseKindButtons();
    // The window rectangle of the kind button of the value (8..14); empty for another value.
    plexa::rect KindButtonRect(int value) const;
    void ShowBonusBanner(int bonus);

    // The toolbar's actions, shared by the buttons and the keys.
    void CallNextWave();
    void UpgradeSelected();
    void SellSelected();
    void GoToMainMenu();

    ScreenRoot& Root() { return m_root; }

private:
    bool IsPlayback() const { return !playBoard; }
    // Gives up the application's game event window when this screen's receiver holds it.
    void ReleaseEventWindow();
    void ShowPanel(WidgetBase& panel);
    void HidePanelsAndButtons();
    void ShowModePanel();
    void SetCaption(int mode, int textId);

    ScreenRoot m_root;
    ConnectionList m_connections;
};

void ShowRouteBlockedBanner(GameScreen& screen);

// The application's current screen when it is a game screen, else null.
GameScreen* CurrentGameScreen();

// Builds the game screen over the main window (ScreenParent) and makes it the current screen; the
// previous screen is released only then.
void ShowGameScreen();
