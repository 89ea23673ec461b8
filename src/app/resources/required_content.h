// Every layout item, text and font id the program asks the resource tables for, in one place: the code
// names its items by these constants, and the content lint checks each against every size set and
// language. Code that starts asking for another id adds it here.
#pragma once

#include "gui/display/hint_balloon.h"

#include <algorithm>
#include <array>

struct LayoutItemId {
    int group;
    int index;
};

// The main menu's layout group: the widget ids are the item numbers.
namespace main_menu_item {
inline constexpr int kGroup = 1;
inline constexpr int kCaption = 2;
inline constexpr int kPlayers = 3;
inline constexpr int kStart = 4;
inline constexpr int kNewGame = 5;
inline constexpr int kHighScores = 6;
inline constexpr int kOptions = 7;
inline constexpr int kHelp = 8;
inline constexpr int kAbout = 9;
inline constexpr int kQuit = 10;
inline constexpr int kFrame = 11;
} // namespace main_menu_item

// --- new game, help menu, about and players screens ---
// The layout groups of the menu screens the main menu opens; the widget ids are the item numbers.
namespace new_game_item {
inline constexpr int kGroup = 3;
// The four game kinds' buttons: items kFirstKind + kind, kinds 0..3.
inline constexpr int kFirstKind = 1;
inline constexpr int kKindCount = 4;
inline constexpr int kBack = 5;
inline constexpr int kFrame = 6;
inline constexpr int kTutorial = 7;
inline constexpr int kTitle = 8;
} // namespace new_game_item

namespace help_menu_item {
inline constexpr int kGroup = 13;
inline constexpr int kTitle = 1;
// The three topics' buttons: items kFirstTopic + n open the help document named by text
// kFirstTopicTextId + n.
inline constexpr int kFirstTopic = 2;
inline constexpr int kTopicCount = 3;
inline constexpr int kBack = 6;
inline constexpr int kFrame = 7;
inline constexpr int kFirstTopicTextId = 403;
} // namespace help_menu_item

namespace about_item {
inline constexpr int kGroup = 14;
inline constexpr int kTitle = 1;
// Its rectangle only: the scrolling text.
inline constexpr int kText = 2;
inline constexpr int kBack = 3;
inline constexpr int kFrame = 4;
// The about text's parts: 1002 the version's label, 1003 the maker's, 1001 and 1000 the copyright
// line, 1005 the contact's label, 1004 the closing paragraph.
inline constexpr int kCopyrightYearText = 1000;
inline constexpr int kCopyrightText = 1001;
inline constexpr int kVersionText = 1002;
inline constexpr int kMakerText = 1003;
inline constexpr int kClosingText = 1004;
inline constexpr int kContactText = 1005;
} // namespace about_item

namespace players_item {
inline constexpr int kGroup = 11;
inline constexpr int kNew = 1;
inline constexpr int kRename = 2;
inline constexpr int kDelete = 3;
inline constexpr int kSelect = 4;
// Its rectangle only: the players list.
inline constexpr int kList = 5;
inline constexpr int kTitle = 6;
inline constexpr int kFrame = 7;
// Ours: the notice when a new name is already a player's.
inline constexpr int kNameInUseTextId = 2324;
} // namespace players_item
// --- end of new game, help menu, about and players screens ---
// The options screen's layout group: the widget ids are the item numbers.
namespace options_item {
inline constexpr int kGroup = 16;
inline constexpr int kTitle = 1;
inline constexpr int kSound = 2;
inline constexpr int kBack = 3;
inline constexpr int kFrame = 4;
inline constexpr int kMusicCaption = 5;
inline constexpr int kMusicSlider = 6;
inline constexpr int kEffectsCaption = 7;
inline constexpr int kEffectsSlider = 8;
inline constexpr int kLanguage = 9;
} // namespace options_item

