// The results screen on the shipped UI description and fonts: its texts and numbers, where its
// buttons lead, the score submission's form with a failed upload, a missing player, and how the
// screen and the form look at every size set.
#include "dialogs/dialog_fixture.h"

#include "app/core/scene_change.h"
#include "game/world/game_world.h"
#include "game/world/simulation_reset.h"
#include "game_results.h"
#include "gui/scene/scene_commands.h"
#include "screens/results/results_screen.h"
#include "screens/results/score_submission.h"
#include "screens/screens.h"
#include "support/fake_score_server.h"
#include "support/frame_opening.h"
#include "support/player_list.h"

#include <cstdlib>
#include <cstring>
#include <tuple>

namespace {

using namespace dialog_test;

constexpr LayoutItemId kSubmitItem{results_item::kGroup, results_item::kSubmit};
constexpr LayoutItemId kFormOkItem{submit_form_item::kGroup, submit_form_item::kOk};
constexpr LayoutItemId kFormCancelItem{submit_form_item::kGroup, submit_form_item::kCancel};

template <int Width, int Height>
class ResultsTestAt : public DialogTestAt<Width, Height> {
protected:
    using Base = DialogTestAt<Width, Height>;

    void SetUp() override
    {
        Base::SetUp();
        CreateBackBuffer(Width, Height);
        // A light picture, as the start-up logo is, on which dark text outside the frame would show.
        BackBuffer()->Working()->Clear(ColorBytes{200, 200, 200, 255});
        BindScreens();
        // Posted commands are kept here, unrun.
        SetSceneCommandSink([this](std::unique_ptr<SceneCommand> command) { m_posted = std::move(command); });
        this->m_folder.WriteSetting("users.txt", test_support::OnePlayerList(u"Ada"));
    }
    void TearDown() override
    {
        DestroyApplication();
        UnbindScreens();
        ClearSimulation();
        DestroyBackBuffer();
        Base::TearDown();
    }

    // Through the scene command, as the end of a game shows it.
    ResultsScreen& Show(const GameResult& result)
    {
        ShowResultsCommand(result).Execute();
        return Screen();
    }
    ResultsScreen& Screen() { return *static_cast<ResultsScreen*>(Application::Instance()->m_currentScreen.get()); }

    static std::u16string Text(const std::shared_ptr<WidgetBase>& label) { return label->ModelAs<LabelModel>().Text(); }
    static std::u16string UiText(int id) { return ResourceManager::Instance().GetText(id); }
    static bool IsVisible(const WidgetBase& widget) { return plexa::window::is_visible(widget.Handle()); }
    Options& Live() { return Application::Instance()->m_options; }

    // Runs the frames until the script is done: its last action ends the loop.
    void RunScript()
    {
        this->Then([] { plexa::quit(); });
        plexa::run();
    }
    void OpenFrame()
    {
        for (int i = 0; i < test_support::kFramesToOpen; ++i) this->Then([] {});
        RunScript();
    }
    // The tap on the screen; what the script holds after it runs in the loops the tap opens.
    void ThenTapScreen(LayoutItemId id)
    {
        this->Then([this, id] { this->Tap(id); });
    }

