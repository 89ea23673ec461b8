// The four launchers and the wait overlay on the shipped layout: which button confirms, what the text
// input hands back, the language list's preselection, and what the level below sees meanwhile.
#include "dialog_fixture.h"

#include "app/dialogs/language_dialog.h"
#include "app/dialogs/message_box.h"
#include "app/dialogs/notice_box.h"
#include "app/dialogs/text_input.h"
#include "app/dialogs/wait_overlay.h"
#include "app/resources/required_content.h"

#include <algorithm>

namespace dialog_test {
namespace {

// Shows the launcher and runs its loop, as every caller does.
void RunModal(ModalScope& launcher)
{
    // Show puts the dialog up, and plexa::run then plays the steps queued beforehand with Then and
    // ThenTap until the dialog ends. A launcher that is shown without running the loop stays open
    // for inspection, as the later tests use.
    launcher.Show();
    plexa::run();
}

TEST_F(DialogTest, EachButtonEndsItsDialogAndOnlyTheFirstConfirms)
{
    // Each case pairs a button with the Confirmed value expected once that button has ended the
    // dialog: the first button of each pair confirms and the second does not.
    struct Case {
        LayoutItemId button;
        bool confirmed;
    };
    for (Case c : {Case{kMessageBoxYesItem, true}, Case{kMessageBoxNoItem, false}}) {
        MessageBoxLauncher box;
        ThenTap(c.button);
        RunModal(box);
        // Streaming the button index names the failing case in the test output.
        EXPECT_EQ(box.Confirmed(), c.confirmed) << c.button.index;
    }
    for (Case c : {Case{kTextInputOkItem, true}, Case{kTextInputCancelItem, false}}) {
        TextInputLauncher input(MainWindowObject());
        ThenTap(c.button);
        RunModal(input);
        EXPECT_EQ(input.Confirmed(), c.confirmed) << c.button.index;
    }
    for (Case c : {Case{kLanguageOkItem, true}, Case{kLanguageCancelItem, false}}) {
        LanguageLauncher language(LanguageLauncher::kFromOptions);
        ThenTap(c.button);
        RunModal(language);
        EXPECT_EQ(language.Confirmed(), c.confirmed) << c.button.index;
    }
    // The notice has a single button and no Confirmed to check, so the empty script after the loop
    // is the evidence that its tap was taken.
    NoticeBoxLauncher notice;
    ThenTap(kNoticeOkItem);
    RunModal(notice);
    EXPECT_TRUE(Script().empty()) << "the notice ended on its button";
}

TEST_F(DialogTest, AHiddenFirstButtonLeavesTheSecondFocusedAndUnconfirming)
{
    MessageBoxLauncher box;
    box.hideFirstButton = true;
    // The box is shown without running the loop, so the buttons' visibility and focus can be
    // checked before any input arrives.
    box.Show();
    EXPECT_FALSE(plexa::window::is_visible(box.Form()->yes->Handle()));
    EXPECT_TRUE(plexa::window::is_visible(box.Form()->no->Handle()));
    // With the first button hidden, focus lands on the second, so the Return below clicks No and
    // the box ends unconfirmed.
    EXPECT_TRUE(box.Form()->no->Handle().get()->m_focused);
    // Return clicks the focused button.
    Then([this] { m_host.Press(host::VK_RETURN); });
    plexa::run();
    EXPECT_FALSE(box.Confirmed());
    EXPECT_TRUE(Script().empty());
}

TEST_F(DialogTest, TheTextInputHandsBackAtMostThirtyUnitsWithoutSplittingACharacter)
{
    // This is 31 units, one over the limit. In the first two cases the first 30 come back whether
    // OK or Cancel ends the dialog; only Confirmed tells those two cases apart.
    const std::u16string thirtyOne = u"abcdefghijklmnopqrstuvwxyz01234";
    // A pair at units 30 and 31 would be cut in half: the whole pair goes.
    const std::u16string pairAtTheCut = std::u16string(29, u'a') + u"\U0001F600";
    struct Case {
        std::u16string typed;
        LayoutItemId button;
        std::u16string expected;
        bool confirmed;
    };
    // In the third case, 29 'a' units plus the two-unit pair make 31. Keeping 30 units would leave
    // a lone high surrogate, so only the 29 'a' units come back.
    for (const Case& c : {Case{thirtyOne, kTextInputOkItem, thirtyOne.substr(0, 30), true},
                          Case{thirtyOne, kTextInputCancelItem, thirtyOne.substr(0, 30), false},
                          Case{pairAtTheCut, kTextInputOkItem, std::u16string(29, u'a'), true}}) {
        TextInputLauncher input(MainWindowObject());
        input.initialText = u"old";
        // The initial text must be in the field once the dialog is shown.
        input.Show();
        std::u16string shown;
        plexa::window::text(input.Form()->edit->Handle(), shown);
        EXPECT_EQ(shown, u"old");
        // The field is cleared first, so the typed text alone is what comes back.
        Then([this] { m_host.Fields().SetText(FieldHandle(), u""); });
        ThenType(c.typed);
        ThenTap(c.button);
        plexa::run();
        EXPECT_EQ(input.Text(), c.expected);
        EXPECT_EQ(input.Confirmed(), c.confirmed);
    }
}

TEST_F(DialogTest, BackspaceInTheFieldErasesAWholeCharacter)
{
    TextInputLauncher input(MainWindowObject());
    input.Show();
    // The emoji is two UTF-16 units, and the backspace after it must remove both, leaving "a"
    // rather than "a" plus half a pair.
    ThenType(u"a\U0001F600\b");
    ThenTap(kTextInputOkItem);
    plexa::run();
    EXPECT_EQ(input.Text(), u"a");
}

TEST_F(DialogTest, TheFirstStartLanguageDialogHasNoCancelButton)
{
    LanguageLauncher first(LanguageLauncher::kFirstStart);
    first.Show();
    // At first start the third button is absent, so the pointer is null, and two connections
    // remain where the options dialog has three.
    EXPECT_FALSE(first.Form()->third);
    EXPECT_EQ(first.Form()->ConnectionCount(), 2u) << "none kept for the released button";
    EXPECT_TRUE(first.Form()->second->Handle().get()->m_focused);
    // The cancel button's place takes no click.
    Then([this] { Tap(kLanguageCancelItem); });
    ThenTap(kLanguageOkItem);
    // The loop ends only on the OK tap; the earlier tap at the cancel position changes nothing,
    // and Confirmed comes back true.
    plexa::run();
    EXPECT_TRUE(first.Confirmed());

    LanguageLauncher options(LanguageLauncher::kFromOptions);
    options.Show();
    EXPECT_TRUE(options.Form()->third);
    EXPECT_EQ(options.Form()->ConnectionCount(), 3u);
}

TEST_F(DialogTest, TheListPreselectsTheLanguageTheTablesHold)
{
    // This adds "xx", captioned "Test", as the entry after the shipped ones, which is why the
    // count below is the shipped count plus one.
    AddTestLanguage();
    // The player's option names the test language, the tables hold English: English is what is shown.
    Application::Instance()->m_options.SetLanguage(u"xx");
    {
        LanguageLauncher launcher(LanguageLauncher::kFromOptions);
        launcher.Show();
        EXPECT_EQ(launcher.SelectedIndex(), 0);
        EXPECT_EQ(launcher.Form()->List().ListModel().Count(), int(test_support::ShippedLanguages(kRuntime).size()) + 1);
    }
    // Loading "xx" switches the tables, and the preselection follows them to the second entry.
    ASSERT_EQ(ResourceManager::Instance().Load(u"xx", 240, 320), LoadResult::Loaded);
    {
        LanguageLauncher launcher(LanguageLauncher::kFromOptions);
        launcher.Show();
        EXPECT_EQ(launcher.SelectedIndex(), 1);
        EXPECT_EQ(launcher.Form()->List().GetCaption()->Label().Text(), u"Test");
    }
    // A code in no entry: the tables hold the first entry, which is preselected.
    ASSERT_EQ(ResourceManager::Instance().Load(u"zz", 240, 320), LoadResult::Loaded);
    LanguageLauncher launcher(LanguageLauncher::kFromOptions);
    launcher.Show();
    EXPECT_EQ(launcher.SelectedIndex(), 0);
}

TEST_F(DialogTest, TheListNamesEachShippedLanguageInItsOwnWords)
{
    LanguageLauncher launcher(LanguageLauncher::kFromOptions);
    launcher.Show();
    std::vector<std::u16string> rows;
    for (const auto& entry : launcher.Form()->List().ListModel().Entries())
        rows.push_back(static_cast<const TextEntry&>(*entry).Text());
    EXPECT_EQ(rows, (std::vector<std::u16string>{u"English", u"Deutsch"}));
}

TEST_F(DialogTest, TheLevelBelowIsPaintedButGetsNoInputAndNoKeyCancels)
{
    int pointerEvents = 0;
    int paints = 0;
    // This counts the pointer and paint events that reach the main window under the box while the
    // dialog's loop runs.
    auto connection = Application::Instance()->m_mainWindow->Events().Connect([&](const WidgetEventArg& arg) {
        if (arg.EventAs<plexa::pointer_event>()) ++pointerEvents;
        if (arg.EventAs<plexa::paint_event>()) ++paints;
    });
    MessageBoxLauncher box;
    Then([this] {
        // Escape, Back, F1 and Left are each pressed, and none of them may end or cancel the box.
        for (unsigned key : {host::VK_ESCAPE, host::VK_BACK, host::VK_F1, host::VK_LEFT}) m_host.Press(key);
        m_host.TouchDown(5, 5); // the backdrop, outside the dialog
        m_host.TouchUp(5, 5);
    });
    Then([] {});
    ThenTap(kMessageBoxYesItem);
    RunModal(box);
    EXPECT_TRUE(box.Confirmed()) << "the loop ran until the button";
    // The backdrop touch delivers no pointer event to the window below, yet that window is still
    // painted.
    EXPECT_EQ(pointerEvents, 0);
    EXPECT_GT(paints, 0);
}

TEST_F(DialogTest, TheWaitOverlayIsPresentedOnceBeforeTheWorkAndGoesAfterIt)
{
    // This is the top virtual window controller before the overlay; it must be on top again after
    // both the normal and the failing work.
    plexa::virtual_window_controller* below = plexa::virtual_window_controller::top();
    int presentsDuringWork = -1;
    bool drawn = false;
    // The counts are cleared so that any present or copy seen on entry to the work can only come
    // from drawing the overlay.
    m_host.Screen().ClearTransfers();
    RunBehindWaitOverlay([&] {
        drawn = m_host.Screen().PresentCount() > 0 || m_host.Screen().CopyCount() > 0;
        // The counts are cleared again, so presentsDuringWork counts only what happens during the
        // work, even with host time advanced by 5000 and a tap on the title.
        m_host.Screen().ClearTransfers();
        m_host.Time().Advance(5000);
        Tap(kWaitTitleItem); // nothing takes it meanwhile
        presentsDuringWork = m_host.Screen().PresentCount() + m_host.Screen().CopyCount();
    });
    EXPECT_TRUE(drawn);
    EXPECT_EQ(presentsDuringWork, 0);
    EXPECT_EQ(plexa::virtual_window_controller::top(), below);
    // Work that throws still takes the overlay down: the exception leaves RunBehindWaitOverlay and
    // the earlier top controller is restored.
    EXPECT_THROW(RunBehindWaitOverlay([] { throw std::runtime_error("work failed"); }), std::runtime_error);
    EXPECT_EQ(plexa::virtual_window_controller::top(), below);
}

TEST_F(DialogTest, AMissingItemLeavesNoHalfBuiltFormAndTheLevelGoes)
{
    plexa::virtual_window_controller* below = plexa::virtual_window_controller::top();
    // The cached copy is removed so that the edited description is the one the load reads.
    std::filesystem::remove(m_folder.Settings() / "cached_resources.dat");
    std::string description = test_support::TempFolder::ReadFile(kRuntime / "resources.dat");
    // Four calls of Replace turn form id 25 into 26 in the description. The load below still
    // succeeds, but building the notice then fails.
    for (int set = 0; set < 4; ++set) Replace(description, "<form id=\"25\">", "<form id=\"26\">");
    m_folder.WriteResource("resources.dat", description);
    ASSERT_EQ(ResourceManager::Instance().Load(u"en", 240, 320), LoadResult::Loaded);
    {
        NoticeBoxLauncher notice;
        // Show throws invalid_argument and Form() stays null, so no partly built form is kept;
        // once the launcher leaves scope, the earlier top controller is on top again.
        EXPECT_THROW(notice.Show(), std::invalid_argument);
        EXPECT_FALSE(notice.Form());
    }
    EXPECT_EQ(plexa::virtual_window_controller::top(), below);
}

// Every dialog in the language loaded; pictures are named NAME-LANGUAGE.
void ShootEveryDialog(const std::string& language)
{
    // Each picture's name is the dialog's name, a dash and the language.
    auto shot = [&](const std::string& name) { test_support::WriteScreenShot(name + "-" + language); };
    {
        // Each launcher lives in its own block, so it is destroyed before the next dialog is
        // shown.
        MessageBoxLauncher box;
        box.title = ResourceManager::Instance().GetItemText(kMessageBoxTitleItem.group, kMessageBoxTitleItem.index);
        box.text = ResourceManager::Instance().GetItemText(kMessageBoxTextItem.group, kMessageBoxTextItem.index);
        box.Show();
        // Updating the root paints the dialog before the shot is taken.
        plexa::window::update(box.Form()->root.Handle());
        shot("message-box");
    }
    {
        TextInputLauncher input(MainWindowObject());
        input.prompt = ResourceManager::Instance().GetText(kNewPlayerPromptText);
        input.initialText = u"Player 1";
        input.Show();
        plexa::window::update(input.Form()->root.Handle());
        shot("text-input");
    }
    {
        LanguageLauncher language(LanguageLauncher::kFromOptions);
        language.Show();
        plexa::window::update(language.Form()->root.Handle());
        shot("language");
        // The list is opened so that its open state is photographed too.
        language.Form()->List().Open();
        plexa::window::update(language.Form()->root.Handle());
        shot("language-open");
    }
    {
        // The widest of the notices' texts.
        auto width = [](int id) { return plexa::measure_text({}, ResourceManager::Instance().GetText(id)).width; };
        // This picks the notice text id whose text measures widest, so the shot shows the longest
        // notice line in this language.
        const int widest = *std::max_element(kNoticeTextIds.begin(), kNoticeTextIds.end(),
                                             [&](int a, int b) { return width(a) < width(b); });
        NoticeBoxLauncher notice;
        notice.title = ResourceManager::Instance().GetItemText(kNoticeTitleItem.group, kNoticeTitleItem.index);
        notice.text = ResourceManager::Instance().GetText(widest);
        notice.Show();
        plexa::window::update(notice.Form()->root.Handle());
        shot("notice");
    }
    // The wait overlay is shot from inside its own work, while it is the one on screen.
    RunBehindWaitOverlay([&] { shot("wait"); });
}

// Writes the pictures only with KORVANE_SHOTS set; otherwise it checks that every dialog builds, in every
// language.
TEST_F(DialogTest, EveryDialogBuildsAtTheSmallPortraitSize) { ForEveryLanguage(&ShootEveryDialog); }

using LargeDialogTest = DialogTestAt<480, 640>;
// The same shots are taken at all four sizes: small and large, portrait and landscape.
TEST_F(LargeDialogTest, EveryDialogBuildsAtTheLargePortraitSize) { ForEveryLanguage(&ShootEveryDialog); }

using LandscapeDialogTest = DialogTestAt<320, 240>;
TEST_F(LandscapeDialogTest, EveryDialogBuildsAtTheSmallLandscapeSize) { ForEveryLanguage(&ShootEveryDialog); }

using LargeLandscapeDialogTest = DialogTestAt<640, 480>;
TEST_F(LargeLandscapeDialogTest, EveryDialogBuildsAtTheLargeLandscapeSize) { ForEveryLanguage(&ShootEveryDialog); }

} // namespace
} // namespace dialog_test