// The game screen's layout group (the widget ids are the item numbers) and its texts.
namespace game_screen_item {
inline constexpr int kGroup = 2;
inline constexpr int kMenu = 1;
inline constexpr int kNextWave = 3;
inline constexpr int kUpgrade = 4;
inline constexpr int kSell = 5;
inline constexpr int kBoard = 6;
inline constexpr int kPanels = 7;
inline constexpr int kTowerBar = 8;
inline constexpr int kBanner = 9;
inline constexpr int kCaption = 10;
inline constexpr int kRouteBlockedTextId = 410;
inline constexpr int kBonusTextId = 411;
// Text ids of the tower kinds 0..6 and of the creature kinds 0..7 (8: an invisible creature).
inline constexpr int kFirstTowerKindTextId = 260;
inline constexpr int kFirstCreatureTextId = 280;
} // namespace game_screen_item

// The help topic's layout group (the widget ids are the item numbers) and its texts: the help menu's
// three topics name their documents' files by the texts kFirstTopicTextId and the two after it.
namespace help_topic_item {
inline constexpr int kGroup = 4;
inline constexpr int kTitle = 1;
inline constexpr int kDocument = 2;
inline constexpr int kBack = 3;
inline constexpr int kFrame = 4;
inline constexpr int kFirstTopicTextId = 403;
inline constexpr int kTopicCount = 3;
// Ours: the notice when a topic's document or one of its pictures cannot be shown.
inline constexpr int kNotShownTextId = 2165;
} // namespace help_topic_item

inline constexpr LayoutItemId kScreenItem{0, 1};       // the whole screen: intro band, game backdrop
// The main menu's new-game button: the UI font's size.
inline constexpr LayoutItemId kUiFontItem{main_menu_item::kGroup, main_menu_item::kNewGame};
inline constexpr LayoutItemId kBoardItem{2, 6};        // the board rectangle
inline constexpr LayoutItemId kCaptionItem{2, 10};     // the caption: the caption fonts' sizes
inline constexpr LayoutItemId kHudMoneyItem{2, 11};    // board numbers and wave preview
inline constexpr LayoutItemId kHudScoreItem{2, 12};
inline constexpr LayoutItemId kHudCountdownItem{2, 13};
inline constexpr LayoutItemId kHudLivesItem{2, 14};
inline constexpr LayoutItemId kHudPreviewItem{2, 15};

// Dialogs: one layout group each; a button's item number is the widget id its click carries.
inline constexpr LayoutItemId kMessageBoxTitleItem{15, 1};
inline constexpr LayoutItemId kMessageBoxYesItem{15, 2};
inline constexpr LayoutItemId kMessageBoxNoItem{15, 3};
inline constexpr LayoutItemId kMessageBoxTextItem{15, 4};
inline constexpr LayoutItemId kTextInputTitleItem{20, 1};
inline constexpr LayoutItemId kTextInputOkItem{20, 2};
inline constexpr LayoutItemId kTextInputCancelItem{20, 3};
inline constexpr LayoutItemId kTextInputFieldItem{20, 4};
inline constexpr LayoutItemId kLanguageTitleItem{23, 1};
inline constexpr LayoutItemId kLanguageOkItem{23, 3};
inline constexpr LayoutItemId kLanguageCancelItem{23, 4};
inline constexpr LayoutItemId kLanguageListItem{23, 5};
inline constexpr LayoutItemId kWaitTitleItem{24, 1};
inline constexpr LayoutItemId kWaitTextItem{24, 2};
inline constexpr LayoutItemId kNoticeTitleItem{25, 1};
inline constexpr LayoutItemId kNoticeOkItem{25, 2};
inline constexpr LayoutItemId kNoticeTextItem{25, 3};

inline constexpr int kRenamePlayerPromptText = 400;
inline constexpr int kNewPlayerPromptText = 401;
// Ours: the notice when the chosen language's file is missing or broken.
inline constexpr int kLanguageNotLoadedText = 2400;
// Ours: a language's own name ("Deutsch"), as the language list shows it.
inline constexpr int kLanguageNameText = 2000;

