// The game screen's widget holder: the two notice texts, the backdrop, the board (live or playback),
// the toolbar, the panels, the caption, the kind buttons and the banner. Building it starts the game
// music and the game's frame period; destroying it pauses the world and switches them back.
#pragma once

#include "game/tables/tower_models.h"
#include "gui/core/views.h"
#include "screens/game/game_widgets.h"

#include <array>
#include <memory>
#include <string>

struct GameView : PolymorphicBase {
    GameView();
    ~GameView() override;

    std::u16string routeBlockedText;
    std::u16string bonusText;
    GameBackdrop backdrop;
    std::shared_ptr<EventReceiver> eventReceiver;
    // Exactly one board exists: the play board in live play, the playback board in playback.
    std::shared_ptr<PlayBoard> playBoard;
    std::shared_ptr<PlaybackBoard> playbackBoard;
    std::shared_ptr<GameMenuButton> menuButton;
    std::shared_ptr<NextWaveButton> nextWaveButton;
    std::shared_ptr<UpgradeButton> upgradeButton;
    std::shared_ptr<SellButton> sellButton;
    std::shared_ptr<TowerPanel> towerPanel;
    std::shared_ptr<CreaturePanel> creaturePanel;
    std::shared_ptr<ModePanel> modePanel;
    std::shared_ptr<KindCaption> caption;
    std::shared_ptr<TowerBar> towerBar;
    std::array<std::shared_ptr<TowerKindButton>, kTowerKindCount> kindButtons;
    BannerLabel banner;

    // The board that exists (null only before the layout made it).
    GameBoard* Board() const;
};
