// The local high-score tables "hiscore_<kind>.xml", one per game kind, and the names of the replay files.
// The same table and reader carry the tables the score server sends.
#pragma once

#include "base/files.h"
#include "game/towers/tower_grid.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class TiXmlElement;

struct HighScoreEntry {
    int score = 0;
    int file_index = 0;
    std::u16string name;
    std::vector<TowerRecord> towers;
    // Only server tables carry it; never written to the local file.
    std::u16string os;
};

// The number of places a table keeps and saves.
inline constexpr int kHighScorePlaces = 10;

class HighScoreTable {
public:
    // Highest score first; equal scores in insertion order.
    using Entries = std::multimap<int, HighScoreEntry, std::greater<int>>;

    explicit HighScoreTable(int kind) : m_kind(kind) {}

    // Reads "hiscore_<kind>.xml". False for a missing or unreadable file, or when a record was skipped.
    // A file cut short gives the records before the cut.
    bool Load(int boardOffset);
    // Reads one high-score document and inserts its records, without a limit. A record or tower with a
    // missing or unreadable attribute is skipped (the result is then false); the others are kept.
    bool LoadFromStream(int boardOffset, StreamHandle stream);
    bool LoadFromBytes(int boardOffset, const std::string& bytes);
    // Writes the first ten entries, over a damaged file only once it is kept as a copy
    // (KeepDamagedHighScores); false when nothing was written.
    bool Save(int boardOffset) const;
    // The bytes Save writes.
    std::string Document(int boardOffset) const;

    // The entry's place 0..9, or -1 when it does not place; the entry stays in the table either way,
    // unless a limit then drops the last entry.
    int Insert(HighScoreEntry entry);
    // Keeps only the first count entries in table order, now and after every later insert: the table
    // ends as it would holding every entry and cut once at the end.
    void LimitEntries(std::size_t count);
    // The smallest replay number from 0 up that no entry uses and isTaken, when given, does not refuse;
    // without it, one from 0 to the entry count.
    int FirstFreeFileIndex(const std::function<bool(int)>& isTaken = {}) const;
    // The replay numbers of the first count entries in table order.
    std::set<int> FileIndices(std::size_t count = std::numeric_limits<std::size_t>::max()) const;

    int Kind() const { return m_kind; }
    const Entries& GetEntries() const { return m_entries; }

private:
    Entries m_entries;
    std::size_t m_maxEntries = std::numeric_limits<std::size_t>::max();
    int m_kind;
};

std::u16string HighScoreFileName(int kind);
// Keeps a copy of "hiscore_<kind>.xml" when it does not read whole (KeepDamagedSettingsFile). The
// copy's name, empty when the file is sound or missing; none when a damaged file could not be copied.
std::optional<std::u16string> KeepDamagedHighScores(int kind);
// "replay_<kind>_<file index>.txt" in the settings folder.
std::u16string ReplayFileName(int fileIndex, int kind);
// Whether anything stands under the replay's name in the settings folder: the replay of a record a
// damaged table lost is not the table's, yet its kept copy still names it.
bool ReplayFileExists(int fileIndex, int kind);
// Deletes the replays of the numbers, except those that a kept copy of the damaged table still names
// (a copy may be put back).
void DeleteReplaysNotKept(int kind, const std::set<int>& fileIndices);
// What entering a finished game's result in the local table came to.
struct LocalResultEntry {
    static constexpr int kNotPlaced = -1;
    // 0..9; kNotPlaced when it did not place or was not saved.
    int place = kNotPlaced;
    // The replay number, given whenever the player was known, also when the result did not place.
    int fileIndex = -1;
    // The result placed but was not saved.
    bool saveFailed = false;
    // The table's file was damaged and is kept as a copy.
    bool damagedTableKept = false;
};
// Enters a result in the local table of the kind under the active player; a placed entry has its replay
// written (writeReplay, given its number; false when not written) and the table saved. A damaged table is
// kept as a copy first. A new replay never takes a number whose file is on disk, which may be the replay of
// a record a damaged table lost; the replays of entries the save leaves out go instead, so that their
// numbers are given out again. An entry whose replay or table was not written is not entered. Without an
// active player (a damaged or missing list) nothing is entered, which must not cost the finished game. The
// session's own player (beside another user's list) has nothing entered nor written: a result that would
// place is not saved.
LocalResultEntry EnterLocalResult(int kind, int boardOffset, int score, const std::vector<TowerRecord>& towers,
                                  const std::function<bool(int)>& writeReplay);
// One "tower" element per record, its cell stored relative to the board offset (the field's border).
void AppendTowerElements(const std::vector<TowerRecord>& towers, TiXmlElement& parent, int boardOffset);