// Ours: the notices that tell the player a file could not be kept, that a damaged one was set aside
// (copied) before it was replaced, that the player list takes no further player, or that the start files
// (the cached UI description) could not be kept, so the next start is a first start again.
namespace storage_text {
inline constexpr int kScoreNotSaved = 2500;
inline constexpr int kSettingsNotSaved = 2501;
inline constexpr int kPlayersNotSaved = 2502;
inline constexpr int kPlayerListKept = 2503;
inline constexpr int kSettingsKept = 2504;
inline constexpr int kHighScoresKept = 2505;
inline constexpr int kNoMorePlayers = 2506;
inline constexpr int kStartFilesNotKept = 2507;
// Each of them, as the notices show them.
inline constexpr std::array kNotices = {kScoreNotSaved,  kSettingsNotSaved, kPlayersNotSaved,  kPlayerListKept,
                                        kSettingsKept,   kHighScoresKept,   kNoMorePlayers,    kStartFilesNotKept};
} // namespace storage_text

// The loading screen: the hint form's title and hint box; the plain form uses the wait overlay's
// title and text box.
inline constexpr LayoutItemId kLoadingTitleItem{27, 1};
inline constexpr LayoutItemId kLoadingHintItem{27, 4};
// The loading screen's hint pages: page n has the title text n and the body text n + 1.
inline constexpr int kFirstHintPage = 1100;
inline constexpr int kLastHintPage = 1112;
inline constexpr int kHintPageStep = 2;

// The high-score list's layout group: the widget ids are the item numbers.
namespace high_score_list_item {
inline constexpr int kGroup = 18;
inline constexpr int kTitle = 1;  // its caption names the local table, the toggle's the on-line one
inline constexpr int kBack = 3;
inline constexpr int kToggle = 4;
inline constexpr int kFrame = 5;
inline constexpr int kKindSelector = 6;
inline constexpr int kColumnLabel = 7;
inline constexpr int kList = 8;   // its bottom edge is moved to just above the toggle button
} // namespace high_score_list_item

// The replay viewer's buttons (widget ids are the item numbers); its board and badge stand where the
// game screen's board and next-wave button do.
namespace replay_viewer_item {
inline constexpr int kGroup = 10;
inline constexpr int kClose = 1;
inline constexpr int kPause = 2;
inline constexpr int kPlay = 3;
inline constexpr int kFast = 4;
} // namespace replay_viewer_item

// The game screen's toolbar, panels and banner (its board, caption and numbers are above).
inline constexpr LayoutItemId kGameMenuItem{game_screen_item::kGroup, game_screen_item::kMenu};
inline constexpr LayoutItemId kNextWaveItem{game_screen_item::kGroup, game_screen_item::kNextWave};
inline constexpr LayoutItemId kUpgradeItem{game_screen_item::kGroup, game_screen_item::kUpgrade};
inline constexpr LayoutItemId kSellItem{game_screen_item::kGroup, game_screen_item::kSell};
inline constexpr LayoutItemId kPanelItem{game_screen_item::kGroup, game_screen_item::kPanels};
inline constexpr LayoutItemId kTowerBarItem{game_screen_item::kGroup, game_screen_item::kTowerBar};
inline constexpr LayoutItemId kBannerItem{game_screen_item::kGroup, game_screen_item::kBanner};

// The hint balloon's inner layout.
inline constexpr LayoutItemId kHintPanelLayoutItem{kHintBalloonGroup, kHintPanelItem};
inline constexpr LayoutItemId kHintButtonLayoutItem{kHintBalloonGroup, kHintButtonItem};
inline constexpr LayoutItemId kHintTextLayoutItem{kHintBalloonGroup, kHintTextItem};

