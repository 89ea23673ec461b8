// One player's settings file, "UserSettings<id>.xml": the options and the statistics per difficulty.
#pragma once

#include "app/profile/options.h"

#include <string>
#include <vector>

struct UserProfile {
    std::u16string name;
    Options options;
    std::vector<DifficultyStats> statistics;

    UserProfile() = default;
    explicit UserProfile(std::u16string userName) : name(std::move(userName)) {}
};

std::u16string UserSettingsFileName(int id);
// Never written or read; deleted together with its player.
std::u16string UserDataFileName(int id);

// Reads the player's settings into the profile; fields the file lacks keep the profile's values.
// True when both the options and the statistics were found.
bool LoadUserSettings(UserProfile& profile, int id);
// LoadUserSettings on the bytes of a settings file.
bool ReadUserSettings(UserProfile& profile, const std::string& bytes);
// Replaces the player's settings file; false when it could not be written.
bool SaveUserSettings(const UserProfile& profile, int id);
// The bytes SaveUserSettings writes.
std::string UserSettingsDocument(const UserProfile& profile);
// Deletes the player's data and settings files; missing files are no error.
void DeleteUserFiles(int id);
