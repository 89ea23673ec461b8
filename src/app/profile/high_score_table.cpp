// The high-score file: <root version="2"><record name score file_index><tower row col type upgrade/>...</record>...</root>.
#include "app/profile/high_score_table.h"

#include "app/profile/stored_xml.h"
#include "app/profile/user_list.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <memory>
#include <sstream>

namespace {

constexpr const char* kTableRootName = "root";
constexpr const char* kTableVersion = "2";
constexpr const char* kRecordName = "record";
constexpr const char* kName = "name";
constexpr const char* kScore = "score";
constexpr const char* kFileIndex = "file_index";
constexpr const char* kOs = "os";
constexpr const char* kTowerName = "tower";
constexpr const char* kRow = "row";
constexpr const char* kCol = "col";
constexpr const char* kType = "type";
constexpr const char* kUpgrade = "upgrade";

std::u16string Widen(const std::string& ascii)
{
    // Each char becomes one char16_t unchanged, which reads right for the ASCII digits
    // std::to_string gives.
    return std::u16string(ascii.begin(), ascii.end());
}

// A stored coordinate plus the offset; false when the sum leaves the int range.
bool AddOffset(int stored, int boardOffset, int& cell)
{
    // Summed in long long so the check itself cannot overflow: a stored 2147483647 with offset 1
    // gives 2147483648, above INT_MAX, so the tower is refused instead of wrapping.
    long long sum = static_cast<long long>(stored) + boardOffset;
    if (sum < INT_MIN || sum > INT_MAX) return false;
    cell = static_cast<int>(sum);
    return true;
}

bool ReadTower(const TiXmlElement& element, int boardOffset, TowerRecord& tower)
{
    int row = 0;
    int col = 0;
    // The reads stop at the first one that fails; kind or level may already be written by then,
    // but the caller throws the tower away on false. Row becomes cellX and col becomes cellY.
    return ReadIntAttribute(element, kRow, row) && ReadIntAttribute(element, kCol, col) &&
           ReadIntAttribute(element, kType, tower.kind) && ReadIntAttribute(element, kUpgrade, tower.level) &&
           AddOffset(row, boardOffset, tower.cellX) && AddOffset(col, boardOffset, tower.cellY);
}

bool ReadRecord(const TiXmlElement& element, int boardOffset, HighScoreEntry& entry)
{
    if (!ReadTextAttribute(element, kName, entry.name) || !ReadIntAttribute(element, kScore, entry.score) ||
        !ReadIntAttribute(element, kFileIndex, entry.file_index))
        return false;
    // The os attribute is optional: when absent, entry.os stays empty; when present but
    // unreadable, the whole record fails.
    if (element.Attribute(std::string(kOs)) && !ReadTextAttribute(element, kOs, entry.os)) return false;
    // Every child element is read as a tower whatever its name, and one unreadable child makes the
    // whole record fail, so the caller drops the record and not just the tower.
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        TowerRecord tower;
        if (!ReadTower(*child, boardOffset, tower)) return false;
        entry.towers.push_back(tower);
    }
    return true;
}

} // namespace

std::u16string HighScoreFileName(int kind)
{
    // For example, kind 3 gives u"hiscore_3.xml".
    return u"hiscore_" + Widen(std::to_string(kind)) + u".xml";
}

std::u16string ReplayFileName(int fileIndex, int kind)
{
    // The kind comes before the index in the name, against the parameter order: index 4 of kind 3
    // gives u"replay_3_4.txt".
    return u"replay_" + Widen(std::to_string(kind)) + u"_" + Widen(std::to_string(fileIndex)) + u".txt";
}

bool ReplayFileExists(int fileIndex, int kind)
{
    std::error_code ec;
    // The status is taken without following links, so a dangling link still counts as present. An
    // error is reported through ec rather than thrown, and gives false.
    return std::filesystem::exists(std::filesystem::symlink_status(SettingsPath(ReplayFileName(fileIndex, kind)), ec));
}

void DeleteReplaysNotKept(int kind, const std::set<int>& fileIndices)
{
    if (fileIndices.empty()) return;
    HighScoreTable named(kind);
    // Every kept copy loads into one unlimited table, so a number named by any copy is spared.
    // Each load's false result is ignored, so a copy that only partly reads still protects the
    // records it does give.
    for (const std::string& copy : ReadDamagedSettingsCopies(HighScoreFileName(kind))) named.LoadFromBytes(0, copy);
    const std::set<int> kept = named.FileIndices();
    for (int index : fileIndices)
        if (!kept.count(index)) DeleteSettingsFile(ReplayFileName(index, kind));
}