// --- results and score submission ---
// The results screen's layout group (the widget ids are the item numbers) and its texts.
namespace results_item {
inline constexpr int kGroup = 17;
inline constexpr int kTitle = 1;
inline constexpr int kHighScores = 3;
inline constexpr int kSubmit = 4;
inline constexpr int kFrame = 5;
inline constexpr int kPointsCaption = 6;
inline constexpr int kLivesCaption = 7;
inline constexpr int kBonusCaption = 8;
inline constexpr int kTotalCaption = 9;
inline constexpr int kPointsValue = 10;
inline constexpr int kLivesValue = 11;
inline constexpr int kBonusValue = 12;
inline constexpr int kTotalValue = 13;
inline constexpr int kSentNotice = 14;
inline constexpr int kKindCaption = 15;
inline constexpr int kKindValue = 16;
inline constexpr int kWavesCaption = 17;
inline constexpr int kWavesValue = 18;
inline constexpr int kLostTextId = 202;
inline constexpr int kWonTextId = 203;
inline constexpr int kPlaybackTextId = 408;
// The notice after an upload that was not acknowledged.
inline constexpr int kUploadFailedTextId = 251;
// Ours: the notice when the submit button finds no active player to send the result for.
inline constexpr int kNoActivePlayerTextId = 2190;
} // namespace results_item

// The score submission form's layout group: the widget ids are the item numbers.
namespace submit_form_item {
inline constexpr int kGroup = 9;
inline constexpr int kTitle = 1;
inline constexpr int kOk = 2;
inline constexpr int kCancel = 3;
inline constexpr int kName = 4;
inline constexpr int kGroupField = 5;
inline constexpr int kNameLabel = 6;
inline constexpr int kGroupLabel = 7;
} // namespace submit_form_item
// --- end of results and score submission ---