    // How wide the dark pixels (the text) in the item's rectangle reach, from the first dark column to the last.
    static int TextSpan(LayoutItemId id) { return DarkColumns(id).second; }
    // The first dark column; the item's right edge when there is none.
    static int TextLeft(LayoutItemId id) { return DarkColumns(id).first; }
    // The first dark column and the span.
    static std::pair<int, int> DarkColumns(LayoutItemId id)
    {
        const ItemConfig& c = ResourceManager::Instance().GetItemConfig(id.group, id.index);
        const auto screen = plexa::screen_surface();
        int first = c.x1;
        int last = c.x0 - 1;
        for (int y = c.y0; y < c.y1; ++y) {
            for (int x = c.x0; x < c.x1; ++x) {
                const std::uint8_t* p = screen->pixels() + (static_cast<std::size_t>(y) * screen->width() + x) * 4;
                if (p[0] + p[1] + p[2] < kDarkSum) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        return {first, last < first ? 0 : last - first + 1};
    }
    // The system font's width of the text.
    static int TextWidth(const std::u16string& text)
    {
        plexa::device none{};
        return plexa::measure_text(none, text).width;
    }
    static constexpr int kDarkSum = 150;

    // The notice's text, told by its width from the other notice's: the span of its dark pixels is
    // nearer to the advance width of the one than of the other.
    static void ExpectNoticeText(int span, int textId, int otherTextId)
    {
        const int expected = TextWidth(UiText(textId));
        const int other = TextWidth(UiText(otherTextId));
        EXPECT_GT(span, 0);
        EXPECT_LT(std::abs(span - expected), std::abs(span - other)) << span << " " << expected << " " << other;
    }

    // Scripts the notice: records the width of its text, then closes it.
    void ThenReadNotice(int& span)
    {
        Script().push_back(this->WhenShown(kNoticeOkItem, std::make_shared<int>(0), [this, &span] {
            span = TextSpan(kNoticeTextItem);
            test_support::WriteScreenShot("results-notice");
            this->Tap(kNoticeOkItem);
        }));
    }

    // The screen's pixels over the notice's panel.
    static std::vector<std::uint32_t> NoticePixels()
    {
        const ItemConfig& c = ResourceManager::Instance().GetItemConfig(kNoticeTitleItem.group, kNoticeTitleItem.index);
        std::vector<std::uint32_t> pixels;
        for (int y = c.y0; y < c.y1; ++y)
            for (int x = c.x0; x < c.x1; ++x) pixels.push_back(plexa::screen_surface()->pixel(x, y));
        return pixels;
    }

    // The notice told over the screen while its frame opens behind it shows as the notice painted whole
    // over the finished screen: no pixel of the screen below shows through.
    void ExpectTheNoticeWholeWhileTheFrameOpens()
    {
        GameResult result = PlacedResult();
        result.damagedTableKept = true;
        std::vector<std::uint32_t> shown;
        std::vector<std::uint32_t> whole;
        Script().push_back(this->WhenShown(kNoticeOkItem, std::make_shared<int>(0), [] {}));
        for (int i = 0; i < test_support::kFramesToOpen; ++i) this->Then([] {});
        this->Then([&shown] {
            shown = NoticePixels();
            test_support::WriteScreenShot("results-damaged-notice");
            plexa::add_dirty_rect({0, 0, Width, Height});
        });
        this->Then([this, &whole] {
            whole = NoticePixels();
            this->Tap(kNoticeOkItem);
        });
        Show(result);
        EXPECT_TRUE(Script().empty());
        ASSERT_EQ(shown.size(), whole.size());
        const ItemConfig& c = ResourceManager::Instance().GetItemConfig(kNoticeTitleItem.group, kNoticeTitleItem.index);
        const int width = c.x1 - c.x0;
        int differing = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] == whole[i]) continue;
            if (differing++ == 0)
                ADD_FAILURE() << "first at (" << c.x0 + int(i) % width << "," << c.y0 + int(i) / width << ")";
        }
        EXPECT_EQ(differing, 0) << "pixels of the notice's panel that differ from the notice drawn whole";
    }

    // The screen and the form as a player sees them (KORVANE_SHOTS).
    void LookAtTheScreens()
    {
        Live().SetGroupName(u"Night owls");
        Show(PlacedResult());
        OpenFrame();
        test_support::WriteScreenShot("results");
        GameResult lost = PlacedResult();
        lost.won = false;
        lost.place = GameResult::kNotPlaced;
        lost.playback = true;
        Show(lost);
        OpenFrame();
        test_support::WriteScreenShot("results-playback");
        Show(PlacedResult());
        OpenFrame();
        ThenTapScreen(kSubmitItem);
        Script().push_back(this->WhenShown(kFormOkItem, std::make_shared<int>(0), [this] {
            ExpectTheGroupFieldOnItsItem();
            test_support::WriteScreenShot("results-submit");
            this->Tap(kFormCancelItem);
        }));
        RunScript();
        EXPECT_TRUE(Script().empty());
    }

    // A layout item of the form as the display's rectangle: y from the top.
    static host::NativeRect NativeItem(int index)
    {
        const ItemConfig& r = ResourceManager::Instance().GetItemConfig(submit_form_item::kGroup, index);
        return {r.x0, Height - r.y1, r.x1, Height - r.y0};
    }
    // The group's native field is drawn where its window, and so its tap area, lies: one pixel inside
    // the item, clear of OK and Cancel. Before the mend it hung 40 pixels low, over the buttons. With
    // KORVANE_SHOTS set it is also painted white into the picture, as the real window draws it.
    void ExpectTheGroupFieldOnItsItem()
    {
        const host::headless::ScriptedTextFields::Field* field = this->m_host.Fields().Find(this->FieldHandle());
        ASSERT_NE(field, nullptr);
        const host::NativeRect item = NativeItem(submit_form_item::kGroupField);
        const host::NativeRect drawn{field->left, field->top, field->left + field->width, field->top + field->height};
        EXPECT_EQ((std::tuple{drawn.left, drawn.top, drawn.right, drawn.bottom}),
                  (std::tuple{item.left + 1, item.top + 1, item.right - 1, item.bottom - 1}));
        for (const int button : {submit_form_item::kOk, submit_form_item::kCancel}) {
            const host::NativeRect b = NativeItem(button);
            const bool apart = drawn.right <= b.left || b.right <= drawn.left || drawn.bottom <= b.top ||
                               b.bottom <= drawn.top;
            EXPECT_TRUE(apart) << "the field covers button " << button;
        }
        if (!std::getenv("KORVANE_SHOTS")) return;
        const auto screen = plexa::screen_surface();
        // The surface keeps its bottom row first.
        for (int y = drawn.top; y < drawn.bottom; ++y) {
            std::uint8_t* row = screen->pixels() + static_cast<std::size_t>(Height - 1 - y) * Width * 4;
            std::memset(row + static_cast<std::size_t>(drawn.left) * 4, 0xFF,
                        static_cast<std::size_t>(drawn.right - drawn.left) * 4);
        }
    }

