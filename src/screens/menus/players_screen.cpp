// The players screen's layout, its list of players and the requests behind its buttons.
#include "screens/menus/players_screen.h"

#include "app/dialogs/notice_box.h"
#include "app/dialogs/player_requests.h"
#include "app/profile/active_user.h"
#include "app/profile/user_list.h"
#include "app/resources/required_content.h"
#include "app/resources/resource_manager.h"
#include "gui/lists/combo_box.h"
#include "gui/look/painters.h"
#include "gui/look/palette.h"
#include "gui/scene/scene_commands.h"

#include <algorithm>
#include <array>

namespace {

// The check mark's size and stroke, in pixels.
constexpr double kMarkSide = 10.0;
constexpr double kMarkStroke = 2.0;

void PaintActiveMark(const plexa::paint_event& paint)
{
    plexa::device d = plexa::create_paint_device(paint.dc, paint.origin_x, paint.origin_y);
    const plexa::rect& r = paint.bounds;
    const double x = r.x1 - PlayerListRow::kMarkSpace;
    const double y = (r.y0 + r.y1 - kMarkSide) / 2.0;
    // y grows upward: down to the corner, then up to the right.
    const std::array<plexa::dpoint, 3> tick = {{{x, y + kMarkSide * 0.5},
                                                 {x + kMarkSide * 0.35, y + kMarkSide * 0.1},
                                                 {x + kMarkSide, y + kMarkSide * 0.9}}};
    plexa::stroke_polyline(d, tick.data(), kMarkStroke, static_cast<int>(tick.size()), palette::kListOutline.colour,
                           palette::kOpaque);
    plexa::handle_release(d);
}

std::u16string ActiveUserName()
{
    UserList users;
    users.Load();
    return users.GetActiveUserName();
}

bool HasPlayerIdLeft()
{
    UserList users;
    users.Load();
    return users.HasIdLeft();
}

} // namespace

void PlayerListRow::Paint(const plexa::paint_event& paint)
{
    ClipToFrame();
    const auto* player = dynamic_cast<const PlayerEntry*>(Entry().get());
    Item().text = player ? player->name : nullptr;
    PaintSelectableItem(paint, Item(), kMarkSpace);
    if (player && player->active) PaintActiveMark(paint);
}

PlayersScreen::PlayersScreen(const ParentWindow& parent) : Screen(parent) { Layout(parent); }

void PlayersScreen::Layout(const ParentWindow&)
{
    using namespace players_item;
    Attach(title);
    ApplyItemConfig(*title, kGroup, kTitle);
    const std::pair<std::shared_ptr<TextButton>*, int> buttons[] = {
        {&newPlayer, kNew}, {&rename, kRename}, {&remove, kDelete}, {&select, kSelect}};
    for (const auto& [button, item] : buttons) {
        Attach(*button);
        ApplyItemConfigToButton(**button, kGroup, item);
    }
    PlaceFrame(kGroup, kFrame);

    const ItemConfig& box = LookupItemConfig(kGroup, kList);
    list = std::make_shared<PlayerListBox>(plexa::rect{box.x0, box.y0, box.x1, box.y1},
                                           [](std::shared_ptr<ClipPanel> panel) {
                                               return std::make_shared<PlayerListRow>(std::move(panel));
                                           });
    ShowListedPlayers();
}

void PlayersScreen::ShowListedPlayers()
{
    UserList users;
    users.Load();
    ShowListedPlayers(users);
}

void PlayersScreen::ShowListedPlayers(const UserList& users)
{
    const std::u16string active = users.GetActiveUserName();
    ListBoxModel& players = list->List();
    players.Entries().clear();
    for (const UserPtr& user : users.Users()) players.Entries().push_back(std::make_shared<PlayerEntry>(user->name, false));
    players.SetSelected(MarkActive(active));
    list->Panel().NotifyModelChanged();
}

void PlayersScreen::OnClick(const GuiEvent& click)
{
    using namespace players_item;
    const bool chosen = list->List().HasSelection();
    switch (click.widget_id) {
    case kNew: AddPlayer(); break;
    case kRename:
        if (chosen) RenameChosen();
        break;
    case kDelete:
        if (chosen) DeleteChosen();
        break;
    case kSelect:
        if (chosen) SelectChosen();
        break;
    default: break;
    }
}