inline constexpr std::array kRequiredLayoutItems = {
    kScreenItem,          kUiFontItem,          kBoardItem,          kCaptionItem,         kHudMoneyItem,
    kHudScoreItem,        kHudCountdownItem,    kHudLivesItem,       kHudPreviewItem,
    // The main menu's caption, buttons and frame (its new-game button is kUiFontItem).
    LayoutItemId{main_menu_item::kGroup, main_menu_item::kCaption},
    LayoutItemId{main_menu_item::kGroup, main_menu_item::kPlayers},
    LayoutItemId{main_menu_item::kGroup, main_menu_item::kStart},
    LayoutItemId{main_menu_item::kGroup, main_menu_item::kHighScores},
    LayoutItemId{main_menu_item::kGroup, main_menu_item::kOptions},
    LayoutItemId{main_menu_item::kGroup, main_menu_item::kHelp},
    LayoutItemId{main_menu_item::kGroup, main_menu_item::kAbout},
    LayoutItemId{main_menu_item::kGroup, main_menu_item::kQuit},
    LayoutItemId{main_menu_item::kGroup, main_menu_item::kFrame},
    // dialogs
    kMessageBoxTitleItem, kMessageBoxYesItem,   kMessageBoxNoItem,   kMessageBoxTextItem,  kTextInputTitleItem,
    kTextInputOkItem,     kTextInputCancelItem, kTextInputFieldItem, kLanguageTitleItem,   kLanguageOkItem,
    kLanguageCancelItem,  kLanguageListItem,    kWaitTitleItem,      kWaitTextItem,        kNoticeTitleItem,
    kNoticeOkItem,        kNoticeTextItem,
    // loading screen
    kLoadingTitleItem,    kLoadingHintItem,
    // high-score list and replay viewer
    LayoutItemId{high_score_list_item::kGroup, high_score_list_item::kTitle},
    LayoutItemId{high_score_list_item::kGroup, high_score_list_item::kBack},
    LayoutItemId{high_score_list_item::kGroup, high_score_list_item::kToggle},
    LayoutItemId{high_score_list_item::kGroup, high_score_list_item::kFrame},
    LayoutItemId{high_score_list_item::kGroup, high_score_list_item::kKindSelector},
    LayoutItemId{high_score_list_item::kGroup, high_score_list_item::kColumnLabel},
    LayoutItemId{high_score_list_item::kGroup, high_score_list_item::kList},
    LayoutItemId{replay_viewer_item::kGroup, replay_viewer_item::kClose},
    LayoutItemId{replay_viewer_item::kGroup, replay_viewer_item::kPause},
    LayoutItemId{replay_viewer_item::kGroup, replay_viewer_item::kPlay},
    LayoutItemId{replay_viewer_item::kGroup, replay_viewer_item::kFast},
    // game screen and hint balloon
    kGameMenuItem,        kNextWaveItem,        kUpgradeItem,        kSellItem,            kPanelItem,
    kTowerBarItem,        kBannerItem,          kHintPanelLayoutItem, kHintButtonLayoutItem, kHintTextLayoutItem,
    // new game, help menu, about and players screens
    LayoutItemId{new_game_item::kGroup, new_game_item::kFirstKind},
    LayoutItemId{new_game_item::kGroup, new_game_item::kFirstKind + 1},
    LayoutItemId{new_game_item::kGroup, new_game_item::kFirstKind + 2},
    LayoutItemId{new_game_item::kGroup, new_game_item::kFirstKind + 3},
    LayoutItemId{new_game_item::kGroup, new_game_item::kBack},
    LayoutItemId{new_game_item::kGroup, new_game_item::kFrame},
    LayoutItemId{new_game_item::kGroup, new_game_item::kTutorial},
    LayoutItemId{new_game_item::kGroup, new_game_item::kTitle},
    LayoutItemId{help_menu_item::kGroup, help_menu_item::kTitle},
    LayoutItemId{help_menu_item::kGroup, help_menu_item::kFirstTopic},
    LayoutItemId{help_menu_item::kGroup, help_menu_item::kFirstTopic + 1},
    LayoutItemId{help_menu_item::kGroup, help_menu_item::kFirstTopic + 2},
    LayoutItemId{help_menu_item::kGroup, help_menu_item::kBack},
    LayoutItemId{help_menu_item::kGroup, help_menu_item::kFrame},
    LayoutItemId{about_item::kGroup, about_item::kTitle},
    LayoutItemId{about_item::kGroup, about_item::kText},
    LayoutItemId{about_item::kGroup, about_item::kBack},
    LayoutItemId{about_item::kGroup, about_item::kFrame},
    LayoutItemId{players_item::kGroup, players_item::kNew},
    LayoutItemId{players_item::kGroup, players_item::kRename},
    LayoutItemId{players_item::kGroup, players_item::kDelete},
    LayoutItemId{players_item::kGroup, players_item::kSelect},
    LayoutItemId{players_item::kGroup, players_item::kList},
    LayoutItemId{players_item::kGroup, players_item::kTitle},
    LayoutItemId{players_item::kGroup, players_item::kFrame},
    // results screen and score submission
    LayoutItemId{results_item::kGroup, results_item::kTitle},
    LayoutItemId{results_item::kGroup, results_item::kHighScores},
    LayoutItemId{results_item::kGroup, results_item::kSubmit},
    LayoutItemId{results_item::kGroup, results_item::kFrame},
    LayoutItemId{results_item::kGroup, results_item::kPointsCaption},
    LayoutItemId{results_item::kGroup, results_item::kLivesCaption},
    LayoutItemId{results_item::kGroup, results_item::kBonusCaption},
    LayoutItemId{results_item::kGroup, results_item::kTotalCaption},
    LayoutItemId{results_item::kGroup, results_item::kPointsValue},
    LayoutItemId{results_item::kGroup, results_item::kLivesValue},
    LayoutItemId{results_item::kGroup, results_item::kBonusValue},
    LayoutItemId{results_item::kGroup, results_item::kTotalValue},
    LayoutItemId{results_item::kGroup, results_item::kSentNotice},
    LayoutItemId{results_item::kGroup, results_item::kKindCaption},
    LayoutItemId{results_item::kGroup, results_item::kKindValue},
    LayoutItemId{results_item::kGroup, results_item::kWavesCaption},
    LayoutItemId{results_item::kGroup, results_item::kWavesValue},
    LayoutItemId{submit_form_item::kGroup, submit_form_item::kTitle},
    LayoutItemId{submit_form_item::kGroup, submit_form_item::kOk},
    LayoutItemId{submit_form_item::kGroup, submit_form_item::kCancel},
    LayoutItemId{submit_form_item::kGroup, submit_form_item::kName},
    LayoutItemId{submit_form_item::kGroup, submit_form_item::kGroupField},
    LayoutItemId{submit_form_item::kGroup, submit_form_item::kNameLabel},
    LayoutItemId{submit_form_item::kGroup, submit_form_item::kGroupLabel},
    // the options screen
    LayoutItemId{options_item::kGroup, options_item::kTitle},
    LayoutItemId{options_item::kGroup, options_item::kSound},
    LayoutItemId{options_item::kGroup, options_item::kBack},
    LayoutItemId{options_item::kGroup, options_item::kFrame},
    LayoutItemId{options_item::kGroup, options_item::kMusicCaption},
    LayoutItemId{options_item::kGroup, options_item::kMusicSlider},
    LayoutItemId{options_item::kGroup, options_item::kEffectsCaption},
    LayoutItemId{options_item::kGroup, options_item::kEffectsSlider},
    LayoutItemId{options_item::kGroup, options_item::kLanguage},
    // help topic
    LayoutItemId{help_topic_item::kGroup, help_topic_item::kTitle},
    LayoutItemId{help_topic_item::kGroup, help_topic_item::kDocument},
    LayoutItemId{help_topic_item::kGroup, help_topic_item::kBack},
    LayoutItemId{help_topic_item::kGroup, help_topic_item::kFrame},
};

