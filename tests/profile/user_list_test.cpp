// The player list file: exact bytes, round trips, damaged files and the list rules.
#include "app/profile/user_list.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace std::string_literals;

// nextId 4, activeId 3, Anna (id 0) and Bo (id 3).
const std::string kExample = "4\n3\n4\nA\0n\0n\0a\0\n0\n2\nB\0o\0\n3"s;

// (name, id) in list order.
using PlayerRows = std::vector<std::pair<std::u16string, int>>;

class UserListTest : public testing::Test {
protected:
    UserList Loaded()
    {
        UserList list;
        list.Load();
        return list;
    }

    test_support::TempFolder m_folder;
};

PlayerRows Players(const UserList& list)
{
    PlayerRows players;
    for (const UserPtr& user : list.Users()) players.emplace_back(user->name, user->id);
    return players;
}

TEST_F(UserListTest, ExampleListHasItsExactBytes)
{
    ASSERT_EQ(kExample.size(), 25u);
    UserList list;
    for (const char16_t* name : {u"Anna", u"x", u"y", u"Bo"}) ASSERT_TRUE(list.AddUser(name));
    ASSERT_TRUE(list.RemoveUser(u"x"));
    ASSERT_TRUE(list.RemoveUser(u"y"));
    list.SelectUser(u"Bo");
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(m_folder.ReadSetting("users.txt"), kExample);

    UserList loaded = Loaded();
    EXPECT_FALSE(loaded.IsDamaged());
    EXPECT_EQ(loaded.NextId(), 4);
    EXPECT_EQ(loaded.ActiveId(), 3);
    EXPECT_EQ(Players(loaded), (PlayerRows{{u"Anna", 0}, {u"Bo", 3}}));
}

TEST_F(UserListTest, NamesRoundTripByTheirUnitCount)
{
    // Units whose bytes are LF or blank, blanks and line ends in the name, and a character outside the BMP.
    const std::u16string names[] = {u"\u0A0A\u200A", u"\u2020 \u0A20", u" lead\ntrail ", u"\U0001F3F0 tower", u"Player 1"};
    UserList list;
    for (const auto& name : names) ASSERT_TRUE(list.AddUser(name));
    list.SelectUser(names[3]);
    ASSERT_TRUE(list.Save());

    UserList loaded = Loaded();
    EXPECT_FALSE(loaded.IsDamaged());
    EXPECT_EQ(Players(loaded), Players(list));
    EXPECT_EQ(loaded.NextId(), 5);
    EXPECT_EQ(loaded.GetActiveUserName(), names[3]);
}

TEST_F(UserListTest, MissingOrEmptyFileIsAnEmptyList)
{
    EXPECT_TRUE(Loaded().Users().empty());
    m_folder.WriteSetting("users.txt", "");
    UserList list = Loaded();
    EXPECT_TRUE(list.Users().empty());
    EXPECT_EQ(list.NextId(), 0);
    EXPECT_EQ(list.ActiveId(), 0);
    EXPECT_FALSE(list.IsDamaged());
    EXPECT_THROW(list.GetActiveUserName(), const char*);
}