    std::unique_ptr<SceneCommand> m_posted;
};

using ResultsTest = ResultsTestAt<240, 320>;

TEST_F(ResultsTest, TitleFollowsWonAndPlaybackAndTheNumbersAddUp)
{
    struct Case {
        bool won;
        bool playback;
        int title;
    };
    for (const Case c : {Case{false, false, results_item::kLostTextId}, Case{true, false, results_item::kWonTextId},
                         Case{true, true, results_item::kPlaybackTextId},
                         Case{false, true, results_item::kPlaybackTextId}}) {
        SCOPED_TRACE(c.title);
        GameResult result = PlacedResult();
        result.won = c.won;
        result.playback = c.playback;
        ResultsScreen& s = Show(result);
        EXPECT_EQ(Text(s.title), UiText(c.title));
        EXPECT_FALSE(UiText(c.title).empty());
    }
    ResultsScreen& s = Show(PlacedResult());
    EXPECT_EQ(Text(s.pointsValue), u"120");
    EXPECT_EQ(Text(s.bonusValue), u"35");
    EXPECT_EQ(Text(s.livesValue), u"30");
    EXPECT_EQ(Text(s.wavesValue), u"30");
    EXPECT_EQ(Text(s.totalValue), u"185");
    EXPECT_EQ(Text(s.kindValue), UiText(kGameKindFirstText + 2));
    EXPECT_FALSE(Text(s.kindValue).empty());
    EXPECT_EQ(Text(s.pointsCaption),
              ResourceManager::Instance().GetItemText(results_item::kGroup, results_item::kPointsCaption));
    EXPECT_EQ(s.result.fileIndex, 4) << "the view keeps the result";

    GameResult negative = PlacedResult();
    negative.points = -5;
    negative.mode = 3;
    EXPECT_EQ(Text(Show(negative).pointsValue), u"-5");
    EXPECT_EQ(Text(Screen().kindValue), UiText(kGameKindFirstText + 3));
}

TEST_F(ResultsTest, TheSubmitButtonShowsOnlyForAPlacedResultAndTheNoticeOnlyOnceSent)
{
    GameResult unplaced = PlacedResult();
    unplaced.place = GameResult::kNotPlaced;
    ResultsScreen& s = Show(unplaced);
    EXPECT_FALSE(IsVisible(*s.submit));
    EXPECT_TRUE(IsVisible(*s.highScores));
    EXPECT_FALSE(IsVisible(*s.sentNotice));

    ResultsScreen& placed = Show(PlacedResult());
    EXPECT_TRUE(IsVisible(*placed.submit));
    EXPECT_FALSE(IsVisible(*placed.sentNotice));
}

TEST_F(ResultsTest, TheHighScoreButtonOpensTheListAtTheEntryOrTheMainMenu)
{
    GameWorld& world = ResetSimulation({{0, 26, 240, 294}, {}, SkinMetrics{}, 1});
    world.SetGameMode(2);
    struct Case {
        int place;
        bool toMainMenu;
    };
    for (const Case c : {Case{GameResult::kNotPlaced, true}, Case{0, false}, Case{7, false}}) {
        SCOPED_TRACE(c.place);
        GameResult result = PlacedResult();
        result.place = c.place;
        result.mode = 0; // the list follows the world's mode
        Show(result);
        ThenTapScreen({results_item::kGroup, results_item::kHighScores});
        RunScript();
        ASSERT_TRUE(m_posted);
        if (c.toMainMenu) {
            EXPECT_TRUE(dynamic_cast<ShowMainMenuCommand*>(m_posted.get()));
            continue;
        }
        auto* list = dynamic_cast<ShowHighScoresCommand*>(m_posted.get());
        ASSERT_TRUE(list);
        EXPECT_EQ(list->GetPayload().entry, c.place);
        EXPECT_EQ(list->GetPayload().kind, 2);
        m_posted.reset();
    }
}

