// The active player's settings between "users.txt", the settings files and the live copy.
#include "app/profile/active_user.h"

#include "app/profile/user_list.h"
#include "base/files.h"
#include "sound/sound_system.h"

#include <algorithm>
#include <filesystem>

void ApplyProfile(const UserProfile& profile, const LiveProfile& live)
{
    live.options = profile.options;
    live.statistics = profile.statistics;
    SoundSystem::SetMusicVolume(live.options.sound_wav);
    SoundSystem::SetEffectsVolume(live.options.sound_music);
    if (live.options.GetSound())
        SoundSystem::Resume();
    else
        SoundSystem::Pause();
}

namespace {

// The game plays on as the list's active player: their stored settings replace the live copy where they
// are complete; a player never stored takes the live copy over, as a new player does.
void TakeActivePlayer(const UserList& list, const LiveProfile& live)
{
    UserProfile profile(list.GetActiveUserName());
    if (LoadUserSettings(profile, list.ActiveId())) ApplyProfile(profile, live);
    UserList::HoldPlayerForSession(list.ActiveId());
}

// Stores the live copy under the player it belongs to, `list` being the list just read. When that player
// has left the list, the copy is nobody's: nothing is stored, and the game takes the list's active player.
bool StoreLiveCopy(const UserList& list, const LiveProfile& live)
{
    // A list this game may not read may no longer name its player: the settings are stored nowhere rather
    // than in a file that no list names; nor beside another user's list that it may not write.
    if (list.IsFileAnotherUsers()) return false;
    // The session's own player, beside another user's list, is stored nowhere.
    if (list.IsPlayingAsOwnPlayer()) return false;
    if (list.HasSessionPlayerLeft()) {
        TakeActivePlayer(list, live);
        return true;
    }
    UserProfile profile(list.GetActiveUserName());
    profile.options = live.options;
    profile.statistics = live.statistics;
    return SaveUserSettings(profile, list.ActiveId());
}

PlayerChange SaveChanged(UserList& list, bool changed)
{
    if (!changed) return PlayerChange::Refused;
    return list.Save() ? PlayerChange::Made : PlayerChange::NotSaved;
}

} // namespace

bool SaveActiveUserProfile(const LiveProfile& live)
{
    PlayerListLock lock;
    UserList list;
    list.Load();
    // No list was ever written (a folder that takes no files): there is nowhere to store the settings.
    if (list.Users().empty()) return false;
    return StoreLiveCopy(list, live);
}

void ApplyActiveUserProfile(const LiveProfile& live)
{
    UserList list;
    list.Load();
    UserProfile profile(list.GetActiveUserName());
    LoadUserSettings(profile, list.ActiveId());
    ApplyProfile(profile, live);
    UserList::HoldPlayerForSession(list.ActiveId());
}

bool SwitchActiveUser(const LiveProfile& live, const std::u16string& name)
{
    PlayerListLock lock;
    UserList list;
    list.Load();
    const bool saved = !list.Users().empty() && StoreLiveCopy(list, live);
    list.SelectUser(name);
    // Unsaved, the switch did not happen: the live copy stays the player's who is still active.
    if (!list.Save()) return false;
    TakeActivePlayer(list, live);
    return saved;
}

PlayerChange MakeFirstStartPlayer(const LiveProfile& live, const std::u16string& name,
                                  std::u16string_view placeholder)
{
    PlayerListLock lock;
    UserList list;
    list.Load();
    const bool listed = list.FindUserId(name).has_value();
    if (!listed && !list.AddUser(name)) return PlayerChange::Refused;
    list.SelectUser(name);
    const std::u16string placeholderName(placeholder);
    if (const std::optional<int> id = list.FindUserId(placeholderName);
        id && name != placeholderName && !std::filesystem::exists(SettingsPath(UserSettingsFileName(*id))))
        list.RemoveUser(placeholderName);
    if (!list.Save()) return PlayerChange::NotSaved;
    if (listed) {
        // A listed player brings their own settings; the language just chosen holds.
        const std::u16string language = live.options.GetLanguage();
        TakeActivePlayer(list, live);
        live.options.SetLanguage(language);
    } else {
        UserList::HoldPlayerForSession(list.ActiveId());
    }
    return PlayerChange::Made;
}

std::u16string KeepDamagedActiveSettings()
{
    UserList list;
    list.Load();
    if (!list.FindActiveUserName()) return {};
    return KeepDamagedUserSettings(list.ActiveId()).value_or(std::u16string());
}

PlayerChange AddPlayer(const std::u16string& name)
{
    PlayerListLock lock;
    UserList list;
    list.Load();
    if (list.FindUserId(name)) return PlayerChange::NameTaken;
    return SaveChanged(list, list.AddUser(name));
}

PlayerChange RenamePlayer(const std::u16string& oldName, const std::u16string& newName)
{
    PlayerListLock lock;
    UserList list;
    list.Load();
    // A player gone meanwhile is refused for that, whatever the new name.
    if (list.FindUserId(oldName) && list.FindUserId(newName)) return PlayerChange::NameTaken;
    return SaveChanged(list, list.RenameUser(oldName, newName));
}

PlayerChange DeletePlayer(const LiveProfile& live, const std::u16string& name)
{
    // Held until the files are gone, so that no other game writes the player back meanwhile.
    PlayerListLock lock;
    UserList list;
    list.Load();
    std::optional<int> id = list.FindUserId(name);
    int previousActiveId = list.ActiveId();
    // The files go only once the list no longer names the player, and never while a player it still
    // names holds their id.
    const PlayerChange change = SaveChanged(list, id && list.RemoveUser(name));
    if (change != PlayerChange::Made) return change;
    const bool idStillNamed = std::ranges::any_of(list.Users(), [&](const UserPtr& user) { return user->id == *id; });
    if (!idStillNamed) DeleteUserFiles(*id);
    if (list.ActiveId() != previousActiveId) TakeActivePlayer(list, live);
    return PlayerChange::Made;
}