void AppendTowerElements(const std::vector<TowerRecord>& towers, TiXmlElement& parent, int boardOffset)
{
    for (const TowerRecord& tower : towers) {
        // The element stays owned by the unique_ptr until LinkEndChild takes the raw pointer
        // through release.
        auto element = std::make_unique<TiXmlElement>(kTowerName);
        // Computed wide: a cell read from a hostile file may lie anywhere in the int range.
        element->SetAttribute(kRow, std::to_string(static_cast<long long>(tower.cellX) - boardOffset));
        element->SetAttribute(kCol, std::to_string(static_cast<long long>(tower.cellY) - boardOffset));
        element->SetAttribute(kType, tower.kind);
        element->SetAttribute(kUpgrade, tower.level);
        parent.LinkEndChild(element.release());
    }
}

bool HighScoreTable::Load(int boardOffset)
{
    return LoadFromStream(boardOffset, OpenSettingsFileReadOnly(HighScoreFileName(m_kind)));
}

bool HighScoreTable::LoadFromStream(int boardOffset, StreamHandle stream)
{
    std::ostringstream bytes;
    // A null stream, or one without a buffer, passes on empty bytes.
    if (stream && stream->rdbuf()) bytes << stream->rdbuf();
    stream.Release();
    return LoadFromBytes(boardOffset, std::move(bytes).str());
}

bool HighScoreTable::LoadFromBytes(int boardOffset, const std::string& bytes)
{
    TiXmlDocument document;
    // A file cut short keeps the records before the cut; the cut one is left out whole.
    const bool whole = ParseStoredXmlKeepingPart(document, bytes);
    const TiXmlElement* root = document.FirstChildElement();
    // A document with no root element inserts nothing and gives false.
    if (!root) return false;
    bool complete = whole;
    for (const TiXmlElement* element = root->FirstChildElement(); element; element = element->NextSiblingElement()) {
        // This applies only in a cut-short document and only to its last record. complete is
        // already false there because whole was false.
        if (!whole && !element->NextSiblingElement() && !IsStoredWhole(*element, bytes)) break;
        HighScoreEntry entry;
        // Records add to whatever the table already holds and are subject to any limit set by
        // LimitEntries.
        if (ReadRecord(*element, boardOffset, entry))
            Insert(std::move(entry));
        else
            complete = false;
    }
    return complete;
}

std::string HighScoreTable::Document(int boardOffset) const
{
    TiXmlDocument document;
    auto root = std::make_unique<TiXmlElement>(kTableRootName);
    // The version is written here, but LoadFromBytes never checks it.
    root->SetAttribute("version", kTableVersion);
    int saved = 0;
    // Only the first kHighScorePlaces entries in table order (highest score first) are written.
    for (auto it = m_entries.begin(); it != m_entries.end() && saved < kHighScorePlaces; ++it, ++saved) {
        const HighScoreEntry& entry = it->second;
        auto record = std::make_unique<TiXmlElement>(kRecordName);
        record->SetAttribute(kName, XmlText(entry.name));
        record->SetAttribute(kScore, entry.score);
        record->SetAttribute(kFileIndex, entry.file_index);
        AppendTowerElements(entry.towers, *record, boardOffset);
        root->LinkEndChild(record.release());
    }
    document.LinkEndChild(root.release());
    return CompactXml(document);
}

bool HighScoreTable::Save(int boardOffset) const
{
    // nullopt means a damaged file could not be copied, so nothing is written over it. An engaged
    // empty name (sound or missing file) lets the write go ahead.
    if (!KeepDamagedHighScores(m_kind)) return false;
    return WriteSettingsFile(HighScoreFileName(m_kind), Document(boardOffset));
}