TEST_F(ResultsTest, CancellingTheFormChangesNothing)
{
    Live().SetGroupName(u"Owls");
    ResultsScreen& s = Show(PlacedResult());
    ThenTapScreen(kSubmitItem);
    ThenType(u" and more");
    ThenTap(kFormCancelItem);
    RunScript();
    EXPECT_EQ(Live().GetGroupName(), u"Owls");
    EXPECT_TRUE(IsVisible(*s.submit));
    EXPECT_FALSE(IsVisible(*s.sentNotice));
    EXPECT_EQ(m_host.Fields().Count(), 0u) << "the form's field went with it";
    EXPECT_FALSE(m_posted);
}

TEST_F(ResultsTest, AFailedUploadShowsItsNoticeAndKeepsTheGroupEntered)
{
    // No score server is configured, so the upload fails at once.
    ResultsScreen& s = Show(PlacedResult());
    ThenTapScreen(kSubmitItem);
    ThenType(u"Night owls\u00E9");
    ThenTap(kFormOkItem);
    int span = -1;
    ThenReadNotice(span);
    RunScript();
    ExpectNoticeText(span, results_item::kUploadFailedTextId, results_item::kNoActivePlayerTextId);
    EXPECT_EQ(Live().GetGroupName(), u"Night owls\u00E9");
    EXPECT_TRUE(IsVisible(*s.submit)) << "it may be tried again";
    EXPECT_FALSE(IsVisible(*s.sentNotice));
}

TEST_F(ResultsTest, ARefusedUploadMayBeTriedAgainAndASentOneHidesTheButton)
{
    test_support::FakeScoreServer server;
    server.WriteSettings();
    server.SetUploadReply("no\n");
    ResultsScreen& s = Show(PlacedResult());
    ThenTapScreen(kSubmitItem);
    ThenType(u"Owls");
    ThenTap(kFormOkItem);
    int span = -1;
    ThenReadNotice(span);
    RunScript();
    EXPECT_GT(span, 0) << "the failure's notice came up";
    EXPECT_TRUE(IsVisible(*s.submit));

    server.SetUploadReply("ok\n");
    ThenTapScreen(kSubmitItem);
    // The field opens with the group entered before.
    Then([this] {
        EXPECT_EQ(m_host.Fields().Text(FieldHandle()), u"Owls");
        m_host.Fields().SetText(FieldHandle(), u"");
    });
    ThenType(u"Larks");
    ThenTap(kFormOkItem);
    RunScript();
    EXPECT_FALSE(IsVisible(*s.submit));
    EXPECT_TRUE(IsVisible(*s.sentNotice));
    EXPECT_EQ(Live().GetGroupName(), u"Larks");
    const auto uploads = server.Uploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_NE(uploads[1].gameInfo.find("\r\nAda\r\nLarks\r\n"), std::string::npos) << uploads[1].gameInfo;
    OpenFrame();
    test_support::WriteScreenShot("results-sent");
}

TEST_F(ResultsTest, TheLabelsShowWithTheFrameAndAlignTheirText)
{
    Show(PlacedResult());
    // One frame: the frame's opening is a narrow band in the middle, and the rows lie outside it.
    Then([] {});
    RunScript();
    for (int index : {results_item::kPointsCaption, results_item::kPointsValue, results_item::kTotalValue}) {
        EXPECT_EQ(TextSpan({results_item::kGroup, index}), 0) << index;
    }
    OpenFrame();
    const LayoutItemId captionId{results_item::kGroup, results_item::kPointsCaption};
    const LayoutItemId valueId{results_item::kGroup, results_item::kPointsValue};
    const ItemConfig& caption = ResourceManager::Instance().GetItemConfig(captionId.group, captionId.index);
    const ItemConfig& value = ResourceManager::Instance().GetItemConfig(valueId.group, valueId.index);
    const int captionWidth = TextWidth(ResourceManager::Instance().GetItemText(captionId.group, captionId.index));
    const int valueWidth = TextWidth(u"120");
    // Anti-aliased edges and side bearings against the advance widths.
    constexpr int kTolerance = 3;
    EXPECT_NEAR(TextLeft(captionId), caption.x0, kTolerance);
    EXPECT_NEAR(TextSpan(captionId), captionWidth, kTolerance);
    // The value ends 3 pixels inside its right edge.
    EXPECT_NEAR(TextLeft(valueId) + TextSpan(valueId), value.x1 - 3, kTolerance);
    EXPECT_NEAR(TextSpan(valueId), valueWidth, kTolerance);
}

