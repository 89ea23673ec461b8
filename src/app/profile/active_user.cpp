// The active player's settings between "users.txt", the settings files and the live copy.
#include "app/profile/active_user.h"

#include "app/profile/user_list.h"
#include "sound/sound_system.h"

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
    saved = list.Save() && saved;
    UserProfile profile(name);
    if (LoadUserSettings(profile, list.ActiveId())) ApplyProfile(profile, live);
    return saved;
}

bool AddPlayer(const std::u16string& name)
{
    UserList list;
    list.Load();
    return list.AddUser(name) && list.Save();
}

bool RenamePlayer(const std::u16string& oldName, const std::u16string& newName)
{
    UserList list;
    list.Load();
    return list.RenameUser(oldName, newName) && list.Save();
}

bool DeletePlayer(const LiveProfile& live, const std::u16string& name)
{
    UserList list;
    list.Load();
    std::optional<int> id = list.FindUserId(name);
    int previousActiveId = list.ActiveId();
    if (!id || !list.RemoveUser(name) || !list.Save()) return false;
    DeleteUserFiles(*id);
    if (list.ActiveId() != previousActiveId) {
        UserProfile profile(list.GetActiveUserName());
        if (LoadUserSettings(profile, list.ActiveId())) ApplyProfile(profile, live);
    }
    return true;
}