std::vector<std::u16string> PlayersScreen::Names() const
{
    std::vector<std::u16string> names;
    for (const auto& entry : list->List().Entries()) names.push_back(*static_cast<const PlayerEntry&>(*entry).name);
    return names;
}

const PlayerEntry& PlayersScreen::Chosen() const
{
    return static_cast<const PlayerEntry&>(*list->List().SelectedEntry());
}

void PlayersScreen::AddPlayer()
{
    // The pressed look shows before the dialog covers the screen.
    plexa::window::update(newPlayer->Handle());
    NewUserRequest request;
    request.Run();
    // A name not in use was refused for want of an id.
    if (request.done && request.failed && !request.notSaved && !TellWhenNameIsInUse(request.name) &&
        !HasPlayerIdLeft())
        ShowTextNotice(storage_text::kNoMorePlayers);
    if (!request.done || request.failed) return;
    list->List().Entries().push_back(std::make_shared<PlayerEntry>(request.name, false));
    list->Panel().NotifyModelChanged();
}

bool PlayersScreen::IsChosenStillListed()
{
    // Another game on the folder may have deleted the player meanwhile.
    UserList users;
    users.Load();
    if (users.FindUserId(*Chosen().name)) return true;
    ShowListedPlayers(users);
    return false;
}

void PlayersScreen::RenameChosen()
{
    if (!IsChosenStillListed()) return;
    plexa::window::update(rename->Handle());
    RenameUserRequest request(*Chosen().name);
    request.Run();
    // Refused for a name this screen does not show, or a player gone meanwhile: the file tells.
    if (request.done && request.failed && !request.notSaved && !TellWhenNameIsInUse(request.newName))
        ShowListedPlayers();
    if (!request.done || request.failed) return;
    ListBoxModel& players = list->List();
    players.Entries()[static_cast<std::size_t>(players.Selected())] = std::make_shared<PlayerEntry>(request.newName, false);
    MarkActive(ActiveUserName());
    list->Panel().NotifyModelChanged();
}

void PlayersScreen::DeleteChosen()
{
    if (!IsChosenStillListed()) return;
    plexa::window::update(remove->Handle());
    DeleteUserRequest request(*Chosen().name, true);
    request.Run();
    // Refused for the last player, or a player gone meanwhile: the file tells.
    if (request.done && request.failed && !request.notSaved) ShowListedPlayers();
    if (!request.done || request.failed) return;
    ListBoxModel& players = list->List();
    players.RemoveEntry(players.Selected());
    // The choice goes to the player that is active now, so Select leaves at once.
    players.SetSelected(MarkActive(ActiveUserName()));
    list->Panel().NotifyModelChanged();
}

void PlayersScreen::SelectChosen()
{
    bool saved = false;
    {
        // Held from the look to the switch, so that no other game deletes the player in between.
        PlayerListLock lock;
        if (!IsChosenStillListed()) return;
        saved = SwitchActiveUser(Application::Instance()->Live(), *Chosen().name);
    }
    // The menu that follows names the player who is active on disk, switched or not.
    if (!saved) ShowTextNotice(storage_text::kSettingsNotSaved);
    if (!KeepDamagedActiveSettings().empty()) ShowTextNotice(storage_text::kSettingsKept);
    PostShowMainMenu(ShowMainMenuCommand());
}

int PlayersScreen::MarkActive(const std::u16string& active)
{
    int index = ListBoxModel::kNone;
    const auto& entries = list->List().Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto& player = static_cast<PlayerEntry&>(*entries[i]);
        player.active = *player.name == active;
        // Of two equal names the later one counts.
        if (player.active) index = static_cast<int>(i);
    }
    return index;
}

bool PlayersScreen::TellWhenNameIsInUse(const std::u16string& name) const
{
    const std::vector<std::u16string> names = Names();
    if (std::find(names.begin(), names.end(), name) == names.end()) return false;
    ShowTextNotice(players_item::kNameInUseTextId);
    return true;
}

void ShowPlayersScreen() { ShowScreen<PlayersScreen>(); }