// The main menu's start button while a game is in progress, and otherwise.
inline constexpr int kContinueGameTextId = 200;
inline constexpr int kQuickGameTextId = 201;

// The game kinds the high-score tables keep, 0..3, named by kGameKindFirstText + kind.
inline constexpr int kGameKindCount = 4;
// A table or a replay could not be had: the server failed, or the replay cannot be played.
inline constexpr int kNotLoadedTextId = 252;
// The question before a replay abandons the running game, and its title.
inline constexpr int kAbandonGameTextId = 406;
inline constexpr int kAbandonGameTitleId = 407;
// The game kinds' names, first + mode 0..3; the hidden creature's name follows the eight creature kinds'.
inline constexpr int kGameKindFirstText = 204;
inline constexpr int kHiddenCreatureText = game_screen_item::kFirstCreatureTextId + 8;

// Every text a notice can show. A notice is shown by a NoticeText, which is made from one of these ids
// only (checked as the program compiles), and the content lint measures each in the notice.
inline constexpr std::array kNoticeTextIds = [] {
    constexpr std::array kOthers = {kLanguageNotLoadedText,           players_item::kNameInUseTextId,
                                    kNotLoadedTextId,                 results_item::kUploadFailedTextId,
                                    results_item::kNoActivePlayerTextId, help_topic_item::kNotShownTextId};
    std::array<int, kOthers.size() + storage_text::kNotices.size()> ids{};
    std::copy(kOthers.begin(), kOthers.end(), ids.begin());
    std::copy(storage_text::kNotices.begin(), storage_text::kNotices.end(), ids.begin() + kOthers.size());
    return ids;
}();

// A text a notice shows: made only from an id of kNoticeTextIds, so a notice with any other text does
// not compile.
class NoticeText {
public:
    // Implicit, so that callers pass the id's constant as it is.
    consteval NoticeText(int id) : m_id(id)
    {
        if (std::find(kNoticeTextIds.begin(), kNoticeTextIds.end(), id) == kNoticeTextIds.end())
            throw "a notice shows only a text of kNoticeTextIds";
    }
    int Id() const { return m_id; }
    friend bool operator==(NoticeText, NoticeText) = default;

private:
    int m_id;
};

