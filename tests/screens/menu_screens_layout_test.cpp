// The new-game, help, about and players screens at every size set, in English and German: every
// widget inside the frame and apart from the others, every caption fitting its widget. KORVANE_SHOTS
// names a folder to write each opened screen to as PNG.
#include "graphics/font.h"
#include "menu_screens_fixture.h"
#include "screens/menus/about_screen.h"
#include "screens/menus/help_menu_screen.h"
#include "screens/menus/new_game_menu_screen.h"
#include "screens/menus/players_screen.h"
#include "support/screenshot.h"

namespace menu_screens_test {
namespace {

// Size is a type giving kWidth and kHeight; TYPED_TEST_SUITE makes one fixture per type in
// TypedSizeSets, each at that size.
template <class Size>
class MenuScreensLayoutTest : public MenuScreensTestAt<Size::kWidth, Size::kHeight> {
protected:
    // Each widget lies inside the frame and apart from the others; each caption fits its widget.
    static void ExpectLaidOut(const FramePanel& frame, const std::vector<const WidgetBase*>& widgets)
    {
        // The frame's rect is the bound that every widget must lie within.
        const plexa::rect f = plexa::window::rect(frame.Handle());
        Font* font = FontSet::Instance().UiFont();
        ASSERT_NE(font, nullptr);
        for (std::size_t i = 0; i < widgets.size(); ++i) {
            const plexa::rect r = plexa::window::rect(widgets[i]->Handle());
            EXPECT_TRUE(Inside(r, f)) << "widget " << i;
            // Comparing only with earlier widgets checks each pair once.
            for (std::size_t j = 0; j < i; ++j) {
                EXPECT_TRUE(Apart(r, plexa::window::rect(widgets[j]->Handle()))) << i << " overlaps " << j;
            }
            std::u16string caption;
            // Only buttons and labels have a caption to measure; other widgets, such as text
            // boxes, scroll bars and list panels, get only the position checks.
            if (const auto* button = dynamic_cast<const TextButton*>(widgets[i])) {
                caption = button->ModelAs<ButtonModel>().Text();
            } else if (const auto* label = dynamic_cast<const TextLabel*>(widgets[i])) {
                caption = label->ModelAs<LabelModel>().Text();
            } else {
                continue;
            }
            EXPECT_FALSE(caption.empty()) << "widget " << i;
            // The caption must be strictly narrower than its widget.
            EXPECT_LT(font->TextWidth(caption), r.x1 - r.x0) << "widget " << i << " caption fits";
        }
    }

    static std::string ShotName(const char* screen, const std::string& language) { return std::string(screen) + "-" + language; }
};

TYPED_TEST_SUITE(MenuScreensLayoutTest, test_support::TypedSizeSets);

TYPED_TEST(MenuScreensLayoutTest, EveryScreenFitsItsFrameInEveryLanguage)
{
    const std::vector<std::u16string> kPlayers{u"Ada Lovelace", u"Grace Hopper", u"Linus", u"Margaret Hamilton"};
    const std::u16string kActive = u"Grace Hopper";
    // Four players with the second active, so the players screen has more than one row and a mark
    // to show.
    this->WritePlayers(kPlayers, kActive);
    // The lambda runs once per language, and each run shows the four screens in turn.
    this->ForEveryLanguage([&](const std::string& language) {
        ShowNewGameMenuScreen();
        this->OpenFrame();
        {
            // this->template is needed because Current is a member template of a base that depends
            // on Size.
            NewGameMenuScreen& menu = this->template Current<NewGameMenuScreen>();
            this->ExpectLaidOut(menu.frame, {menu.title.get(), menu.kinds[0].get(), menu.kinds[1].get(),
                                             menu.kinds[2].get(), menu.kinds[3].get(), menu.tutorial.get(),
                                             menu.back.get()});
        }
        test_support::WriteScreenShot(this->ShotName("new_game", language));

        ShowHelpMenuScreen();
        this->OpenFrame();
        {
            HelpMenuScreen& menu = this->template Current<HelpMenuScreen>();
            this->ExpectLaidOut(menu.frame, {menu.title.get(), menu.topics[0].get(), menu.topics[1].get(),
                                             menu.topics[2].get(), menu.back.get()});
        }
        test_support::WriteScreenShot(this->ShotName("help_menu", language));

        ShowAboutScreen();
        this->OpenFrame();
        {
            AboutScreen& about = this->template Current<AboutScreen>();
            this->ExpectLaidOut(about.root, {&about.Title(), about.Text().GetTextBox().get(),
                                             about.Text().GetScrollBar().get(), &about.Back()});
        }
        test_support::WriteScreenShot(this->ShotName("about", language));

        ShowPlayersScreen();
        this->OpenFrame();
        {
            PlayersScreen& players = this->template Current<PlayersScreen>();
            this->ExpectLaidOut(players.frame, {players.title.get(), players.newPlayer.get(), players.rename.get(),
                                                players.remove.get(), players.select.get(), &players.list->Panel(),
                                                &players.list->Bar()});
            // At least four rows, so all four players written above have a row.
            EXPECT_GE(players.list->Rows().size(), 4u) << "room for a few players";
        }
        test_support::WriteScreenShot(this->ShotName("players", language));
        // Another player chosen: the mark stays with the active one.
        const plexa::rect panel = plexa::window::rect(this->template Current<PlayersScreen>().list->Panel().Handle());
        const int row = this->template Current<PlayersScreen>().list->RowHeight();
        // Taps the middle of the fourth row up from the panel's bottom edge, e.g. a bottom at 300
        // with 20-pixel rows gives y = 230.
        this->TapAt((panel.x0 + panel.x1) / 2, panel.y1 - row * 3 - row / 2);
        this->Frame();
        test_support::WriteScreenShot(this->ShotName("players_chosen", language));

        // A name in use is refused with a notice whose text fits its one line.
        this->ThenEnter(u"Linus", kTextInputOkItem);
        // When the notice is shown, its screenshot is written and then its OK is tapped; the
        // script step is used up then.
        dialog_test::Script().push_back(this->WhenShown(kNoticeOkItem, std::make_shared<int>(0), [this, language] {
            test_support::WriteScreenShot(this->ShotName("players_name_in_use", language));
            this->Tap(kNoticeOkItem);
        }));
        this->TapWidget(*this->template Current<PlayersScreen>().newPlayer);
        // An empty script means the scripted input and the notice step were both used up.
        EXPECT_TRUE(dialog_test::Script().empty()) << "the notice came up";
        const ItemConfig& line = ResourceManager::Instance().GetItemConfig(kNoticeTextItem.group, kNoticeTextItem.index);
        plexa::device none{};
        constexpr int kCaptionInsets = 2 * 3;
        EXPECT_LT(plexa::measure_text(none, ResourceManager::Instance().GetText(players_item::kNameInUseTextId)).width,
                  line.x1 - line.x0 - kCaptionInsets);

        // After a delete the active player's row is chosen.
        this->ThenTap(kMessageBoxYesItem);
        this->TapWidget(*this->template Current<PlayersScreen>().remove);
        this->Frame();
        test_support::WriteScreenShot(this->ShotName("players_after_delete", language));
        // The delete changed the stored list, so the same four players and active one are written
        // back before the next language.
        this->WritePlayers(kPlayers, kActive);
    });
}

} // namespace
} // namespace menu_screens_test
