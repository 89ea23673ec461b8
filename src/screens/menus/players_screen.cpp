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
#include <optional>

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
    list->List().SetSelected(ListPlayers(users));
    list->Panel().NotifyModelChanged();
}

void PlayersScreen::ShowListedPlayersAfterStep(const std::optional<std::u16string>& chosen)
{
    // Another game on the folder may have changed the list since the screen last read it.
    UserList users;
    users.Load();
    const int active = ListPlayers(users);
    int index = ListBoxModel::kNone;
    if (chosen) {
        const std::vector<std::u16string> names = Names();
        const auto found = std::find(names.begin(), names.end(), *chosen);
        index = found == names.end() ? active : static_cast<int>(found - names.begin());
    }
    list->List().SetSelected(index);
    list->Panel().NotifyModelChanged();
}

int PlayersScreen::ListPlayers(const UserList& users)
{
    const std::u16string active = users.GetActiveUserName();
    std::vector<std::shared_ptr<ListEntry>>& players = list->List().Entries();
    players.clear();
    for (const UserPtr& user : users.Users()) players.push_back(std::make_shared<PlayerEntry>(user->name, false));
    return MarkActive(active);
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

std::optional<std::u16string> PlayersScreen::ChosenName() const
{
    if (!list->List().HasSelection()) return std::nullopt;
    return *Chosen().name;
}

void PlayersScreen::AddPlayer()
{
    // The pressed look shows before the dialog covers the screen.
    plexa::window::update(newPlayer->Handle());
    NewUserRequest request;
    request.Run();
    if (!request.done) return;
    // A name refused neither as taken nor unwritten was refused for want of an id.
    if (request.nameTaken)
        ShowTextNotice(players_item::kNameInUseTextId);
    else if (request.failed && !request.notSaved && !HasPlayerIdLeft())
        ShowTextNotice(storage_text::kNoMorePlayers);
    ShowListedPlayersAfterStep(ChosenName());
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
    if (!request.done) return;
    if (request.nameTaken) ShowTextNotice(players_item::kNameInUseTextId);
    ShowListedPlayersAfterStep(request.failed ? request.oldName : request.newName);
}

void PlayersScreen::DeleteChosen()
{
    if (!IsChosenStillListed()) return;
    plexa::window::update(remove->Handle());
    DeleteUserRequest request(*Chosen().name, true);
    request.Run();
    // Deleted, the choice goes to the player that is active now, so Select leaves at once.
    if (request.done) ShowListedPlayersAfterStep(request.name);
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

void ShowPlayersScreen() { ShowScreen<PlayersScreen>(); }
