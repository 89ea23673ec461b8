// The players screen: the players by name with the active one marked and preselected, and the
// buttons that create, rename and delete a player or make the chosen one active. Select is the only
// way back to the main menu.
#pragma once

#include "app/resources/required_content.h"
#include "gui/buttons/text_button.h"
#include "gui/display/text_label.h"
#include "gui/lists/list_box.h"
#include "screens/screen.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class UserList;

// One player of the list: the name the row shows, and whether that player is the active one.
class PlayerEntry : public ListEntry {
public:
    PlayerEntry(std::u16string playerName, bool isActive)
        : name(std::make_shared<std::u16string>(std::move(playerName))), active(isActive)
    {
    }

    std::shared_ptr<std::u16string> name;
    bool active;
};

// The players list's row: the name, shaded while selected, with a check mark on the active player.
class PlayerListRow : public ListRow {
public:
    explicit PlayerListRow(std::shared_ptr<ClipPanel> panel) : ListRow(std::move(panel)) {}

    // The width kept free for the mark at the row's right end.
    static constexpr int kMarkSpace = 16;

protected:
    void Paint(const plexa::paint_event& paint) override;
};

struct PlayersView : PolymorphicBase {
    std::shared_ptr<TextLabel> title;
    std::shared_ptr<TextButton> newPlayer;
    std::shared_ptr<TextButton> rename;
    std::shared_ptr<TextButton> remove;
    std::shared_ptr<TextButton> select;
    std::shared_ptr<PlayerListBox> list;
    FramePanel frame;
};

class PlayersScreen : public Screen<PlayersScreen, PlayersView> {
public:
    // Reads the player list; throws "There is no active user!" when its active id names no player.
    explicit PlayersScreen(const ParentWindow& parent);

    void Layout(const ParentWindow& parent);
    // New, rename and delete run their request's dialog and, once a step was taken, made or refused, show
    // the list "users.txt" holds, with the players other games on the folder made or deleted; a name
    // refused as taken is told. Select makes the chosen player active and goes back to the main menu. When
    // the list no longer holds the chosen player (deleted by another game on the folder), rename, delete
    // and select do nothing but show the list anew. Rename, delete and select do nothing without a chosen
    // row.
    void OnClick(const GuiEvent& click);

    // The names in list order.
    std::vector<std::u16string> Names() const;

private:
    // The players "users.txt" holds (or this list read from it), the active one marked and chosen.
    void ShowListedPlayers();
    void ShowListedPlayers(const UserList& users);
    // After a step: the players "users.txt" holds, the active one marked. The choice goes to the player
    // named `chosen` while listed, else to the active one; with none given, none is chosen.
    void ShowListedPlayersAfterStep(const std::optional<std::u16string>& chosen);
    // The entries of the list's players, the active one marked; returns the index of the active one's.
    int ListPlayers(const UserList& users);
    // True when "users.txt" still names the chosen player; otherwise the screen shows what it names.
    bool IsChosenStillListed();
    void AddPlayer();
    void RenameChosen();
    void DeleteChosen();
    void SelectChosen();
    // The chosen row's player; only with a row chosen.
    const PlayerEntry& Chosen() const;
    // The chosen row's name; none without a chosen row.
    std::optional<std::u16string> ChosenName() const;
    // Marks the entries of the active player's name; returns the index of the one that is chosen for
    // it (the last), or none.
    int MarkActive(const std::u16string& active);
};

// Builds the players screen and makes it the current screen (ShowPlayersCommand).
void ShowPlayersScreen();