TEST_F(UserListTest, DamagedRecordEndsReadingAndKeepsThePlayersBefore)
{
    const std::string good = "9\n1\n1\nA\0\n0\n1\nB\0\n1"s;
    struct Case {
        const char* what;
        std::string tail;
    };
    const Case cases[] = {
        {"name longer than 48 units", "\n49\n" + std::string(98, 'x') + "\n2"},
        {"count runs past the file", "\n5\nC\0D\0"s},
        {"length does not parse", "\nz\nC\0\n2"s},
        {"id does not parse", "\n1\nC\0\n-2"s},
        {"data ends before the id", "\n1\nC\0"s},
        {"id too large for an int", "\n1\nC\0\n99999999999"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_folder.WriteSetting("users.txt", good + c.tail);
        auto before = std::filesystem::last_write_time(m_folder.Settings() / "users.txt");
        UserList list = Loaded();
        EXPECT_TRUE(list.IsDamaged());
        EXPECT_EQ(Players(list), (PlayerRows{{u"A", 0}, {u"B", 1}}));
        EXPECT_EQ(list.NextId(), 9);
        EXPECT_EQ(m_folder.ReadSetting("users.txt"), good + c.tail);
        EXPECT_EQ(std::filesystem::last_write_time(m_folder.Settings() / "users.txt"), before);
    }
}

// An active id that names no listed player would lock every player out: the first player read takes
// over, and the list counts as damaged so that it is kept and written back.
TEST_F(UserListTest, AnActiveIdThatNamesNoPlayerIsDamageAndTheFirstPlayerTakesOver)
{
    struct Case {
        const char* what;
        std::string list;
        std::optional<std::u16string> active;
        bool damaged;
    };
    const Case cases[] = {
        {"whole list", "9\n7\n1\nA\0\n0\n1\nB\0\n1"s, u"A", true},
        {"cut list", "9\n7\n1\nA\0\n0\n1\nB\0"s, u"A", true},
        {"no player but an active id", "9\n0"s, std::nullopt, true},
        {"empty list", "", std::nullopt, false},
        {"active id named", "9\n1\n1\nA\0\n0\n1\nB\0\n1"s, u"B", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserList list;
        list.Parse(c.list);
        EXPECT_EQ(list.IsDamaged(), c.damaged);
        EXPECT_EQ(list.FindActiveUserName(), c.active);
    }
}

TEST_F(UserListTest, TrailingLineEndIsNotDamage)
{
    m_folder.WriteSetting("users.txt", "2\n1\n1\nA\0\n1\n"s);
    UserList list = Loaded();
    EXPECT_FALSE(list.IsDamaged());
    EXPECT_EQ(list.Users().size(), 1u);
}

TEST_F(UserListTest, DamagedListIsSetAsideBeforeANewOneIsWritten)
{
    const std::string firstDamage = "garbage";
    m_folder.WriteSetting("users.txt", firstDamage);
    UserList list = Loaded();
    EXPECT_TRUE(list.IsDamaged());
    EXPECT_TRUE(list.Users().empty());
    list.AddFirstPlayer(u"Player 1");
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(m_folder.ReadSetting("users.txt.damaged"), firstDamage);
    EXPECT_EQ(Players(Loaded()), (PlayerRows{{u"Player 1", 0}}));

    // A second damaged list never replaces the first copy.
    const std::string secondDamage = "3\n0\n1\nA\0"s;
    m_folder.WriteSetting("users.txt", secondDamage);
    list = Loaded();
    list.AddFirstPlayer(u"Player 2");
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(m_folder.ReadSetting("users.txt.damaged"), firstDamage);
    EXPECT_EQ(m_folder.ReadSetting("users.txt.damaged.1"), secondDamage);
    EXPECT_FALSE(Loaded().IsDamaged());
}

// A list that lost its next id, or names ids above it, must never give a new player the id of a player
// it lists or of player files still present: deleting the new player would delete another's files.
TEST_F(UserListTest, NewIdIsAboveEveryListedIdAndEveryPlayerFile)
{
    struct Case {
        const char* what;
        std::string list;
        std::vector<std::string> files;
        PlayerRows players;
        int newId;
    };
    const Case cases[] = {
        {"byte-order mark before a good list", "\xEF\xBB\xBF" + kExample, {"UserSettings0.xml", "UserSettings3.xml"},
         {{u"Anna", 0}, {u"Bo", 3}}, 4},
        {"next id that does not read", "x" + kExample.substr(1), {"UserSettings0.xml", "UserSettings3.xml"}, {}, 4},
        {"next id too large", "99999999999" + kExample.substr(1), {"UserSettings3.xml"}, {}, 4},
        {"next id below the listed ids", "1" + kExample.substr(1), {}, {{u"Anna", 0}, {u"Bo", 3}}, 4},
        {"empty file", "", {"UserSettings0.xml", "UserData7.txt", "UserSettings12.xml.damaged", "UserSettingsX.xml"}, {}, 8},
        {"an id given twice", "5\n0\n1\nA\0\n6\n1\nB\0\n6\n1\nC\0\n2"s, {}, {{u"A", 6}, {u"C", 2}}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_folder.ClearSettings();
        m_folder.WriteSetting("users.txt", c.list);
        for (const std::string& file : c.files) m_folder.WriteSetting(file, "kept");
        UserList list = Loaded();
        EXPECT_EQ(Players(list), c.players);
        ASSERT_TRUE(list.AddUser(u"New"));
        EXPECT_EQ(list.FindUserId(u"New"), c.newId);
        ASSERT_TRUE(list.Save());
        for (const std::string& file : c.files) EXPECT_EQ(m_folder.ReadSetting(file), "kept");
    }
}

// The first player of a list without players is active and takes an id no player file uses, also
// when the files have used up the ids above them.
TEST_F(UserListTest, TheFirstPlayerIsActiveOnAnIdOfNoPlayersFiles)
{
    struct Case {
        const char* what;
        std::vector<std::string> files;
        int id;
    };
    const Case cases[] = {
        {"no files", {}, 0},
        {"files below", {"UserSettings0.xml", "UserData4.txt"}, 5},
        {"ids used up", {"UserSettings0.xml", "UserData1.txt", "UserSettings2147483646.xml"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_folder.ClearSettings();
        for (const std::string& file : c.files) m_folder.WriteSetting(file, "kept");
        UserList list = Loaded();
        list.AddFirstPlayer(u"Player 1");
        EXPECT_EQ(list.FindUserId(u"Player 1"), c.id);
        ASSERT_TRUE(list.Save());
        UserList loaded = Loaded();
        EXPECT_FALSE(loaded.IsDamaged());
        EXPECT_EQ(loaded.FindActiveUserName(), u"Player 1");
        for (const std::string& file : c.files) EXPECT_EQ(m_folder.ReadSetting(file), "kept");
    }
}

// Start-up's "Player 1" may live in memory only (a folder that takes no file): the next player added
// must not take its id, or both would share one settings file, and deleting either would wipe it.
TEST_F(UserListTest, ThePlayerAddedAfterTheFirstHasAnIdOfItsOwn)
{
    struct Case {
        const char* what;
        std::string list;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"no list", "", {}},
        {"player files", "", {"UserSettings0.xml", "UserData4.txt"}},
        {"a list without players", "6\n0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_folder.ClearSettings();
        if (!c.list.empty()) m_folder.WriteSetting("users.txt", c.list);
        for (const std::string& file : c.files) m_folder.WriteSetting(file, "kept");
        UserList list = Loaded();
        list.AddFirstPlayer(u"Player 1");
        ASSERT_TRUE(list.AddUser(u"Dana"));
        const std::optional<int> first = list.FindUserId(u"Player 1");
        const std::optional<int> next = list.FindUserId(u"Dana");
        ASSERT_TRUE(first && next);
        EXPECT_GT(*next, *first);
        EXPECT_GT(list.NextId(), *next);
    }
}

TEST_F(UserListTest, NamesAreUniqueAndComparedExactly)
{
    UserList list;
    ASSERT_TRUE(list.AddUser(u"Anna"));
    ASSERT_TRUE(list.AddUser(u"Bo"));
    EXPECT_FALSE(list.AddUser(u"Anna"));
    EXPECT_TRUE(list.AddUser(u"anna"));
    EXPECT_FALSE(list.AddUser(std::u16string(kMaxUserNameUnits + 1, u'x')));
    EXPECT_FALSE(list.RenameUser(u"Bo", u"Anna"));
    EXPECT_FALSE(list.RenameUser(u"Nobody", u"Cy"));
    EXPECT_TRUE(list.RenameUser(u"Bo", u"Cy"));
    EXPECT_EQ(Players(list), (PlayerRows{{u"Anna", 0}, {u"Cy", 1}, {u"anna", 2}}));
    EXPECT_EQ(list.NextId(), 3);
    EXPECT_EQ(list.ActiveId(), 0);
}

TEST_F(UserListTest, ListWithDuplicateNamesLoadsAndActsOnTheFirst)
{
    m_folder.WriteSetting("users.txt", "3\n2\n1\nA\0\n0\n1\nA\0\n2\n1\nB\0\n1"s);
    UserList list = Loaded();
    EXPECT_FALSE(list.IsDamaged());
    ASSERT_EQ(list.Users().size(), 3u);
    EXPECT_EQ(list.FindUserId(u"A"), 0);
    list.SelectUser(u"A");
    EXPECT_EQ(list.ActiveId(), 0);
    ASSERT_TRUE(list.RemoveUser(u"A"));
    EXPECT_EQ(Players(list), (PlayerRows{{u"A", 2}, {u"B", 1}}));
    EXPECT_EQ(list.ActiveId(), 2);
}

TEST_F(UserListTest, RemovingKeepsTheLastPlayerAndNeverReusesIds)
{
    UserList list;
    ASSERT_TRUE(list.AddUser(u"A"));
    EXPECT_FALSE(list.RemoveUser(u"A"));
    EXPECT_FALSE(list.RemoveUser(u"Nobody"));
    ASSERT_TRUE(list.AddUser(u"B"));
    ASSERT_TRUE(list.AddUser(u"C"));
    list.SelectUser(u"B");

    ASSERT_TRUE(list.RemoveUser(u"C"));
    EXPECT_EQ(list.ActiveId(), 1) << "removing an inactive player leaves the active one";
    ASSERT_TRUE(list.RemoveUser(u"B"));
    EXPECT_EQ(list.ActiveId(), 0) << "the first remaining player becomes active";
    EXPECT_EQ(list.GetActiveUserName(), u"A");

    ASSERT_TRUE(list.Save());
    list = Loaded();
    ASSERT_TRUE(list.AddUser(u"D"));
    EXPECT_EQ(list.FindUserId(u"D"), 3);
    EXPECT_EQ(list.FindUserId(u"B"), std::nullopt);
}

TEST_F(UserListTest, UnknownPlayersThrowTheirTexts)
{
    m_folder.WriteSetting("users.txt", "2\n7"s);
    UserList list = Loaded();
    auto thrownText = [](auto action) -> std::string {
        try {
            action();
        } catch (const char* text) {
            return text;
        }
        return "no throw";
    };
    EXPECT_EQ(thrownText([&] { list.GetActiveUserName(); }), "There is no active user!");
    EXPECT_EQ(thrownText([&] { list.SelectUser(u"B"); }), "There is no such user!");
    EXPECT_EQ(list.ActiveId(), 7);
}

} // namespace
