// The game screen's widget kinds and their models: the boards that turn the pen and keys into
// recorded commands and advance the world once per frame, the toolbar buttons, the seven tower-kind
// buttons, the information panels, the caption and the fading banner. Each kind forwards every
// event to its listeners (the screen's slot) before its own handler runs.
#pragma once

#include "gui/buttons/focus_button.h"
#include "gui/core/widget.h"
#include "gui/models/model.h"
#include "screens/game/game_painters.h"

#include <memory>
#include <string>

// The user events the game screen acts on (OnUserEvent), with their senders.
enum GameScreenUserEvent {
    kUserAlignPanels = 0,    // a board tap begins: the panels follow the selection
    kUserCreatureGone = 1,   // the creature panel's creature is gone
    kUserClearSelection = 2, // the board's right button
    kUserReleaseKinds = 4,   // a tap inspected a creature
    kUserShowTower = 5,      // a tap selected a tower
};

// The caption names the chosen tower kind or the inspected creature. A LabelModel (not a bare text
// model) so that the layout item's id and caption go in as for every label.
class CaptionModel : public LabelModel {
public:
    static constexpr int kTowerKind = 0;
    static constexpr int kCreature = 1;
    static constexpr int kEmpty = kCaptionModeEmpty;

    int Mode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    int TextId() const { return m_textId; }
    void SetTextId(int id) { m_textId = id; }

private:
    int m_mode = kEmpty;
    int m_textId = 0;
};

// A short notice that fades: its colour (r | g << 8 | b << 16) and the frames it has left.
class BannerModel : public LabelModel {
public:
    int Colour() const { return m_colour; }
    void SetColour(int colour) { m_colour = colour; }
    int FramesLeft() const { return m_framesLeft; }
    void SetFramesLeft(int frames) { m_framesLeft = frames; }

private:
    int m_colour = 0;
    int m_framesLeft = 0;
};

// The module player of the screens' music.
inline constexpr int kMusicPlayer = 0;

// Render-cache glyph ids of the buttons' pictures; kNoGlyph until the layout writes them.
inline constexpr int kNoGlyph = -1;

// A tower-kind button: lit while its kind is chosen; its value is the layout item's index plus the
// kind (8..14), which its row events carry.
class TowerKindModel : public TextModel {
public:
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    int Value() const { return m_value; }
    void SetValue(int value) { m_value = value; }
    int SelectedGlyph() const { return m_selectedGlyph; }
    int NormalGlyph() const { return m_normalGlyph; }
    void SetGlyphs(int selected, int normal)
    {
        m_selectedGlyph = selected;
        m_normalGlyph = normal;
    }

private:
    bool m_selected = false;
    int m_value = -1;
    int m_selectedGlyph = kNoGlyph;
    int m_normalGlyph = kNoGlyph;
};

class MenuButtonModel : public ButtonModel {
public:
    int NormalGlyph() const { return m_normalGlyph; }
    int PressedGlyph() const { return m_pressedGlyph; }
    void SetGlyphs(int normal, int pressed)
    {
        m_normalGlyph = normal;
        m_pressedGlyph = pressed;
    }

private:
    int m_normalGlyph = kNoGlyph;
    int m_pressedGlyph = kNoGlyph;
};

// The full-screen layer behind everything of the game screen.
class ScreenRoot : public Widget {
public:
    ScreenRoot();

protected:
    void OnEvent(plexa::event& e) override;
};

// The full-screen backdrop over item (0, 1).
class GameBackdrop : public Widget {
public:
    GameBackdrop();

protected:
    void OnEvent(plexa::event& e) override;
};

// The target of the world's posted notifications: everything it receives goes to its listeners.
class EventReceiver : public Widget {
public:
    EventReceiver();
};

// What both boards share: the cursor follows the board's focus, every frame-presented event advances
// the game (RunGameFrame) and every paint paints the board.
class GameBoard : public EventCaptureWidget {
public:
    // The painted-frame counter and the music volume the board fades out.
    int& PaintedFrames() { return GetState().values[0]; }
    int& FadingVolume() { return GetState().values[1]; }

protected:
    explicit GameBoard(unsigned windowFlags);

    void OnEvent(plexa::event& e) override;
    virtual void OnPen(const plexa::pointer_event&) {}
    virtual void OnKey(const plexa::key_event&) {}
};

// The board of live play: taps and keys become board-tap commands.
class PlayBoard : public GameBoard {
public:
    PlayBoard();

protected:
    void OnPen(const plexa::pointer_event& p) override;
    void OnKey(const plexa::key_event& k) override;
};

// The board of playback (the tutorial): it takes no input.
class PlaybackBoard : public GameBoard {
public:
    PlaybackBoard();
};

// Left and Right move within the focus group, Up and Down leave it (kind, menu and next-wave buttons).
extern const ArrowMoves kToolbarArrows;
// The upgrade and sell buttons, stacked beside the tower: Left and Right leave the group, Up and
// Down move within it, always forward.
extern const ArrowMoves kStackedArrows;

// A toolbar push button: the pen and key clicks of every button, its own arrows and painter.
class ToolbarButton : public FocusButton {
protected:
    ToolbarButton(std::shared_ptr<ButtonModel> model, const ArrowMoves& arrows);
};

class GameMenuButton : public ToolbarButton {
public:
    GameMenuButton();

protected:
    void PaintFace(const plexa::paint_event& paint) override;
};

class NextWaveButton : public ToolbarButton {
public:
    NextWaveButton();

protected:
    void PaintFace(const plexa::paint_event& paint) override;
};

class UpgradeButton : public ToolbarButton {
public:
    UpgradeButton();

protected:
    void PaintFace(const plexa::paint_event& paint) override;
};

class SellButton : public ToolbarButton {
public:
    SellButton();

protected:
    void PaintFace(const plexa::paint_event& paint) override;
};

// One of the seven tower-kind buttons. Pen and keys send a row event with its value; the screen
// chooses the kind (releasing every kind button) and then the button lights itself.
class TowerKindButton : public FocusWidget {
public:
    TowerKindButton();

protected:
    void OnEvent(plexa::event& e) override;

private:
    void OnPen(const plexa::pointer_event& p);
    void OnKey(const plexa::key_event& k);
    void OnRow();
};

class TowerPanel : public Widget {
public:
    TowerPanel();

protected:
    void OnEvent(plexa::event& e) override;
};

class CreaturePanel : public Widget {
public:
    CreaturePanel();

protected:
    void OnEvent(plexa::event& e) override;
};

class ModePanel : public Widget {
public:
    ModePanel();

protected:
    void OnEvent(plexa::event& e) override;
};

class KindCaption : public Widget {
public:
    KindCaption();

protected:
    void OnEvent(plexa::event& e) override;
};

class TowerBar : public Widget {
public:
    TowerBar();

protected:
    void OnEvent(plexa::event& e) override;
};

// Skipped by the pen's hit test, so taps reach the board beneath it.
class BannerLabel : public Widget {
public:
    BannerLabel();

    // Shows the text in the colour for the number of frames; the painter fades and hides it.
    void Show(std::u16string text, int colour, int frames);

protected:
    void OnEvent(plexa::event& e) override;
};
