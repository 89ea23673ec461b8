// The active player's settings between "users.txt", the settings files and the live copy.
#include "app/profile/active_user.h"

#include "app/profile/user_list.h"
#include "sound/sound_system.h"

#include <algorithm>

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

bool SaveActiveUserProfile(const LiveProfile& live)
{
    UserList list;
    list.Load();
    // No list was ever written (a folder that takes no files): there is nowhere to store the settings.
    if (list.Users().empty()) return false;
    UserProfile profile(list.GetActiveUserName());
    profile.options = live.options;
    profile.statistics = live.statistics;
    return SaveUserSettings(profile, list.ActiveId());
}

void ApplyActiveUserProfile(const LiveProfile& live)
{
    UserList list;
    list.Load();
    UserProfile profile(list.GetActiveUserName());
    LoadUserSettings(profile, list.ActiveId());
    ApplyProfile(profile, live);
}

bool SwitchActiveUser(const LiveProfile& live, const std::u16string& name)
{
    bool saved = SaveActiveUserProfile(live);
    UserList list;
    list.Load();
    list.SelectUser(name);
    // Unsaved, the switch did not happen: the live copy stays the player's who is still active.
    if (!list.Save()) return false;
    UserProfile profile(name);
    if (LoadUserSettings(profile, list.ActiveId())) ApplyProfile(profile, live);
    return saved;
}

std::u16string KeepDamagedActiveSettings()
{
    UserList list;
    list.Load();
    if (!list.FindActiveUserName()) return {};
    return KeepDamagedUserSettings(list.ActiveId()).value_or(std::u16string());
}

namespace {

PlayerChange SaveChanged(UserList& list, bool changed)
{
    if (!changed) return PlayerChange::Refused;
    return list.Save() ? PlayerChange::Made : PlayerChange::NotSaved;
}

} // namespace

PlayerChange AddPlayer(const std::u16string& name)
{
    UserList list;
    list.Load();
    return SaveChanged(list, list.AddUser(name));
}

PlayerChange RenamePlayer(const std::u16string& oldName, const std::u16string& newName)
{
    UserList list;
    list.Load();
    return SaveChanged(list, list.RenameUser(oldName, newName));
}

PlayerChange DeletePlayer(const LiveProfile& live, const std::u16string& name)
{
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
    if (list.ActiveId() != previousActiveId) {
        UserProfile profile(list.GetActiveUserName());
        if (LoadUserSettings(profile, list.ActiveId())) ApplyProfile(profile, live);
    }
    return PlayerChange::Made;
}
