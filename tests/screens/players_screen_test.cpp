// The players screen over "users.txt": the list it opens with, the rows it chooses and marks, and
// the list after each request's dialog, driven as a player would.
#include "menu_screens_fixture.h"
#include "screens/menus/players_screen.h"
#include "support/player_list.h"
#include "support/write_faults.h"

#include <functional>
#include <optional>
#include <utility>

namespace menu_screens_test {
namespace {

using dialog_test::Script;
using dialog_test::StoredActivePlayer;
using dialog_test::StoredPlayerNames;
using Names = std::vector<std::u16string>;
using namespace std::string_literals;

class PlayersScreenTest : public MenuScreensTestAt<240, 320> {
protected:
    void Open(const Names& names, const std::u16string& active)
    {
        WritePlayers(names, active);
        ShowPlayersScreen();
    }
    static PlayersScreen& Players() { return Current<PlayersScreen>(); }
    static ListBoxModel& List() { return Players().list->List(); }
    // Which entries carry the active player's mark.
    static std::vector<bool> Marks()
    {
        std::vector<bool> marks;
        for (const auto& entry : List().Entries()) marks.push_back(static_cast<const PlayerEntry&>(*entry).active);
        return marks;
    }
    static std::vector<bool> Highlights()
    {
        std::vector<bool> highlights;
        for (const auto& row : Players().list->Rows()) highlights.push_back(row->Item().highlighted);
        return highlights;
    }
    // A tap on the visible row k (0 the top row).
    void TapRow(int k)
    {
        const plexa::rect r = plexa::window::rect(Players().list->Panel().Handle());
        const int rowHeight = Players().list->RowHeight();
        TapAt((r.x0 + r.x1) / 2, r.y1 - rowHeight * k - rowHeight / 2);
    }
    // Taps the button; should any dialog come up, the test fails and the dialog is closed unconfirmed.
    void TapExpectingNoDialog(const WidgetBase& button)
    {
        Script().push_back([] {
            if (IsShown(kTextInputOkItem) || IsShown(kMessageBoxYesItem) || IsShown(kNoticeOkItem)) {
                ADD_FAILURE() << "a dialog came up";
                plexa::quit();
            }
        });
        TapWidget(button);
        Script().clear();
    }
    // Once the notice that a name is in use comes up, looks at it and closes it.
    void ThenDismissNameInUseNotice()
    {
        Script().push_back(WhenShown(kNoticeOkItem, std::make_shared<int>(0), [this] {
            WriteShot("players-name-in-use");
            Tap(kNoticeOkItem);
        }));
    }
    // Another game on the folder takes a step of its own on the list.
    static void AnotherGameTakesAStep(const std::function<void(UserList&)>& change)
    {
        PlayerListLock lock;
        UserList list;
        list.Load();
        change(list);
    }
    // The screen shows what the file holds.
    static void ExpectListAsStored()
    {
        EXPECT_EQ(Players().Names(), StoredPlayerNames());
        std::vector<bool> marks;
        for (const std::u16string& name : StoredPlayerNames()) marks.push_back(name == StoredActivePlayer());
        EXPECT_EQ(Marks(), marks);
    }
};

TEST_F(PlayersScreenTest, OpensWithTheActivePlayerChosenAndMarked)
{
    Open({u"Anna", u"Bo", u"Cy"}, u"Bo");
    EXPECT_EQ(Players().Names(), (Names{u"Anna", u"Bo", u"Cy"}));
    EXPECT_EQ(List().Selected(), 1);
    EXPECT_EQ(Marks(), (std::vector<bool>{false, true, false}));
    ASSERT_EQ(Players().list->Rows().size(), 5u) << "the small portrait list";
    EXPECT_EQ(Highlights(), (std::vector<bool>{false, true, false, false, false}));
}

// The list was deleted while the game ran.
TEST_F(PlayersScreenTest, WithoutAPlayerTheErrorPropagatesAndKeepsTheCurrentScreen)
{
    std::filesystem::remove(m_folder.Settings() / "users.txt");
    try {
        ShowPlayersScreen();
        FAIL() << "no exception";
    } catch (const char* message) {
        EXPECT_STREQ(message, kNoActiveUserError);
    }
    EXPECT_FALSE(Application::Instance()->m_currentScreen);
}

TEST_F(PlayersScreenTest, WithMorePlayersThanRowsTheListStartsAtTheTopAndTheChoiceMayBeBelowIt)
{
    const Names names{u"A", u"B", u"C", u"D", u"E", u"F", u"G"};
    Open(names, u"G");
    EXPECT_EQ(List().Top(), 0);
    EXPECT_EQ(List().Selected(), 6);
    EXPECT_EQ(Highlights(), std::vector<bool>(5, false));
    EXPECT_TRUE(plexa::window::is_visible(Players().list->Bar().Handle()));
}

TEST_F(PlayersScreenTest, ANewPlayerComesLastUnchosenAndANameInUseChangesNothingButSaysSo)
{
    Open({u"Anna"}, u"Anna");
    struct Case {
        std::u16string typed;
        LayoutItemId button;
        Names names;
        bool refused;
    };
    const Case cases[] = {
        {u"Bo", kTextInputOkItem, {u"Anna", u"Bo"}, false},
        {u"Anna", kTextInputOkItem, {u"Anna", u"Bo"}, true},
        {u"Bo", kTextInputOkItem, {u"Anna", u"Bo"}, true},
        {u"Cy", kTextInputCancelItem, {u"Anna", u"Bo"}, false},
        {u"", kTextInputOkItem, {u"Anna", u"Bo"}, false},
    };
    for (const Case& c : cases) {
        ThenEnter(c.typed, c.button);
        if (c.refused) ThenDismissNameInUseNotice();
        TapWidget(*Players().newPlayer);
        EXPECT_TRUE(Script().empty()) << "the dialog came up and was answered";
        EXPECT_EQ(Players().Names(), c.names);
        EXPECT_EQ(List().Selected(), 0) << "the choice stays";
        ExpectListAsStored();
    }
    EXPECT_EQ(Highlights(), (std::vector<bool>{true, false, false, false, false}));
}

// Once the ids are used up, by the list or by a player file at the top of their range, a new player is
// refused and the player is told so.
TEST_F(PlayersScreenTest, ANewPlayerRefusedForWantOfIdsIsTold)
{
    struct Case {
        const char* what;
        std::string list;
        const char* file;
    };
    const Case cases[] = {
        {"next id at the top", "2147483647\n0\n4\nA\0n\0n\0a\0\n0"s, "UserSettings0.xml"},
        {"a player file at the top", test_support::OnePlayerList(u"Anna"), "UserSettings2147483646.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_folder.ClearSettings();
        m_folder.WriteSetting("users.txt", c.list);
        m_folder.WriteSetting(c.file, "kept");
        ShowPlayersScreen();
        bool told = false;
        ThenEnter(u"Bo", kTextInputOkItem);
        Script().push_back(WhenShown(kNoticeOkItem, std::make_shared<int>(0), [this, &told] {
            told = true;
            WriteShot("players-no-more-players");
            Tap(kNoticeOkItem);
        }));
        TapWidget(*Players().newPlayer);
        EXPECT_TRUE(Script().empty()) << "the dialog came up and was answered";
        Script().clear();
        EXPECT_TRUE(told);
        EXPECT_EQ(Players().Names(), Names{u"Anna"});
        ExpectListAsStored();
        EXPECT_EQ(m_folder.ReadSetting(c.file), "kept");
    }
}

TEST_F(PlayersScreenTest, RenamingKeepsTheRowAndItsMarkAndRefusesAnotherPlayersName)
{
    Open({u"Anna", u"Bo", u"Cy"}, u"Bo");
    ThenEnter(u"Bob", kTextInputOkItem);
    TapWidget(*Players().rename);
    EXPECT_EQ(Players().Names(), (Names{u"Anna", u"Bob", u"Cy"}));
    EXPECT_EQ(List().Selected(), 1);
    EXPECT_EQ(StoredActivePlayer(), u"Bob");
    ExpectListAsStored();

    ThenEnter(u"Anna", kTextInputOkItem);
    ThenDismissNameInUseNotice();
    TapWidget(*Players().rename);
    EXPECT_TRUE(Script().empty()) << "the notice came up";
    EXPECT_EQ(Players().Names(), (Names{u"Anna", u"Bob", u"Cy"}));

    TapRow(2);
    ThenEnter(u"Cyd", kTextInputOkItem);
    TapWidget(*Players().rename);
    EXPECT_EQ(Players().Names(), (Names{u"Anna", u"Bob", u"Cyd"}));
    EXPECT_EQ(List().Selected(), 2);
    ExpectListAsStored();
}

// Before the mend no row was chosen after a delete, so Select did nothing until a row was tapped.
TEST_F(PlayersScreenTest, AfterADeleteTheActivePlayersRowIsChosen)
{
    Open({u"Anna", u"Bo", u"Cy"}, u"Anna");
    ThenTap(kMessageBoxNoItem);
    TapWidget(*Players().remove);
    EXPECT_EQ(Players().Names(), (Names{u"Anna", u"Bo", u"Cy"}));
    EXPECT_EQ(List().Selected(), 0);

    ThenTap(kMessageBoxYesItem);
    TapWidget(*Players().remove);
    EXPECT_EQ(Players().Names(), (Names{u"Bo", u"Cy"}));
    EXPECT_EQ(StoredActivePlayer(), u"Bo") << "the first remaining player";
    EXPECT_EQ(List().Selected(), 0) << "the active player's row";
    EXPECT_EQ(Highlights(), (std::vector<bool>{true, false, false, false, false}));
    ExpectListAsStored();

    // Deleting another player than the active one leaves the choice on the active one too.
    WritePlayers({u"Anna", u"Bo", u"Cy"}, u"Bo");
    ShowPlayersScreen();
    TapRow(2);
    ThenTap(kMessageBoxYesItem);
    TapWidget(*Players().remove);
    EXPECT_EQ(Players().Names(), (Names{u"Anna", u"Bo"}));
    EXPECT_EQ(List().Selected(), 1);
    ExpectListAsStored();

    TapWidget(*Players().select);
    EXPECT_TRUE(PayloadOf<ShowMainMenuCommand>(TakePosted())) << "Select leaves at once";
    EXPECT_EQ(StoredActivePlayer(), u"Bo");
}

TEST_F(PlayersScreenTest, WithoutAChosenRowRenameDeleteAndSelectDoNothing)
{
    Open({u"Bo", u"Cy"}, u"Bo");
    List().SetSelected(ListBoxModel::kNone);
    Players().list->Panel().NotifyModelChanged();
    for (const auto& button : {Players().rename, Players().remove, Players().select}) TapExpectingNoDialog(*button);
    EXPECT_FALSE(TakePosted()) << "select stays without a chosen row";
    EXPECT_EQ(StoredPlayerNames(), (Names{u"Bo", u"Cy"}));

    TapRow(1);
    EXPECT_EQ(List().Selected(), 1);
    TapWidget(*Players().select);
    EXPECT_TRUE(PayloadOf<ShowMainMenuCommand>(TakePosted()));
    EXPECT_EQ(StoredActivePlayer(), u"Cy");
}

TEST_F(PlayersScreenTest, TheLastPlayerIsAskedAboutButStays)
{
    Open({u"Anna"}, u"Anna");
    ThenTap(kMessageBoxYesItem);
    TapWidget(*Players().remove);
    EXPECT_TRUE(Script().empty()) << "the question came up";
    EXPECT_EQ(Players().Names(), Names{u"Anna"});
    EXPECT_EQ(List().Selected(), 0);
    ExpectListAsStored();
}

TEST_F(PlayersScreenTest, SelectMakesTheChosenPlayerActiveAndGoesBack)
{
    Open({u"Anna", u"Bo"}, u"Anna");
    TapRow(1);
    TapWidget(*Players().select);
    EXPECT_TRUE(PayloadOf<ShowMainMenuCommand>(TakePosted()));
    EXPECT_EQ(StoredActivePlayer(), u"Bo");
    EXPECT_EQ(StoredPlayerNames(), (Names{u"Anna", u"Bo"}));
}

// Another game on the folder deleted the chosen player meanwhile (and added one): Select stays on the
// screen, which now shows the players the file holds, instead of ending the game.
TEST_F(PlayersScreenTest, APlayerAnotherGameDeletedIsNotSelectedAndTheListShowsTheFile)
{
    Open({u"Anna", u"Bo", u"Cy"}, u"Anna");
    TapRow(1);
    WritePlayers({u"Anna", u"Cy", u"Dee"}, u"Anna");
    EXPECT_NO_THROW(TapWidget(*Players().select));
    EXPECT_FALSE(TakePosted());
    ExpectListAsStored();
    EXPECT_EQ(List().Selected(), 0) << "the active player's row";
}

// Another game deletes the chosen player just as Select looks for them: Select waits for that game's
// step rather than switching to a player gone, and stays on the screen as for a player deleted before.
TEST_F(PlayersScreenTest, APlayerAnotherGameDeletesAsSelectLooksIsNotSelected)
{
    Open({u"Anna", u"Bo", u"Cy"}, u"Anna");
    TapRow(1);
    test_support::AnotherGamesStep other(test_support::AnotherGamesStep::Moment::InsideTheStepOf,
                                         [](UserList& list) {
                                             list.RemoveUser(u"Bo");
                                             list.Save();
                                         },
                                         ::getpid());
    ASSERT_TRUE(other.Holds());
    EXPECT_NO_THROW(TapWidget(*Players().select));
    EXPECT_EQ(other.Outcome(), "made");
    EXPECT_FALSE(TakePosted());
    ExpectListAsStored();
    EXPECT_EQ(StoredActivePlayer(), u"Anna");
}

// Another game deleted the chosen player before a Rename or a Delete, or while its dialog was up: the
// request changes nothing and says nothing, and the screen shows the players the file holds.
TEST_F(PlayersScreenTest, APlayerAnotherGameDeletedIsNeitherRenamedNorDeleted)
{
    const Names meanwhile = {u"Anna", u"Cy", u"Dee"};
    for (std::shared_ptr<TextButton> PlayersScreen::*button : {&PlayersScreen::rename, &PlayersScreen::remove}) {
        SCOPED_TRACE(button == &PlayersScreen::rename ? "rename" : "delete");
        Open({u"Anna", u"Bo", u"Cy"}, u"Anna");
        TapRow(1);
        WritePlayers(meanwhile, u"Anna");
        const std::string players = m_folder.ReadSetting("users.txt");
        TapExpectingNoDialog(*(Players().*button));
        EXPECT_EQ(m_folder.ReadSetting("users.txt"), players);
        ExpectListAsStored();
        EXPECT_EQ(List().Selected(), 0) << "the active player's row";

        // Deleted while the dialog was up.
        Open({u"Anna", u"Bo", u"Cy"}, u"Anna");
        TapRow(1);
        const bool renaming = button == &PlayersScreen::rename;
        Script().push_back(WhenShown(renaming ? kTextInputOkItem : kMessageBoxYesItem, std::make_shared<int>(0),
                                     [this, &meanwhile] { WritePlayers(meanwhile, u"Anna"); }));
        if (renaming)
            ThenEnter(u"Bob", kTextInputOkItem);
        else
            ThenTap(kMessageBoxYesItem);
        TapWidget(*(Players().*button));
        EXPECT_TRUE(Script().empty());
        Script().clear();
        EXPECT_EQ(m_folder.ReadSetting("users.txt"), players);
        ExpectListAsStored();
    }
}

// Another game on the folder made the name this screen's New is given: before the tap, while the dialog
// was up, or just as the step looked (both games confirming it at once). The name is refused as taken,
// as one this screen shows is, and the list shows the file, the other game's player with it.
TEST_F(PlayersScreenTest, ANewNameAnotherGameMadeIsToldAsTaken)
{
    using Moment = test_support::AnotherGamesStep::Moment;
    enum class Made { BeforeTheTap, WhileTheDialogIsUp, AsTheStepLooks };
    const std::pair<const char*, Made> cases[] = {
        {"before the tap", Made::BeforeTheTap},
        {"while the dialog is up", Made::WhileTheDialogIsUp},
        {"as the step looks", Made::AsTheStepLooks},
    };
    const auto addMax = [](UserList& list) {
        list.AddUser(u"Max");
        list.Save();
    };
    for (const auto& [what, made] : cases) {
        SCOPED_TRACE(what);
        Open({u"Anna", u"Bo"}, u"Anna");
        TapRow(1);
        std::optional<test_support::AnotherGamesStep> other;
        if (made == Made::BeforeTheTap) AnotherGameTakesAStep(addMax);
        if (made == Made::WhileTheDialogIsUp)
            Script().push_back(WhenShown(kTextInputOkItem, std::make_shared<int>(0),
                                         [&addMax] { AnotherGameTakesAStep(addMax); }));
        if (made == Made::AsTheStepLooks) {
            other.emplace(Moment::InsideTheStepOf, addMax, ::getpid());
            ASSERT_TRUE(other->Holds());
        }
        ThenEnter(u"Max", kTextInputOkItem);
        ThenDismissNameInUseNotice();
        TapWidget(*Players().newPlayer);
        EXPECT_TRUE(Script().empty()) << "the notice came up";
        Script().clear();
        if (other) {
            EXPECT_EQ(other->Outcome(), "made");
        }
        EXPECT_EQ(StoredPlayerNames(), (Names{u"Anna", u"Bo", u"Max"}));
        ExpectListAsStored();
        EXPECT_EQ(List().Selected(), 1) << "the choice stays";
    }
}

// Another game on the folder added a player and deleted one since the screen opened: after each step of
// this screen, made or refused, the screen shows the players the file holds, the choice where it was
// (on the renamed player) or, with the chosen player gone, on the active one.
TEST_F(PlayersScreenTest, AfterEachStepTheListShowsThePlayersTheFileHolds)
{
    struct Case {
        const char* what;
        std::shared_ptr<TextButton> PlayersScreen::*button;
        std::u16string typed; // none for a delete, which is confirmed
        bool taken;
        std::u16string chosen;
    };
    const Case cases[] = {
        {"new", &PlayersScreen::newPlayer, u"Eve", false, u"Bo"},
        {"new, a name in use", &PlayersScreen::newPlayer, u"Anna", true, u"Bo"},
        {"rename", &PlayersScreen::rename, u"Bob", false, u"Bob"},
        {"rename to a name in use", &PlayersScreen::rename, u"Anna", true, u"Bo"},
        {"delete", &PlayersScreen::remove, u"", false, u"Anna"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open({u"Anna", u"Bo", u"Cy"}, u"Anna");
        TapRow(1);
        AnotherGameTakesAStep([](UserList& list) {
            list.AddUser(u"Dee");
            list.RemoveUser(u"Cy");
            list.Save();
        });
        if (c.typed.empty())
            ThenTap(kMessageBoxYesItem);
        else
            ThenEnter(c.typed, kTextInputOkItem);
        if (c.taken) ThenDismissNameInUseNotice();
        TapWidget(*(Players().*c.button));
        EXPECT_TRUE(Script().empty()) << "the dialog came up and was answered";
        Script().clear();
        ExpectListAsStored();
        ASSERT_TRUE(List().HasSelection());
        EXPECT_EQ(Players().Names()[static_cast<std::size_t>(List().Selected())], c.chosen);
    }
}

// A choice that cannot be saved is told; the menu follows with the player who is still active.
TEST_F(PlayersScreenTest, ASelectThatCannotBeSavedIsToldAndChangesNoPlayer)
{
    Open({u"Anna", u"Bo"}, u"Anna");
    const std::string players = m_folder.ReadSetting("users.txt");
    TapRow(1);
    bool told = false;
    Script().push_back(WhenShown(kNoticeOkItem, std::make_shared<int>(0), [this, &told] {
        told = true;
        Tap(kNoticeOkItem);
    }));
    {
        test_support::FileSizeLimit full(test_support::WriteFaultScope::kRoomOnFullDisk);
        TapWidget(*Players().select);
    }
    EXPECT_TRUE(told);
    EXPECT_TRUE(PayloadOf<ShowMainMenuCommand>(TakePosted()));
    EXPECT_EQ(m_folder.ReadSetting("users.txt"), players);
    EXPECT_EQ(StoredActivePlayer(), u"Anna");
}

} // namespace
} // namespace menu_screens_test