int HighScoreTable::Insert(HighScoreEntry entry)
{
    // The score is taken before entry is moved into the map.
    int score = entry.score;
    // A multimap inserts after the entries of an equal key, so ties keep their insertion order.
    auto it = m_entries.insert(m_entries.upper_bound(score), {score, std::move(entry)});
    // Counted no further than the places: walking a long on-line table made each insert linear.
    int place = 0;
    // With scores 90, 80, 80, 70, a new 80 lands before 70 and counts place 3. The count stops at
    // kHighScorePlaces, so any later position gives -1.
    for (auto before = m_entries.begin(); before != it && place < kHighScorePlaces; ++before) ++place;
    // The erased entry is the last one in order: the lowest score, and the latest of equal ones.
    if (m_entries.size() > m_maxEntries) m_entries.erase(std::prev(m_entries.end()));
    return place < kHighScorePlaces ? place : -1;
}

void HighScoreTable::LimitEntries(std::size_t count)
{
    m_maxEntries = count;
    if (m_entries.size() <= count) return;
    m_entries.erase(std::next(m_entries.begin(), static_cast<std::ptrdiff_t>(count)), m_entries.end());
}

int HighScoreTable::FirstFreeFileIndex(const std::function<bool(int)>& isTaken) const
{
    const std::set<int> used = FileIndices();
    int index = 0;
    while (used.count(index) || (isTaken && isTaken(index))) ++index;
    return index;
}

std::set<int> HighScoreTable::FileIndices(std::size_t count) const
{
    std::set<int> indices;
    // The walk stops once count distinct numbers are gathered.
    for (auto it = m_entries.begin(); it != m_entries.end() && indices.size() < count; ++it)
        indices.insert(it->second.file_index);
    return indices;
}

std::optional<std::u16string> KeepDamagedHighScores(int kind)
{
    // The board offset does not decide whether a record reads.
    return KeepDamagedSettingsFile(HighScoreFileName(kind),
                                   [kind](const std::string& bytes) { return !HighScoreTable(kind).LoadFromBytes(0, bytes); });
}

LocalResultEntry EnterLocalResult(int kind, int boardOffset, int score, const std::vector<TowerRecord>& towers,
                                  const std::function<bool(int)>& writeReplay)
{
    LocalResultEntry result;
    HighScoreTable table(kind);
    // Load's result is ignored, so a damaged table still offers the records it read.
    table.Load(boardOffset);
    UserList users;
    users.Load();
    const std::optional<std::u16string> name = users.FindActiveUserName();
    // Without an active player, place stays kNotPlaced and fileIndex stays -1.
    if (!name) return result;
    // The session's own player plays beside another user's list, and the start said that scores cannot be
    // saved: nothing is written, not even a damaged table's copy, so that no file of this user's is left
    // that the other user's game may never replace. A result that would place is told as not saved.
    if (users.IsPlayingAsOwnPlayer()) {
        // The insert only works out the would-be place in memory. No replay or table is written.
        result.saveFailed = table.Insert({score, 0, *name, towers, {}}) != LocalResultEntry::kNotPlaced;
        return result;
    }
    const std::optional<std::u16string> kept = KeepDamagedHighScores(kind);
    // When the copy fails (nullopt), this stays false and the later Save refuses to write.
    result.damagedTableKept = kept && !kept->empty();

    HighScoreEntry entry;
    entry.name = *name;
    entry.score = score;
    entry.towers = towers;
    entry.file_index = table.FirstFreeFileIndex([kind](int index) { return ReplayFileExists(index, kind); });
    // These are the numbers before the insert, kept to find which replays the save pushes out.
    const std::set<int> stored = table.FileIndices();
    // Insert gets a copy, so entry.file_index stays readable afterwards.
    result.place = table.Insert(entry);
    result.fileIndex = entry.file_index;
    if (result.place == LocalResultEntry::kNotPlaced) return result;

    // The replay first: a saved entry always has its replay, and an entry not saved leaves none.
    const bool replayWritten = writeReplay(entry.file_index);
    if (!replayWritten || !table.Save(boardOffset)) {
        // The replay just written is removed, so a failed save leaves no replay without its entry.
        if (replayWritten) DeleteSettingsFile(ReplayFileName(entry.file_index, kind));
        result.place = LocalResultEntry::kNotPlaced;
        result.saveFailed = true;
        return result;
    }
    std::set<int> leftOut;
    // For example, if a full table of ten gets a new first place, its old tenth entry's number
    // lands in leftOut.
    std::ranges::set_difference(stored, table.FileIndices(kHighScorePlaces), std::inserter(leftOut, leftOut.end()));
    DeleteReplaysNotKept(kind, leftOut);
    return result;
}
