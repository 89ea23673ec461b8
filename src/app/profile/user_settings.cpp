// The settings file: <root version="1"><options>six elements</options><statistics>records</statistics></root>.
#include "app/profile/user_settings.h"

#include "app/profile/stored_xml.h"
#include "base/files.h"

#include <climits>
#include <memory>
#include <utility>

namespace {

constexpr const char* kSettingsRootName = "root";
constexpr const char* kSettingsVersion = "1";
constexpr const char* kOptionsName = "options";
constexpr const char* kStatisticsName = "statistics";
constexpr const char* kStatisticName = "statistic";
// Each option and each statistic record is an element; an option's value sits in its attribute of
// this name, as text.
constexpr const char* kValue = "value";
constexpr const char* kTrue = "true";
constexpr const char* kFalse = "false";

// The options in the file's order; the volume keys are crossed on purpose (see Options).
constexpr const char* kSound = "sound";
constexpr const char* kMusicVolume = "sound_wav";
constexpr const char* kEffectsVolume = "sound_music";
constexpr const char* kQuickGameType = "quick_game_type";
constexpr const char* kLanguage = "language";
constexpr const char* kGroupName = "group_name";

constexpr const char* kDifficulty = "difficulty";
constexpr const char* kAverageLevel = "average_level";
constexpr const char* kGamesStarted = "games_started";
constexpr const char* kFinishedGames = "finished_games";

// The two player files: prefix, the id in decimal, suffix.
constexpr std::u16string_view kSettingsPrefix = u"UserSettings";
constexpr std::u16string_view kSettingsSuffix = u".xml";
constexpr std::u16string_view kDataPrefix = u"UserData";
constexpr std::u16string_view kDataSuffix = u".txt";

// Ids are never negative in a list: a negative one (a session's own player) names no file of the folder.
bool NamesAFile(int id) { return id >= 0; }

// The digits are ASCII, so each one widens to a single UTF-16 unit: prefix u"UserSettings", id 7
// and suffix u".xml" give u"UserSettings7.xml".
std::u16string NumberedFileName(std::u16string_view prefix, int id, std::u16string_view suffix)
{
    std::string digits = std::to_string(static_cast<unsigned>(id));
    std::u16string name(prefix);
    name.append(digits.begin(), digits.end());
    name.append(suffix);
    return name;
}

void AddValueElement(TiXmlElement& parent, const char* name, const std::string& value)
{
    // The unique_ptr owns the element until LinkEndChild takes it, so nothing leaks if building
    // the value throws first.
    auto element = std::make_unique<TiXmlElement>(name);
    element->SetAttribute(kValue, value);
    parent.LinkEndChild(element.release());
}

void WriteOptionsElement(TiXmlElement& root, const Options& options)
{
    auto element = std::make_unique<TiXmlElement>(kOptionsName);
    // The six options are written in a fixed order, with sound as "true" or "false"; the texts go
    // through XmlText, so a lone surrogate is written as U+FFFD.
    AddValueElement(*element, kSound, options.sound ? kTrue : kFalse);
    AddValueElement(*element, kMusicVolume, std::to_string(options.sound_wav));
    AddValueElement(*element, kEffectsVolume, std::to_string(options.sound_music));
    AddValueElement(*element, kQuickGameType, std::to_string(options.quick_game_type));
    AddValueElement(*element, kLanguage, XmlText(options.language));
    AddValueElement(*element, kGroupName, XmlText(options.group_name));
    root.LinkEndChild(element.release());
}

void WriteStatisticsElement(TiXmlElement& root, const std::vector<DifficultyStats>& statistics)
{
    auto element = std::make_unique<TiXmlElement>(kStatisticsName);
    // One statistic element per record, in the vector's order, each with four integer attributes.
    for (const DifficultyStats& record : statistics) {
        auto child = std::make_unique<TiXmlElement>(kStatisticName);
        child->SetAttribute(kDifficulty, record.difficulty);
        child->SetAttribute(kAverageLevel, record.average_level);
        child->SetAttribute(kGamesStarted, record.games_started);
        child->SetAttribute(kFinishedGames, record.finished_games);
        element->LinkEndChild(child.release());
    }
    root.LinkEndChild(element.release());
}

// Later elements of one name override earlier ones; unknown names are ignored. A text that is not
// UTF-8 keeps the field as it was rather than failing the whole file.
void ReadOptionsElement(const TiXmlElement& element, Options& options)
{
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string& name = child->ValueStr();
        if (name == kSound) {
            // Only the exact text "true" reads as on, so "1" or "TRUE" turns sound off; a missing
            // attribute keeps the field as it was.
            if (const std::string* value = child->Attribute(std::string(kValue))) options.sound = *value == kTrue;
        } else if (name == kLanguage) {
            ReadTextAttribute(*child, kValue, options.language);
        } else if (name == kGroupName) {
            ReadTextAttribute(*child, kValue, options.group_name);
        } else if (name == kMusicVolume) {
            // A failed read leaves the field untouched, so a bad value keeps the default or an
            // earlier element's value.
            ReadIntAttribute(*child, kValue, options.sound_wav);
        } else if (name == kEffectsVolume) {
            ReadIntAttribute(*child, kValue, options.sound_music);
        } else if (name == kQuickGameType) {
            ReadIntAttribute(*child, kValue, options.quick_game_type);
        }
    }
}

