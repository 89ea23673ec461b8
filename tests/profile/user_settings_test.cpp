// A player's settings file: its exact layout, the reading rules, and deleting a player's files.
#include "app/profile/user_settings.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// The exact bytes a default profile saves: no whitespace between elements, a version attribute of
// 1, every option written as a value attribute in a fixed order, and an empty statistics element.
const std::string kDefaultDocument =
    "<root version=\"1\"><options><sound value=\"true\" /><sound_wav value=\"30\" /><sound_music value=\"30\" />"
    "<quick_game_type value=\"0\" /><language value=\"en\" /><group_name value=\"\" /></options>"
    "<statistics /></root>";

// Each test gets a fresh TempFolder, and every expectation goes through m_folder, so the saves and
// loads under test must use the files it reads, writes and checks.
class UserSettingsTest : public testing::Test {
protected:
    test_support::TempFolder m_folder;
};

TEST_F(UserSettingsTest, DefaultProfileIsWrittenCompact)
{
    // The second argument picks the file: 12 gives UserSettings12.xml, and nothing of the player's
    // name appears in the document.
    ASSERT_TRUE(SaveUserSettings(UserProfile(u"Anna"), 12));
    EXPECT_EQ(m_folder.ReadSetting("UserSettings12.xml"), kDefaultDocument);
}

TEST_F(UserSettingsTest, ProfileIsWrittenInFieldOrderAndReadBack)
{
    UserProfile profile(u"Bo");
    profile.options.sound = false;
    profile.options.sound_wav = 64;
    // A negative volume is written as -3 and read back unchanged, so neither saving nor loading
    // clamps the range.
    profile.options.sound_music = -3;
    profile.options.quick_game_type = 2;
    profile.options.language = u"de";
    // Per the expected bytes, this value alone is quoted with apostrophes: the ampersand and the
    // double quotes become entities, the newline becomes &#x0A;, and the other characters are
    // written as UTF-8, the last one from its surrogate pair.
    profile.options.group_name = u"K\u00F6nig & \"Co\"\n\U0001F3F0";
    // Entries are written in vector order, each with its attributes in the order difficulty,
    // average_level, games_started, finished_games.
    profile.statistics = {{2, 15, 7, 3}, {0, 4, 1, 0}};
    ASSERT_TRUE(SaveUserSettings(profile, 3));
    EXPECT_EQ(m_folder.ReadSetting("UserSettings3.xml"),
              "<root version=\"1\"><options><sound value=\"false\" /><sound_wav value=\"64\" />"
              "<sound_music value=\"-3\" /><quick_game_type value=\"2\" /><language value=\"de\" />"
              "<group_name value='K\xC3\xB6nig &amp; &quot;Co&quot;&#x0A;\xF0\x9F\x8F\xB0' /></options>"
              "<statistics><statistic difficulty=\"2\" average_level=\"15\" games_started=\"7\" finished_games=\"3\" />"
              "<statistic difficulty=\"0\" average_level=\"4\" games_started=\"1\" finished_games=\"0\" />"
              "</statistics></root>");

    UserProfile loaded(u"Bo");
    // Loading returns true here because the saved file has options followed by statistics.
    ASSERT_TRUE(LoadUserSettings(loaded, 3));
    EXPECT_TRUE(loaded.options == profile.options);
    EXPECT_EQ(loaded.statistics, profile.statistics);
}

TEST_F(UserSettingsTest, UnpairedSurrogateIsStoredAsAReplacementCharacter)
{
    UserProfile profile(u"A");
    // A lone high surrogate cannot be encoded. Saving still succeeds, and the round trip turns it
    // into U+FFFD while keeping its neighbours.
    profile.options.group_name = std::u16string(u"a") + char16_t(0xD800) + u"b";
    ASSERT_TRUE(SaveUserSettings(profile, 1));
    UserProfile loaded(u"A");
    ASSERT_TRUE(LoadUserSettings(loaded, 1));
    EXPECT_EQ(loaded.options.group_name, u"a\uFFFDb");
}

// Wraps option elements in a version-1 root. Statistics defaults to an empty element, which is
// what makes the file count as complete.
std::string Settings(const std::string& options, const std::string& statistics = "<statistics />")
{
    return "<root version=\"1\"><options>" + options + "</options>" + statistics + "</root>";
}

