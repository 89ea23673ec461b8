// One player's options and statistics per difficulty: the live copy the Application holds and what each
// player's settings file stores.
#pragma once

#include <string>
#include <vector>

// The file's names are crossed on purpose: "sound_wav" is the music volume, "sound_music" the effects volume.
struct Options {
    bool sound = true;
    int sound_wav = 30;
    int sound_music = 30;
    int quick_game_type = 0;
    std::u16string language = u"en";
    std::u16string group_name;

    bool GetSound() const { return sound; }
    void SetSound(bool on) { sound = on; }
    const std::u16string& GetLanguage() const { return language; }
    void SetLanguage(const std::u16string& code) { language = code; }
    const std::u16string& GetGroupName() const { return group_name; }
    void SetGroupName(const std::u16string& name) { group_name = name; }

    bool operator==(const Options&) const = default;
};

struct DifficultyStats {
    int difficulty = 0;
    int average_level = 0;
    int games_started = 0;
    int finished_games = 0;

    bool operator==(const DifficultyStats&) const = default;
};

// The application's live options and statistics of the active player.
struct LiveProfile {
    Options& options;
    std::vector<DifficultyStats>& statistics;
};

// Replaces the record of the same difficulty in place, otherwise appends it.
inline void UpsertDifficultyStats(std::vector<DifficultyStats>& stats, const DifficultyStats& record)
{
    for (DifficultyStats& existing : stats) {
        if (existing.difficulty == record.difficulty) {
            existing = record;
            return;
        }
    }
    stats.push_back(record);
}
