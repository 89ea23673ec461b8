// Any bytes as a player's settings file and as a high-score table: reading never fails unsafely, and
// what was read writes back to a document that reads the same and whole.
#include "app/profile/high_score_table.h"
#include "app/profile/user_settings.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int kBoardOffset = 2;

void CheckSettings(const std::string& bytes)
{
    UserProfile read;
    ReadUserSettings(read, bytes);
    UserProfile again;
    if (!ReadUserSettings(again, UserSettingsDocument(read))) std::abort();
    if (!(again.options == read.options) || again.statistics != read.statistics) std::abort();
}

bool SameEntry(const HighScoreEntry& a, const HighScoreEntry& b)
{
    return a.score == b.score && a.file_index == b.file_index && a.name == b.name && a.towers == b.towers;
}

void CheckHighScores(const std::string& bytes)
{
    HighScoreTable read(0);
    read.LoadFromBytes(kBoardOffset, bytes);
    HighScoreTable again(0);
    if (!again.LoadFromBytes(kBoardOffset, read.Document(kBoardOffset))) std::abort();
    std::size_t saved = std::min<std::size_t>(read.GetEntries().size(), kHighScorePlaces);
    if (again.GetEntries().size() != saved) std::abort();
    auto it = read.GetEntries().begin();
    for (const auto& [score, entry] : again.GetEntries()) {
        if (!SameEntry(entry, it->second)) std::abort();
        ++it;
    }
    read.Insert(HighScoreEntry{});
    read.FirstFreeFileIndex();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckSettings(bytes);
    CheckHighScores(bytes);
    return 0;
}
