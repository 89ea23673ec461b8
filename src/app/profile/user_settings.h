// One player's settings file, "UserSettings<id>.xml": the options and the statistics per difficulty.
#pragma once

#include "app/profile/options.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct UserProfile {
    std::u16string name;
    Options options;
    std::vector<DifficultyStats> statistics;

    UserProfile() = default;
    explicit UserProfile(std::u16string userName) : name(std::move(userName)) {}
};

// A negative id names no file: nothing is read, kept, written or deleted for it.
std::u16string UserSettingsFileName(int id);
// Never written or read; deleted together with its player.
std::u16string UserDataFileName(int id);
// The id in the name of a player's settings or data file; none for any other name.
std::optional<int> PlayerFileId(std::string_view fileName);

// Reads the player's settings into the profile; fields the file lacks keep the profile's values.
// True when both the options and the statistics were found. A file cut short gives what was read
// before the cut.
bool LoadUserSettings(UserProfile& profile, int id);
// LoadUserSettings on the bytes of a settings file.
bool ReadUserSettings(UserProfile& profile, const std::string& bytes);
// True for bytes of a settings file that do not read whole (not well-formed, or without either
// element); no bytes (no file) are no damage.
bool IsUserSettingsDamaged(const std::string& bytes);
// Keeps a copy of the player's settings file when it is damaged (KeepDamagedSettingsFile). The copy's
// name, empty when the file is sound or missing; none when a damaged file could not be copied.
std::optional<std::u16string> KeepDamagedUserSettings(int id);
// Replaces the player's settings file, a damaged one only once it is kept as a copy; false when
// nothing was written.
bool SaveUserSettings(const UserProfile& profile, int id);
// The bytes SaveUserSettings writes.
std::string UserSettingsDocument(const UserProfile& profile);
// Deletes the player's data and settings files; missing files are no error.
void DeleteUserFiles(int id);