TEST_F(UserSettingsTest, ReadingRules)
{
    struct Case {
        const char* what;
        std::string file;
        bool complete;
        Options expected;
    };
    // Starts from default Options and applies one change, so each case spells out only how its
    // result differs from the defaults.
    auto with = [](auto change) {
        Options options;
        change(options);
        return options;
    };
    // Loading returns true only when options is followed by statistics. Options read before a
    // wrong or missing second element still stick, while statistics placed first stop the read
    // before options. The missing-file case must stay first.
    const Case cases[] = {
        {"missing file", "", false, Options{}},
        {"not XML", "<root><options>", false, Options{}},
        {"statistics before options loads nothing",
         "<root><statistics /><options><sound_wav value=\"1\" /></options></root>", false, Options{}},
        {"options only: read, but incomplete", "<root><options><sound_wav value=\"5\" /></options></root>", false,
         with([](Options& o) { o.sound_wav = 5; })},
        {"second child not statistics", Settings("<sound_wav value=\"6\" />", "<stats />"), false,
         with([](Options& o) { o.sound_wav = 6; })},
        {"sound capitalised is off", Settings("<sound value=\"True\" />"), true,
         with([](Options& o) { o.sound = false; })},
        {"sound as a digit is off", Settings("<sound value=\"1\" />"), true, with([](Options& o) { o.sound = false; })},
        {"sound without value unchanged", Settings("<sound />"), true, Options{}},
        {"crossed volume names", Settings("<sound_wav value=\"11\" /><sound_music value=\"22\" />"), true,
         with([](Options& o) {
             o.sound_wav = 11;
             o.sound_music = 22;
         })},
        {"non-number keeps the value, negative stored",
         Settings("<sound_wav value=\"loud\" /><sound_music value=\"-7\" /><quick_game_type value=\"\" />"), true,
         with([](Options& o) { o.sound_music = -7; })},
        {"later element overrides, unknown ignored",
         Settings("<language value=\"de\" /><colour value=\"red\" /><language value=\"fr\" />"), true,
         with([](Options& o) { o.language = u"fr"; })},
        {"invalid UTF-8 in one value keeps only that value",
         Settings("<language value=\"d\xC3\" /><group_name value=\"Gr\xC3\xBC\x6E\" /><sound_wav value=\"9\" />"),
         true, with([](Options& o) {
             o.group_name = u"Gr\u00FCn";
             o.sound_wav = 9;
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty file string skips the write. This gives a missing file only because that case
        // runs before any other case writes UserSettings1.xml, which the loop never deletes.
        if (!c.file.empty()) m_folder.WriteSetting("UserSettings1.xml", c.file);
        UserProfile profile(u"A");
        EXPECT_EQ(LoadUserSettings(profile, 1), c.complete);
        EXPECT_TRUE(profile.options == c.expected);
        // No case has statistic entries, so each case also checks that loading adds none, even
        // when the second element is unknown.
        EXPECT_TRUE(profile.statistics.empty());
    }
}

TEST_F(UserSettingsTest, StatisticsAreUpsertedByDifficulty)
{
    // Statistics are keyed by difficulty. The second difficulty-1 entry replaces the first whole:
    // average 5 is lost and the unset finished_games becomes 0, giving {1, 8, 2, 0}. The element
    // name is ignored, x reads as 0, a missing difficulty counts as 0, and entries keep their
    // first-seen order.
    m_folder.WriteSetting("UserSettings1.xml",
                          Settings("", "<statistics><statistic difficulty=\"1\" average_level=\"5\" />"
                                       "<any difficulty=\"2\" finished_games=\"4\" games_started=\"x\" />"
                                       "<statistic difficulty=\"1\" average_level=\"8\" games_started=\"2\" />"
                                       "<statistic average_level=\"3\" /></statistics>"));
    UserProfile profile(u"A");
    ASSERT_TRUE(LoadUserSettings(profile, 1));
    EXPECT_EQ(profile.statistics, (std::vector<DifficultyStats>{{1, 8, 2, 0}, {2, 0, 0, 4}, {0, 3, 0, 0}}));
}

TEST_F(UserSettingsTest, DeletingRemovesOnlyThatPlayersTwoFiles)
{
    // UserData11 and UserSettings11 begin with player 1's file names, so they catch a deletion
    // that matches by prefix instead of by exact name.
    for (const char* name : {"UserData1.txt", "UserSettings1.xml", "UserData11.txt", "UserSettings11.xml",
                             "UserSettings2.xml", "users.txt"})
        m_folder.WriteSetting(name, "x");
    DeleteUserFiles(1);
    EXPECT_FALSE(m_folder.HasSetting("UserData1.txt"));
    EXPECT_FALSE(m_folder.HasSetting("UserSettings1.xml"));
    for (const char* name : {"UserData11.txt", "UserSettings11.xml", "UserSettings2.xml", "users.txt"})
        EXPECT_TRUE(m_folder.HasSetting(name)) << name;
    DeleteUserFiles(1);  // missing files are no error
}

} // namespace
