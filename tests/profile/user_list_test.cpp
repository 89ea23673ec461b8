// The player list file: exact bytes, round trips, damaged files and the list rules.
#include "app/profile/user_list.h"

#include "support/open_descriptors.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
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
    // Loaded from a settings folder that holds only this list (none when empty) and these player files.
    UserList LoadedAmong(const std::string& list, const std::vector<std::string>& files)
    {
        m_folder.ClearSettings();
        if (!list.empty()) m_folder.WriteSetting("users.txt", list);
        for (const std::string& file : files) m_folder.WriteSetting(file, kKept);
        return Loaded();
    }
    void ExpectKept(const std::vector<std::string>& files)
    {
        for (const std::string& file : files) EXPECT_EQ(m_folder.ReadSetting(file), kKept) << file;
    }

    static constexpr const char* kKept = "kept";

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

// Where a record's name does not read, neither does where the record ends: reading stops there.
TEST_F(UserListTest, DamagedNameOrCutRecordEndsReadingAndKeepsThePlayersBefore)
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
        {"data ends before the id", "\n1\nC\0"s},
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

// A number that does not read (a letter, a sign, too large for an int) costs only itself: every record
// that reads is kept, the next id comes from the records and the player files, and an active id that
// does not read makes the first player active. The list is damaged: kept as a copy and written whole.
TEST_F(UserListTest, EveryRecordThatReadsIsKeptPastANumberThatDoesNot)
{
    const std::string records = kExample.substr(4); // Anna (id 0) and Bo (id 3)
    // Anna's id replaced; Bo (id 3) and C (id 5) follow.
    auto annasIdAs = [](const std::string& id) {
        return "6\n3\n4\nA\0n\0n\0a\0\n"s + id + "\n2\nB\0o\0\n3\n1\nC\0\n5"s;
    };
    struct Case {
        const char* what;
        std::string list;
        std::vector<std::string> files;
        PlayerRows players;
        int nextId;
        std::u16string active;
    };
    const Case cases[] = {
        {"next id a letter", "x\n3\n" + records, {}, {{u"Anna", 0}, {u"Bo", 3}}, 4, u"Bo"},
        {"next id negative", "-5\n3\n" + records, {}, {{u"Anna", 0}, {u"Bo", 3}}, 4, u"Bo"},
        {"next id too large", "99999999999\n3\n" + records, {}, {{u"Anna", 0}, {u"Bo", 3}}, 4, u"Bo"},
        {"next id a letter, a player file above", "x\n3\n" + records, {"UserSettings9.xml"},
         {{u"Anna", 0}, {u"Bo", 3}}, 10, u"Bo"},
        {"active id a letter", "4\nx\n" + records, {}, {{u"Anna", 0}, {u"Bo", 3}}, 4, u"Anna"},
        {"active id negative", "4\n-5\n" + records, {}, {{u"Anna", 0}, {u"Bo", 3}}, 4, u"Anna"},
        {"active id too large", "4\n99999999999\n" + records, {}, {{u"Anna", 0}, {u"Bo", 3}}, 4, u"Anna"},
        {"neither header number", "x\n-5\n" + records, {}, {{u"Anna", 0}, {u"Bo", 3}}, 4, u"Anna"},
        {"a negative id", annasIdAs("-1"), {}, {{u"Bo", 3}, {u"C", 5}}, 6, u"Bo"},
        {"an id too large", annasIdAs("99999999999"), {}, {{u"Bo", 3}, {u"C", 5}}, 6, u"Bo"},
        {"an id a letter", annasIdAs("x"), {}, {{u"Bo", 3}, {u"C", 5}}, 6, u"Bo"},
        // Read as 2 it would give Anna another player's settings file.
        {"an id with a letter after its digits", annasIdAs("2x"), {}, {{u"Bo", 3}, {u"C", 5}}, 6, u"Bo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserList list = LoadedAmong(c.list, c.files);
        EXPECT_TRUE(list.IsDamaged());
        EXPECT_EQ(Players(list), c.players);
        EXPECT_EQ(list.NextId(), c.nextId);
        EXPECT_EQ(list.FindActiveUserName(), c.active);
        ASSERT_TRUE(list.Save());
        EXPECT_EQ(m_folder.ReadSetting("users.txt.damaged"), c.list);
        UserList loaded = Loaded();
        EXPECT_FALSE(loaded.IsDamaged());
        EXPECT_EQ(Players(loaded), c.players);
        EXPECT_EQ(loaded.FindActiveUserName(), c.active);
        ExpectKept(c.files);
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
        {"next id that does not read", "x" + kExample.substr(1), {"UserSettings0.xml", "UserSettings3.xml"},
         {{u"Anna", 0}, {u"Bo", 3}}, 4},
        {"next id too large", "99999999999" + kExample.substr(1), {"UserSettings3.xml"}, {{u"Anna", 0}, {u"Bo", 3}}, 4},
        {"next id below the listed ids", "1" + kExample.substr(1), {}, {{u"Anna", 0}, {u"Bo", 3}}, 4},
        {"next id equal to a listed id", "3" + kExample.substr(1), {}, {{u"Anna", 0}, {u"Bo", 3}}, 4},
        {"empty file", "", {"UserSettings0.xml", "UserData7.txt", "UserSettings12.xml.damaged", "UserSettingsX.xml"}, {}, 8},
        {"an id given twice", "5\n0\n1\nA\0\n6\n1\nB\0\n6\n1\nC\0\n2"s, {}, {{u"A", 6}, {u"C", 2}}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserList list = LoadedAmong(c.list, c.files);
        EXPECT_EQ(Players(list), c.players);
        ASSERT_TRUE(list.AddUser(u"New"));
        EXPECT_EQ(list.FindUserId(u"New"), c.newId);
        ASSERT_TRUE(list.Save());
        ExpectKept(c.files);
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
        UserList list = LoadedAmong("", c.files);
        list.AddFirstPlayer(u"Player 1");
        EXPECT_EQ(list.FindUserId(u"Player 1"), c.id);
        ASSERT_TRUE(list.Save());
        UserList loaded = Loaded();
        EXPECT_FALSE(loaded.IsDamaged());
        EXPECT_EQ(loaded.FindActiveUserName(), u"Player 1");
        ExpectKept(c.files);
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
        UserList list = LoadedAmong(c.list, c.files);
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

// A hand-made list may name a player twice. The second could never be chosen, and deleting it would
// delete the first: it is not taken, and the list is damaged, as for an id given twice. Its id is not
// handed out again, as its files may still be there.
TEST_F(UserListTest, ASecondPlayerOfANameIsDamageAndNotTaken)
{
    struct Case {
        const char* what;
        std::string list;
        PlayerRows players;
        int nextId;
        std::u16string active;
        bool damaged;
    };
    const Case cases[] = {
        {"the first active", "3\n0\n1\nA\0\n0\n1\nA\0\n2\n1\nB\0\n1"s, {{u"A", 0}, {u"B", 1}}, 3, u"A", true},
        {"the second active", "3\n2\n1\nB\0\n1\n1\nA\0\n0\n1\nA\0\n2"s, {{u"B", 1}, {u"A", 0}}, 3, u"B", true},
        {"the same name once cut at its zero unit", "3\n0\n1\nA\0\n0\n2\nA\0\0\0\n2"s, {{u"A", 0}}, 3, u"A", true},
        {"the second's id above the next id", "1\n0\n1\nA\0\n0\n1\nA\0\n7"s, {{u"A", 0}}, 8, u"A", true},
        {"names differing in case", "3\n2\n1\nA\0\n0\n1\na\0\n2"s, {{u"A", 0}, {u"a", 2}}, 3, u"a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserList list;
        list.Parse(c.list);
        EXPECT_EQ(list.IsDamaged(), c.damaged);
        EXPECT_EQ(Players(list), c.players);
        EXPECT_EQ(list.NextId(), c.nextId);
        EXPECT_EQ(list.FindActiveUserName(), c.active);
        // Every player offered can be chosen.
        for (const auto& [name, id] : c.players) {
            list.SelectUser(name);
            EXPECT_EQ(list.ActiveId(), id);
        }
    }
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

// While a game runs it holds its list for the session. The file stays the truth wherever it gives
// players (another game on the folder, or a hand, may have changed it); the held list stands in only
// where it gives none, and is always the latest read.
// However often a step takes the list's lock again, the folder is held on one descriptor, and let go
// with the outermost: another game's lock then takes it at once.
TEST_F(UserListTest, TheListLockHoldsTheFolderOnOneDescriptorAndLetsItGoAtTheEnd)
{
    const std::filesystem::path folder = std::filesystem::canonical(m_folder.Settings());
    const auto descriptorsOnFolder = [&folder] {
        int count = 0;
        for (const auto& [fd, leadsTo] : test_support::OpenDescriptors()) {
            if (leadsTo == folder.string()) ++count;
        }
        return count;
    };
    // Another open of the folder, as another game's lock is.
    const auto lockableElsewhere = [&folder] {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0) ::close(fd);
        return locked;
    };
    {
        PlayerListLock step;
        EXPECT_EQ(descriptorsOnFolder(), 1);
        {
            PlayerListLock nested;
            EXPECT_EQ(descriptorsOnFolder(), 1);
        }
        EXPECT_EQ(descriptorsOnFolder(), 1);
        EXPECT_FALSE(lockableElsewhere()) << "the outer step still holds the list";
    }
    EXPECT_EQ(descriptorsOnFolder(), 0);
    EXPECT_TRUE(lockableElsewhere());
}

class SessionListTest : public UserListTest {
protected:
    void TearDown() override { UserList::EndSession(); }

    // The game's session as start-up holds it: Anna (0, active) and Bo (3), next id 4.
    void StartSession()
    {
        m_folder.WriteSetting("users.txt", kExample);
        UserList::HoldForSession(Loaded());
    }
};

TEST_F(SessionListTest, ARunningGameKeepsItsPlayersWhereTheFileGivesNone)
{
    struct Case {
        const char* what;
        std::optional<std::string> bytes; // none: the file is deleted
        bool damaged;
    };
    const Case cases[] = {
        {"the file deleted", std::nullopt, false},
        {"the file emptied", "", false},
        {"bytes that give no player", "garbage"s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_folder.ClearSettings();
        StartSession();
        if (c.bytes)
            m_folder.WriteSetting("users.txt", *c.bytes);
        else
            std::filesystem::remove(m_folder.Settings() / "users.txt");
        UserList list = Loaded();
        EXPECT_EQ(Players(list), (PlayerRows{{u"Anna", 0}, {u"Bo", 3}}));
        EXPECT_EQ(list.ActiveId(), 3);
        EXPECT_EQ(list.IsDamaged(), c.damaged);
        ASSERT_TRUE(list.AddUser(u"Cy"));
        ASSERT_TRUE(list.Save());
        // Bytes that did not read are kept before the list that stands in replaces them.
        if (c.damaged)
            EXPECT_EQ(m_folder.ReadSetting("users.txt.damaged"), *c.bytes);
        else
            EXPECT_FALSE(m_folder.HasSetting("users.txt.damaged"));
    }
}

TEST_F(SessionListTest, TheFileReadLastStandsInAndNoIdTheGameGaveIsGivenAgain)
{
    StartSession();
    // The game adds Cy (4) and deletes her; her id must never come back, whatever the file says later.
    UserList list = Loaded();
    ASSERT_TRUE(list.AddUser(u"Cy"));
    ASSERT_TRUE(list.Save());
    ASSERT_TRUE(list.RemoveUser(u"Cy"));
    ASSERT_TRUE(list.Save());

    // Another game writes a list of its own, with a next id below the one this game reached.
    m_folder.WriteSetting("users.txt", "4\n0\n4\nA\0n\0n\0a\0\n0\n3\nD\0a\0n\0\n1"s);
    list = Loaded();
    EXPECT_EQ(Players(list), (PlayerRows{{u"Anna", 0}, {u"Dan", 1}}));
    ASSERT_TRUE(list.AddUser(u"Eve"));
    EXPECT_EQ(list.FindUserId(u"Eve"), 5);

    // The list then goes missing: the latest read stands in, not the one the start held.
    std::filesystem::remove(m_folder.Settings() / "users.txt");
    EXPECT_EQ(Players(Loaded()), (PlayerRows{{u"Anna", 0}, {u"Dan", 1}}));
}

TEST_F(SessionListTest, ThePlayerOfTheGameStaysActiveWhileListedAndNoneNamedNobodyIsTaken)
{
    StartSession();
    // Another game chooses Anna in the file: this game plays on as Bo.
    m_folder.WriteSetting("users.txt", "4\n0\n4\nA\0n\0n\0a\0\n0\n2\nB\0o\0\n3"s);
    EXPECT_EQ(Loaded().ActiveId(), 3);
    // Bo is taken out of the list: the file's active player is read, never an id that names nobody.
    m_folder.WriteSetting("users.txt", "4\n0\n4\nA\0n\0n\0a\0\n0"s);
    const UserList list = Loaded();
    EXPECT_EQ(list.ActiveId(), 0);
    EXPECT_EQ(list.FindActiveUserName(), u"Anna");
    EXPECT_TRUE(list.HasSessionPlayerLeft());
}

// A session's own player (beside another user's list) is listed after the file's players and stays active
// whatever the file comes to name, a player of its name or of any id: the list's own active player is kept
// and written back, and the session's own is never written, renamed nor deleted.
TEST_F(SessionListTest, ASessionsOwnPlayerIsNoListedPlayerAndIsNeverWritten)
{
    UserList started = Loaded();
    started.PlayAsOwnPlayer(u"Player 1");
    UserList::HoldForSession(started);
    UserList other;
    ASSERT_TRUE(other.AddUser(u"Anna"));
    ASSERT_TRUE(other.AddUser(u"Player 1"));
    other.SelectUser(u"Anna");
    m_folder.WriteSetting("users.txt", other.Serialize());

    UserList list = Loaded();
    EXPECT_EQ(Players(list), (PlayerRows{{u"Anna", 0}, {u"Player 1", 1}, {u"Player 1", kOwnPlayerId}}));
    EXPECT_TRUE(list.IsPlayingAsOwnPlayer());
    EXPECT_EQ(list.ActiveId(), kOwnPlayerId);
    EXPECT_EQ(list.FindActiveUserName(), u"Player 1");
    EXPECT_FALSE(list.HasSessionPlayerLeft());
    EXPECT_EQ(list.FindUserId(u"Player 1"), 1) << "a name the list holds is the listed player's";
    ASSERT_TRUE(list.AddUser(u"Cy"));
    ASSERT_TRUE(list.RemoveUser(u"Anna"));
    ASSERT_TRUE(list.Save());
    UserList written;
    written.Parse(m_folder.ReadSetting("users.txt"));
    EXPECT_EQ(Players(written), (PlayerRows{{u"Player 1", 1}, {u"Cy", 2}}));
    EXPECT_EQ(written.ActiveId(), 1) << "the list's active player, Anna, gave way to its first";
    EXPECT_FALSE(written.IsDamaged());

    // Once no listed player has its name, the session's own is neither renamed nor deleted.
    m_folder.WriteSetting("users.txt", other.Serialize());
    list = Loaded();
    ASSERT_TRUE(list.RenameUser(u"Player 1", u"Bo"));
    EXPECT_FALSE(list.RenameUser(u"Player 1", u"Bea"));
    EXPECT_FALSE(list.RemoveUser(u"Player 1"));
    ASSERT_TRUE(list.RemoveUser(u"Bo"));
    EXPECT_FALSE(list.RemoveUser(u"Anna")) << "the last listed player";
    EXPECT_EQ(Loaded().ActiveId(), kOwnPlayerId);
}

} // namespace
