// Moving the active player's settings between the files and the application's live copy, and the
// player changes that touch the live copy.
#pragma once

#include "app/profile/user_settings.h"

#include <string>
#include <string_view>
#include <vector>

// Live copy := the profile; then the volumes and the sound switch go to the sound layer.
void ApplyProfile(const UserProfile& profile, const LiveProfile& live);

// Stores the live copy as the settings of the player it belongs to. When the game's player has left the
// list (another game deleted them, or a hand took them out), nothing is stored: the game takes the list's
// active player, whose stored settings replace the live copy. False when the file could not be written,
// when the list holds no player (it was never written), or when the list file may not be read (the player
// may be no longer listed). Throws kNoActiveUserError.
bool SaveActiveUserProfile(const LiveProfile& live);
// Applies the active player's stored settings, defaults where the file has none. Throws kNoActiveUserError.
void ApplyActiveUserProfile(const LiveProfile& live);
// Stores the live copy for the current player, makes the named player active and applies that player's
// settings when they are stored complete; otherwise the live copy stays and becomes the new player's
// at the next save. Throws kNoSuchUserError. False when a file could not be written; when it was the
// list, the switch did not happen and the live copy is left alone.
bool SwitchActiveUser(const LiveProfile& live, const std::u16string& name);
// Keeps a copy of the active player's settings file when it is damaged, before a save replaces it.
// The copy's name; empty when there was nothing to keep or it could not be kept.
std::u16string KeepDamagedActiveSettings();

// What a change of the player list came to: made and written; refused as the list already names a player
// so (perhaps one another game on the folder made); refused by the list's other rules; or not written,
// which leaves every file as it was.
enum class PlayerChange { Made, NameTaken, Refused, NotSaved };

// The list changes of the player requests.
PlayerChange AddPlayer(const std::u16string& name);
PlayerChange RenamePlayer(const std::u16string& oldName, const std::u16string& newName);
// The first start's player, in one write of the list: the entered name is added when the list does not
// name it, chosen when it does, and made active. A placeholder player (start-up's "Player 1") that no
// game ever stored settings for gives way to it. A chosen player brings their stored settings, with the
// language just chosen; a new one takes the live copy over.
PlayerChange MakeFirstStartPlayer(const LiveProfile& live, const std::u16string& name,
                                  std::u16string_view placeholder);
// Removes the player and its files. When it was active, the first remaining player becomes active and
// its stored settings replace the live copy; a player without a complete settings file takes over
// the live copy instead. The removed player's live settings are never stored over another's file.
PlayerChange DeletePlayer(const LiveProfile& live, const std::u16string& name);
