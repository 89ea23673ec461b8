// The player requests through their dialogs: what reaches "users.txt" and the player files, and the
// flags the caller reads.
#include "dialog_fixture.h"

#include "app/dialogs/player_requests.h"
#include "app/profile/user_list.h"
#include "app/resources/required_content.h"

#include <vector>

namespace dialog_test {
namespace {

// A name entered, the button that ends the dialog, and what the request then reports and the list holds.
struct NameCase {
    std::u16string typed;
    LayoutItemId button;
    // done without failed is success, done with failed is a refused name, and done false means the
    // dialog was cancelled or left empty.
    bool done;
    bool failed;
    // These are the stored player names after the case, in order.
    std::vector<std::u16string> names;
};

class PlayerRequestTest : public DialogTest {
protected:
    // Players with ids 0, 1, ... in order, the first active, each with both files.
    void MakePlayers(const std::vector<std::u16string>& names)
    {
        // An ASSERT failure in this helper ends only the helper, not the calling test.
        UserList list;
        for (const std::u16string& name : names) ASSERT_TRUE(list.AddUser(name));
        // The first name becomes the active player.
        list.SelectUser(names.front());
        ASSERT_TRUE(list.Save());
        for (std::size_t id = 0; id < names.size(); ++id) {
            // Files are named by position in names, with id 0 for the first, so in Anna, Bo, Cy,
            // "Bo" owns UserSettings1.xml and UserData1.txt.
            m_folder.WriteSetting(SettingsFile(static_cast<int>(id)), "<root/>");
            m_folder.WriteSetting(DataFile(static_cast<int>(id)), "data");
        }
    }
    static std::string SettingsFile(int id) { return "UserSettings" + std::to_string(id) + ".xml"; }
    static std::string DataFile(int id) { return "UserData" + std::to_string(id) + ".txt"; }
    // HasFiles wants both files present and HasNoFiles wants both gone, so a half-deleted player
    // fails either check.
    bool HasFiles(int id) const { return m_folder.HasSetting(SettingsFile(id)) && m_folder.HasSetting(DataFile(id)); }
    bool HasNoFiles(int id) const { return !m_folder.HasSetting(SettingsFile(id)) && !m_folder.HasSetting(DataFile(id)); }
};

TEST_F(PlayerRequestTest, ANewPlayerIsAddedInactiveAndANameInUseIsRefused)
{
    MakePlayers({u"Anna"});
    const NameCase cases[] = {
        {u"Bo", kTextInputOkItem, true, false, {u"Anna", u"Bo"}},
        // Names differ by their letters' case too.
        {u"bo", kTextInputOkItem, true, false, {u"Anna", u"Bo", u"bo"}},
        {u"Anna", kTextInputOkItem, true, true, {u"Anna", u"Bo", u"bo"}},
        {u"Cy", kTextInputCancelItem, false, false, {u"Anna", u"Bo", u"bo"}},
        {u"", kTextInputOkItem, false, false, {u"Anna", u"Bo", u"bo"}},
    };
    // The cases run in order against one stored list, so each expected list includes what earlier
    // cases added.
    for (const NameCase& c : cases) {
        NewUserRequest request;
        ThenEnter(c.typed, c.button);
        request.Run();
        // name holds what was typed even when the dialog was cancelled or the name refused.
        EXPECT_EQ(request.name, c.typed);
        EXPECT_EQ(request.done, c.done) << std::string(c.typed.begin(), c.typed.end());
        EXPECT_EQ(request.failed, c.failed);
        EXPECT_EQ(StoredPlayerNames(), c.names);
        // Adding a player never changes the active player.
        EXPECT_EQ(StoredActivePlayer(), u"Anna");
    }
}

TEST_F(PlayerRequestTest, RenamingToAnotherPlayersNameIsRefused)
{
    MakePlayers({u"Anna", u"Bo"});
    const NameCase cases[] = {
        {u"Bo", kTextInputOkItem, true, true, {u"Anna", u"Bo"}},
        {u"Anna", kTextInputOkItem, false, false, {u"Anna", u"Bo"}}, // unchanged
        {u"Ann", kTextInputCancelItem, false, false, {u"Anna", u"Bo"}},
        {u"", kTextInputOkItem, false, false, {u"Anna", u"Bo"}},
        {u"Ann", kTextInputOkItem, true, false, {u"Ann", u"Bo"}},
    };
    for (const NameCase& c : cases) {
        // The first stored name is renamed in every case; it stays "Anna" until the last case
        // succeeds with "Ann".
        RenameUserRequest request(StoredPlayerNames().front());
        ThenEnter(c.typed, c.button);
        request.Run();
        EXPECT_EQ(request.done, c.done) << std::string(c.typed.begin(), c.typed.end());
        EXPECT_EQ(request.failed, c.failed);
        EXPECT_EQ(StoredPlayerNames(), c.names);
    }
}

TEST_F(PlayerRequestTest, DeletingAsksFirstAndRemovesOnlyThatPlayersFiles)
{
    MakePlayers({u"Anna", u"Bo", u"Cy"});
    {
        // Answering No leaves the list and the files as they were.
        DeleteUserRequest refused(u"Bo", true);
        ThenTap(kMessageBoxNoItem);
        refused.Run();
        EXPECT_FALSE(refused.done);
        EXPECT_EQ(StoredPlayerNames(), (std::vector<std::u16string>{u"Anna", u"Bo", u"Cy"}));
    }
    DeleteUserRequest request(u"Bo", true);
    ThenTap(kMessageBoxYesItem);
    request.Run();
    EXPECT_TRUE(request.done);
    EXPECT_FALSE(request.failed);
    EXPECT_EQ(StoredPlayerNames(), (std::vector<std::u16string>{u"Anna", u"Cy"}));
    // Bo had id 1, so its files go, while Anna's files under id 0 and Cy's under id 2 stay where
    // they were.
    EXPECT_TRUE(HasNoFiles(1));
    EXPECT_TRUE(HasFiles(0));
    EXPECT_TRUE(HasFiles(2));
}

TEST_F(PlayerRequestTest, TheLastPlayerIsNotDeleted)
{
    MakePlayers({u"Anna"});
    DeleteUserRequest request(u"Anna", true);
    ThenTap(kMessageBoxYesItem);
    request.Run();
    // Deleting the only player reports done but failed, and the name and files are kept.
    EXPECT_TRUE(request.done);
    EXPECT_TRUE(request.failed);
    EXPECT_EQ(StoredPlayerNames(), std::vector<std::u16string>{u"Anna"});
    EXPECT_TRUE(HasFiles(0));
}

TEST_F(PlayerRequestTest, AtTheFirstStartPlayerOneIsReplacedByTheNameEntered)
{
    for (const std::u16string& typed : {std::u16string(u"Player 1"), std::u16string(u"Dana")}) {
        // Each pass starts from empty settings holding only "Player 1".
        m_folder.ClearSettings();
        MakePlayers({u"Player 1"});
        NewUserRequest request;
        ThenEnter(typed, kTextInputOkItem);
        request.Run();
        // The false argument skips the confirmation, and this removes the placeholder player once
        // the new name has been entered.
        DeleteUserRequest remove(u"Player 1", false);
        remove.Run(); // no dialog
        // Entering "Player 1" again is refused as a name in use, and the removal then fails
        // because it would leave no player. Any other name replaces the placeholder and becomes
        // active.
        if (typed == u"Player 1") {
            EXPECT_TRUE(request.failed);
            EXPECT_TRUE(remove.failed) << "the last player stays";
            EXPECT_EQ(StoredPlayerNames(), std::vector<std::u16string>{u"Player 1"});
        } else {
            EXPECT_FALSE(request.failed);
            EXPECT_FALSE(remove.failed);
            EXPECT_EQ(StoredPlayerNames(), std::vector<std::u16string>{u"Dana"});
            EXPECT_EQ(StoredActivePlayer(), u"Dana");
        }
        // The text input was the only dialog, and it consumed every scripted step.
        EXPECT_TRUE(Script().empty());
    }
}

} // namespace
} // namespace dialog_test