TEST_F(ResultsTest, WithoutAnActivePlayerTheSubmitButtonShowsANoticeInsteadOfEndingTheProgram)
{
    ResultsScreen& s = Show(PlacedResult());
    // The list was deleted while the game ran.
    std::filesystem::remove(m_folder.Settings() / "users.txt");
    ThenTapScreen(kSubmitItem);
    int span = -1;
    ThenReadNotice(span);
    RunScript();
    ExpectNoticeText(span, results_item::kNoActivePlayerTextId, results_item::kUploadFailedTextId);
    EXPECT_TRUE(IsVisible(*s.submit));
}

// Game over could not save the placed result: the screen says so and offers nothing to send.
TEST_F(ResultsTest, AResultThatWasNotSavedIsToldAndOffersNothingToSend)
{
    GameResult result = PlacedResult();
    result.place = GameResult::kNotPlaced;
    result.saveFailed = true;
    int span = -1;
    ThenReadNotice(span);
    ResultsScreen& s = Show(result);
    ExpectNoticeText(span, storage_text::kScoreNotSaved, results_item::kUploadFailedTextId);
    EXPECT_FALSE(IsVisible(*s.submit));
    EXPECT_TRUE(Script().empty());
}

TEST_F(ResultsTest, TheFormShowsThePlayerAndTheLiveGroup)
{
    Live().SetGroupName(u"Owls");
    Show(PlacedResult());
    SubmitFormLauncher launcher(MainWindowObject());
    launcher.nameText = u"Ada";
    launcher.groupText = u"Owls";
    launcher.Show();
    const SubmitForm& form = *launcher.Form();
    EXPECT_EQ(form.nameCaption->ModelAs<LabelModel>().Text(), u"Ada");
    EXPECT_EQ(form.playerName, u"Ada");
    std::u16string field;
    plexa::window::text(form.edit->Handle(), field);
    EXPECT_EQ(field, u"Owls");
    EXPECT_TRUE(form.edit->Handle().get()->m_focused);
    EXPECT_EQ(form.title->ModelAs<LabelModel>().Text(),
              ResourceManager::Instance().GetItemText(submit_form_item::kGroup, submit_form_item::kTitle));
}

TEST_F(ResultsTest, TheGroupEnteredIsOneLineOfAtMostThirtyUnits)
{
    const std::u16string boundary = u"913114112";
    struct Case {
        std::u16string typed;
        std::u16string entered;
    };
    for (const Case& c : {Case{u"Owls\r\n--" + boundary + u"\r\nx", u"Owls--x"},
                          Case{std::u16string(40, u'g'), std::u16string(30, u'g')}}) {
        SubmitFormLauncher launcher(MainWindowObject());
        launcher.Show();
        Then([this] { m_host.Fields().SetText(FieldHandle(), u""); });
        ThenType(c.typed);
        ThenTap(kFormOkItem);
        plexa::run();
        EXPECT_TRUE(launcher.Form()->confirmed);
        EXPECT_EQ(launcher.Form()->entered, c.entered);
        EXPECT_FALSE(launcher.Form()->edit) << "the field is released when the form ends";
    }
}

using ResultsTest320 = ResultsTestAt<320, 240>;
using ResultsTest480 = ResultsTestAt<480, 640>;
using ResultsTest640 = ResultsTestAt<640, 480>;

TEST_F(ResultsTest, ANoticeShowsWholeWhileTheFrameOpensBehindItAt240x320) { ExpectTheNoticeWholeWhileTheFrameOpens(); }
TEST_F(ResultsTest320, ANoticeShowsWholeWhileTheFrameOpensBehindItAt320x240) { ExpectTheNoticeWholeWhileTheFrameOpens(); }
TEST_F(ResultsTest480, ANoticeShowsWholeWhileTheFrameOpensBehindItAt480x640) { ExpectTheNoticeWholeWhileTheFrameOpens(); }
TEST_F(ResultsTest640, ANoticeShowsWholeWhileTheFrameOpensBehindItAt640x480) { ExpectTheNoticeWholeWhileTheFrameOpens(); }

TEST_F(ResultsTest, LooksFinishedAt240x320) { LookAtTheScreens(); }
TEST_F(ResultsTest320, LooksFinishedAt320x240) { LookAtTheScreens(); }
TEST_F(ResultsTest480, LooksFinishedAt480x640) { LookAtTheScreens(); }
TEST_F(ResultsTest640, LooksFinishedAt640x480) { LookAtTheScreens(); }

} // namespace
