// Every layout item, text and font id the program asks the resource tables for, in one place: the code
// names its items by these constants, and the content lint checks each against every size set and
// language. Code that starts asking for another id adds it here.
#pragma once

#include "gui/hint_balloon.h"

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

// The loading screen: the hint form's title and hint box; the plain form uses the wait overlay's
// title and text box.
inline constexpr LayoutItemId kLoadingTitleItem{27, 1};
inline constexpr LayoutItemId kLoadingHintItem{27, 4};
// The loading screen's hint pages: page n has the title text n and the body text n + 1.
inline constexpr int kFirstHintPage = 1100;
inline constexpr int kLastHintPage = 1112;
inline constexpr int kHintPageStep = 2;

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
    // game screen and hint balloon
    kGameMenuItem,        kNextWaveItem,        kUpgradeItem,        kSellItem,            kPanelItem,
    kTowerBarItem,        kBannerItem,          kHintPanelLayoutItem, kHintButtonLayoutItem, kHintTextLayoutItem,
    // help topic
    LayoutItemId{help_topic_item::kGroup, help_topic_item::kTitle},
    LayoutItemId{help_topic_item::kGroup, help_topic_item::kDocument},
    LayoutItemId{help_topic_item::kGroup, help_topic_item::kBack},
    LayoutItemId{help_topic_item::kGroup, help_topic_item::kFrame},
};

// The main menu's start button while a game is in progress, and otherwise.
inline constexpr int kContinueGameTextId = 200;
inline constexpr int kQuickGameTextId = 201;

// The game kinds' names, first + mode 0..3; the hidden creature's name follows the eight creature kinds'.
inline constexpr int kGameKindFirstText = 204;
inline constexpr int kHiddenCreatureText = game_screen_item::kFirstCreatureTextId + 8;

inline constexpr std::array kRequiredTextIds = {
    kContinueGameTextId, kQuickGameTextId,
    kRenamePlayerPromptText, kNewPlayerPromptText, kLanguageNotLoadedText, kLanguageNameText,
    // loading screen: the hint pages' titles and bodies
    1100, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1109, 1110, 1111, 1112, 1113,
    // game screen
    kGameKindFirstText, 205, 206, 207,
    game_screen_item::kFirstTowerKindTextId, 261, 262, 263, 264, 265, 266,
    game_screen_item::kFirstCreatureTextId, 281, 282, 283, 284, 285, 286, 287, kHiddenCreatureText,
    game_screen_item::kRouteBlockedTextId, game_screen_item::kBonusTextId,
    // help topic: the documents' file names and the notice
    help_topic_item::kFirstTopicTextId, 404, 405, help_topic_item::kNotShownTextId,
};

inline constexpr std::array kRequiredFontIds = {"base", "system"};

// The glyph library's icons: the game screen's menu button (at rest, pressed) and the tower kind buttons
// (kinds 0..6 in order; both of a kind button's looks use its one glyph).
inline constexpr char16_t kGlyphLibraryFile[] = u"glyphs.dat";
namespace glyph_id {
inline constexpr int kMenuButton = 100;
inline constexpr int kMenuButtonPressed = 101;
inline constexpr std::array kTowerKinds = {150, 170, 180, 190, 200, 210, 220};
} // namespace glyph_id
inline constexpr std::array kRequiredGlyphIds = {
    glyph_id::kMenuButton,    glyph_id::kMenuButtonPressed, glyph_id::kTowerKinds[0], glyph_id::kTowerKinds[1],
    glyph_id::kTowerKinds[2], glyph_id::kTowerKinds[3],     glyph_id::kTowerKinds[4], glyph_id::kTowerKinds[5],
    glyph_id::kTowerKinds[6]};

// The tutorial's script: a recorded game whose hints name their own layout groups and texts.
inline constexpr char16_t kTutorialFile[] = u"tutorial.txt";