// Every child is a record whatever its name; a missing or non-numeric attribute reads as 0. In a file
// cut short (cutFile) the last record is taken only when it was read to its end.
void ReadStatisticsElement(const TiXmlElement& element, std::vector<DifficultyStats>& statistics,
                           const std::string* cutFile)
{
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        // Only the last record on a level can be cut, so earlier ones are read without a check;
        // break and continue would do the same here, as no record follows.
        if (cutFile && !child->NextSiblingElement() && !IsStoredWhole(*child, *cutFile)) break;
        DifficultyStats record;
        ReadIntAttribute(*child, kDifficulty, record.difficulty);
        ReadIntAttribute(*child, kAverageLevel, record.average_level);
        ReadIntAttribute(*child, kGamesStarted, record.games_started);
        ReadIntAttribute(*child, kFinishedGames, record.finished_games);
        // Each record read is merged into the profile's existing statistics through
        // UpsertDifficultyStats.
        UpsertDifficultyStats(statistics, record);
    }
}

} // namespace

std::u16string UserSettingsFileName(int id)
{
    return NumberedFileName(kSettingsPrefix, id, kSettingsSuffix);
}

std::u16string UserDataFileName(int id)
{
    return NumberedFileName(kDataPrefix, id, kDataSuffix);
}

std::optional<int> PlayerFileId(std::string_view fileName)
{
    const std::pair<std::u16string_view, std::u16string_view> patterns[] = {{kSettingsPrefix, kSettingsSuffix},
                                                                             {kDataPrefix, kDataSuffix}};
    for (const auto& [prefix, suffix] : patterns) {
        const std::string head(prefix.begin(), prefix.end());
        const std::string tail(suffix.begin(), suffix.end());
        // The length test rejects a name with no digits between prefix and suffix, such as
        // "UserSettings.xml".
        if (fileName.size() <= head.size() + tail.size() || !fileName.starts_with(head) || !fileName.ends_with(tail))
            continue;
        const std::string_view digits = fileName.substr(head.size(), fileName.size() - head.size() - tail.size());
        long long id = 0;
        for (char c : digits) {
            // A non-digit ends the search at once instead of trying the other pattern; the two
            // prefixes differ, so only one pattern can match.
            if (c < '0' || c > '9') return std::nullopt;
            id = id * 10 + (c - '0');
            // The check runs after each digit, so "UserData99999999999.txt" gives none before the
            // long long could overflow; "UserData007.txt" gives 7.
            if (id > INT_MAX) return std::nullopt;
        }
        return static_cast<int>(id);
    }
    return std::nullopt;
}

bool ReadUserSettings(UserProfile& profile, const std::string& bytes)
{
    TiXmlDocument document;
    // A file cut short keeps what was read before the cut: an option cut off has no value and keeps
    // its field, and a cut record is left out.
    const bool whole = ParseStoredXmlKeepingPart(document, bytes);
    const TiXmlElement* root = document.FirstChildElement();
    if (!root) return false;
    const TiXmlElement* options = root->FirstChildElement();
    if (!options || options->ValueStr() != kOptionsName) return false;
    ReadOptionsElement(*options, profile.options);
    const TiXmlElement* statistics = options->NextSiblingElement();
    if (!statistics || statistics->ValueStr() != kStatisticsName) return false;
    // With whole bytes no cut check is needed; with cut bytes the whole file is searched for the
    // last record's compact form.
    ReadStatisticsElement(*statistics, profile.statistics, whole ? nullptr : &bytes);
    return true;
}

bool IsUserSettingsDamaged(const std::string& bytes)
{
    // An empty file is taken as a fresh one, not as damage.
    if (bytes.empty()) return false;
    TiXmlDocument document;
    UserProfile scratch;
    // Damaged when the XML does not parse whole or the layout is not root, options, statistics.
    // The result is read into a scratch profile so that nothing reaches the caller.
    return !ParseStoredXml(document, bytes) || !ReadUserSettings(scratch, bytes);
}

std::optional<std::u16string> KeepDamagedUserSettings(int id)
{
    if (!NamesAFile(id)) return std::u16string();
    return KeepDamagedSettingsFile(UserSettingsFileName(id), IsUserSettingsDamaged);
}

bool LoadUserSettings(UserProfile& profile, int id)
{
    if (!NamesAFile(id)) return false;
    std::string bytes;
    // The read's result is not checked: ReadUserSettings on whatever bytes were read decides, and
    // empty bytes give false.
    ReadWholeFile(SettingsPath(UserSettingsFileName(id)), bytes);
    return ReadUserSettings(profile, bytes);
}

std::string UserSettingsDocument(const UserProfile& profile)
{
    TiXmlDocument document;
    auto root = std::make_unique<TiXmlElement>(kSettingsRootName);
    // The root element carries the version attribute, and the document gets no declaration
    // (CompactXml).
    root->SetAttribute("version", kSettingsVersion);
    WriteOptionsElement(*root, profile.options);
    WriteStatisticsElement(*root, profile.statistics);
    document.LinkEndChild(root.release());
    return CompactXml(document);
}

bool SaveUserSettings(const UserProfile& profile, int id)
{
    if (!NamesAFile(id)) return false;
    // The damaged file is copied aside before the write, so a file that did not read is never lost
    // to the replacement.
    if (!KeepDamagedUserSettings(id)) return false;
    return WriteSettingsFile(UserSettingsFileName(id), UserSettingsDocument(profile));
}

void DeleteUserFiles(int id)
{
    if (!NamesAFile(id)) return;
    // The data file goes first, then the settings file; a negative id deletes nothing.
    DeleteSettingsFile(UserDataFileName(id));
    DeleteSettingsFile(UserSettingsFileName(id));
}