inline constexpr std::array kRequiredTextIds = {
    kContinueGameTextId, kQuickGameTextId,
    kRenamePlayerPromptText, kNewPlayerPromptText, kLanguageNotLoadedText, kLanguageNameText,
    // the player files
    storage_text::kScoreNotSaved, storage_text::kSettingsNotSaved, storage_text::kPlayersNotSaved,
    storage_text::kPlayerListKept, storage_text::kSettingsKept, storage_text::kHighScoresKept,
    storage_text::kNoMorePlayers, storage_text::kStartFilesNotKept,
    // loading screen: the hint pages' titles and bodies
    1100, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1109, 1110, 1111, 1112, 1113,
    // high-score list and replay viewer
    kNotLoadedTextId, kAbandonGameTextId, kAbandonGameTitleId,
    // game screen
    kGameKindFirstText, 205, 206, 207,
    game_screen_item::kFirstTowerKindTextId, 261, 262, 263, 264, 265, 266,
    game_screen_item::kFirstCreatureTextId, 281, 282, 283, 284, 285, 286, 287, kHiddenCreatureText,
    game_screen_item::kRouteBlockedTextId, game_screen_item::kBonusTextId,
    // about screen
    about_item::kCopyrightYearText, about_item::kCopyrightText, about_item::kVersionText, about_item::kMakerText,
    about_item::kClosingText, about_item::kContactText,
    // results screen and score submission
    results_item::kLostTextId, results_item::kWonTextId, results_item::kPlaybackTextId,
    results_item::kUploadFailedTextId, results_item::kNoActivePlayerTextId,
    // help topic: the documents' file names and the notice
    help_topic_item::kFirstTopicTextId, 404, 405, help_topic_item::kNotShownTextId,
    // players screen
    players_item::kNameInUseTextId,
};

inline constexpr std::array kRequiredFontIds = {"base", "system"};

// The glyph library's icons: the game screen's menu button (at rest, pressed) and the tower kind buttons
// (kinds 0..6 in order; both of a kind button's looks use its one glyph).
inline constexpr char16_t kGlyphLibraryFile[] = u"glyphs.dat";
namespace glyph_id {
inline constexpr int kMenuButton = 100;
inline constexpr int kMenuButtonPressed = 101;
inline constexpr std::array kTowerKinds = {150, 170, 180, 190, 200, 210, 220};
// The replay viewer's buttons (at rest, pressed); the play glyph is also the play box of the
// high-score list's rows.
inline constexpr int kClose = 240;
inline constexpr int kClosePressed = 241;
inline constexpr int kPause = 250;
inline constexpr int kPausePressed = 251;
inline constexpr int kPlay = 252;
inline constexpr int kPlayPressed = 253;
inline constexpr int kFast = 254;
inline constexpr int kFastPressed = 255;
} // namespace glyph_id
inline constexpr std::array kRequiredGlyphIds = {
    glyph_id::kMenuButton,    glyph_id::kMenuButtonPressed, glyph_id::kTowerKinds[0], glyph_id::kTowerKinds[1],
    glyph_id::kTowerKinds[2], glyph_id::kTowerKinds[3],     glyph_id::kTowerKinds[4], glyph_id::kTowerKinds[5],
    glyph_id::kTowerKinds[6],
    // high-score list and replay viewer
    glyph_id::kClose, glyph_id::kClosePressed, glyph_id::kPause, glyph_id::kPausePressed, glyph_id::kPlay,
    glyph_id::kPlayPressed, glyph_id::kFast, glyph_id::kFastPressed};

// The tutorial's script: a recorded game whose hints name their own layout groups and texts.
inline constexpr char16_t kTutorialFile[] = u"tutorial.txt";

// Pictures of the resources folder that start-up opens with OpenResource, so that a missing one ends
// the start ("Missing resourrce!"): the start-up picture behind the intro and the first-start dialogs,
// and the intro's two title images. Each is a 32-bit BMP.
inline constexpr char16_t kStartUpPictureFile[] = u"current_logo.bmp";
inline constexpr char16_t kTitleFirstImageFile[] = u"korvan.bmp";
inline constexpr char16_t kTitleSecondImageFile[] = u"vane.bmp";
inline constexpr std::array<const char16_t*, 3> kRequiredPictureFiles = {kStartUpPictureFile, kTitleFirstImageFile,
                                                                        kTitleSecondImageFile};
// Optional, in the settings folder: the picture start-up shows at once in place of the intro's start.
inline constexpr char16_t kWebLogoFile[] = u"web_logo.svg";
