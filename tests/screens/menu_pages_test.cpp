// The new-game menu, the help menu and the about screen: the command each button posts, where the
// focus starts, and the about text, composed and reachable whole by scrolling.
#include "base/product.h"
#include "host/window_messages.h"
#include "menu_screens_fixture.h"
#include "screens/game/game_flow.h"
#include "screens/menus/about_screen.h"
#include "screens/menus/help_menu_screen.h"
#include "screens/menus/new_game_menu_screen.h"

#include <algorithm>
#include <set>

namespace menu_screens_test {
namespace {

using MenuPagesTest = MenuScreensTestAt<240, 320>;

// Reads the focus flag from the widget's window handle.
bool IsFocused(const WidgetBase& widget) { return widget.Handle().get()->m_focused; }

TEST_F(MenuPagesTest, NewGameButtonsStartAFreshGameOfTheirKind)
{
    ShowNewGameMenuScreen();
    NewGameMenuScreen& menu = Current<NewGameMenuScreen>();
    // The four kind buttons must ask for kinds 0 to 3 and the tutorial button for kTutorialKind.
    const std::pair<const TextButton*, int> cases[] = {
        {menu.kinds[0].get(), 0}, {menu.kinds[1].get(), 1},        {menu.kinds[2].get(), 2},
        {menu.kinds[3].get(), 3}, {menu.tutorial.get(), kTutorialKind},
    };
    for (const auto& [button, kind] : cases) {
        TapWidget(*button);
        // TakePosted leaves the new-game menu current, so every case taps a button on the same
        // screen.
        const auto command = TakePosted();
        // PayloadOf gives null for no command or a command of another type; ASSERT_NE then ends
        // the test with the failing kind in the message.
        const StartGameParams* start = PayloadOf<StartGameCommand>(command);
        ASSERT_NE(start, nullptr) << kind;
        EXPECT_EQ(start->kind, kind);
        EXPECT_FALSE(start->ResumesGame()) << "never continues the game in progress";
    }
    for (int kind = 0; kind < new_game_item::kKindCount; ++kind) {
        // The button for kind k shows text id kGameKindFirstText + k, e.g. kind 2 uses
        // kGameKindFirstText + 2.
        EXPECT_EQ(menu.kinds[kind]->ModelAs<ButtonModel>().Text(),
                  ResourceManager::Instance().GetText(kGameKindFirstText + kind))
            << "called as the game screen and the score lists call it";
    }
    TapWidget(*menu.title);
    EXPECT_FALSE(TakePosted()) << "the title posts nothing";
    TapWidget(*menu.back);
    EXPECT_TRUE(PayloadOf<ShowMainMenuCommand>(TakePosted()));
}

TEST_F(MenuPagesTest, TheMenusOpenOnTheirBackButtonAndReturnGoesBack)
{
    // The same checks run twice: false opens the new-game menu and true the help menu.
    for (bool help : {false, true}) {
        if (help) {
            ShowHelpMenuScreen();
        } else {
            ShowNewGameMenuScreen();
        }
        const TextButton& back = help ? *Current<HelpMenuScreen>().back : *Current<NewGameMenuScreen>().back;
        EXPECT_TRUE(IsFocused(back)) << help;
        // Return acts on the focused back button, so it posts the same command as tapping back.
        PressKey(host::VK_RETURN);
        EXPECT_TRUE(PayloadOf<ShowMainMenuCommand>(TakePosted())) << help;
    }
}

TEST_F(MenuPagesTest, HelpTopicsOpenTheirDocumentsTexts)
{
    ShowHelpMenuScreen();
    HelpMenuScreen& menu = Current<HelpMenuScreen>();
    for (int n = 0; n < help_menu_item::kTopicCount; ++n) {
        TapWidget(*menu.topics[n]);
        const auto command = TakePosted();
        const int* textId = PayloadOf<ShowHelpTopicCommand>(command);
        ASSERT_NE(textId, nullptr) << n;
        // Topic n must post text id 403 + n, e.g. topic 0 gives 403 and topic 2 gives 405.
        EXPECT_EQ(*textId, 403 + n);
    }
    TapWidget(*menu.back);
    EXPECT_TRUE(PayloadOf<ShowMainMenuCommand>(TakePosted()));
}

TEST_F(MenuPagesTest, AboutFocusesNothingAndOnlyItsBackButtonLeaves)
{
    ShowAboutScreen();
    AboutScreen& about = Current<AboutScreen>();
    // The casts give all three pointers one type, so the braced list can deduce its element type.
    for (const WidgetBase* widget : {static_cast<const WidgetBase*>(&about.Title()), static_cast<const WidgetBase*>(&about.Back()),
                                     static_cast<const WidgetBase*>(about.Text().GetTextBox().get())}) {
        EXPECT_FALSE(IsFocused(*widget));
    }
    TapWidget(about.Title());
    TapWidget(*about.Text().GetTextBox());
    EXPECT_FALSE(TakePosted());
    TapWidget(about.Back());
    EXPECT_TRUE(PayloadOf<ShowMainMenuCommand>(TakePosted()));
}

TEST_F(MenuPagesTest, TheAboutTextNamesTheProductItsVersionMakerAndContactEachOnItsOwnLine)
{
    ShowAboutScreen();
    const std::vector<std::u16string>& lines = Current<AboutScreen>().Text().TextModel().List().Lines();
    // Returns the index of the first line equal to the argument, or lines.size() when it is
    // missing, which the ASSERT_LT below catches for the version.
    const auto at = [&](const std::u16string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    ResourceManager& texts = ResourceManager::Instance();
    const std::u16string version = texts.GetText(about_item::kVersionText) + u" 1.6";
    ASSERT_LT(at(version), static_cast<long>(lines.size())) << "version line";
    EXPECT_EQ(at(kProductName), 0);
    EXPECT_EQ(at(version), 1);
    EXPECT_TRUE(lines[2].empty()) << "an empty line after the version";
    EXPECT_EQ(lines[3].find(texts.GetText(about_item::kMakerText) + u" " + kMakerName), 0u);
    const auto contact = at(texts.GetText(about_item::kContactText));
    // Ensures that contact + 1 and contact + 2 are valid indexes before they are read.
    ASSERT_LT(contact + 2, static_cast<long>(lines.size()));
    EXPECT_NE(lines[contact + 1].find(kContactAddress), std::u16string::npos);
    EXPECT_TRUE(lines[contact + 2].empty());
    EXPECT_TRUE(lines[contact - 1].empty()) << "after the copyright line";
}

TEST_F(MenuPagesTest, DraggingTheAboutTextShowsEveryLineDownToTheLast)
{
    ShowAboutScreen();
    ScrollTextBox& box = Current<AboutScreen>().Text();
    const TextList& list = box.TextModel().List();
    const auto rows = static_cast<unsigned>(box.Rows());
    ASSERT_GT(rows, 1u);
    ASSERT_GT(list.LineCount(), rows) << "the text is longer than the box, so it must scroll";
    const plexa::rect r = plexa::window::rect(box.GetTextBox()->Handle());
    Canvas screen;
    const int lineHeight = plexa::measure_text(screen.Device(), u"height").height;
    // Less than a box's height per drag, so no line is skipped.
    const int drag = lineHeight * static_cast<int>(rows - 1);
    // The drag starts 2 pixels below the box's top and must end inside the box, or the move would
    // leave it.
    ASSERT_LT(r.y0 + 2 + drag, r.y1);
    const int x = (r.x0 + r.x1) / 2;

    std::set<std::size_t> seen;
    // Each pass records the lines visible from Top() to the end of the box or list, then drags
    // once; 100 passes bound the loop.
    for (int i = 0; i < 100; ++i) {
        for (std::size_t line = list.Top(); line < std::min<std::size_t>(list.Top() + rows, list.LineCount()); ++line)
            seen.insert(line);
        const unsigned top = list.Top();
        // The pen moves up: later lines come up.
        m_host.TouchDown(x, 320 - (r.y0 + 2));
        plexa::step();
        m_host.TouchMove(x, 320 - (r.y0 + 2 + drag));
        plexa::step();
        m_host.TouchUp(x, 320 - (r.y0 + 2 + drag));
        plexa::step();
        // A drag that leaves Top() unchanged means the list is at its end.
        if (list.Top() == top) break;
    }
    // Every line index was visible at some scroll position.
    EXPECT_EQ(seen.size(), list.LineCount());
    EXPECT_EQ(list.Top() + rows, list.LineCount()) << "the last page ends with the last line";
}

} // namespace
} // namespace menu_screens_test
