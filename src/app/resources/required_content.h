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

// The loading screen: the hint form's title and hint box; the plain form uses the wait overlay's
// title and text box.
inline constexpr LayoutItemId kLoadingTitleItem{27, 1};
inline constexpr LayoutItemId kLoadingHintItem{27, 4};
// The loading screen's hint pages: page n has the title text n and the body text n + 1.
inline constexpr int kFirstHintPage = 1100;
inline constexpr int kLastHintPage = 1112;
inline constexpr int kHintPageStep = 2;

// The game screen's toolbar, panels and banner (its board, caption and numbers are above): the widget
// ids are the item numbers.
inline constexpr LayoutItemId kGameMenuItem{2, 1};
inline constexpr LayoutItemId kNextWaveItem{2, 3};
inline constexpr LayoutItemId kUpgradeItem{2, 4};
inline constexpr LayoutItemId kSellItem{2, 5};
inline constexpr LayoutItemId kPanelItem{2, 7};    // the tower, creature and mode panels
inline constexpr LayoutItemId kTowerBarItem{2, 8}; // the seven kind buttons share it
inline constexpr LayoutItemId kBannerItem{2, 9};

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
};

// The main menu's start button while a game is in progress, and otherwise.
inline constexpr int kContinueGameTextId = 200;
inline constexpr int kQuickGameTextId = 201;

// The game screen's names: game kind (first + mode 0..3), tower kind (first + kind 0..6), creature kind
// (first + kind 0..7, the hidden creature at first + 8), and the two banners' texts.
inline constexpr int kGameKindFirstText = 204;
inline constexpr int kTowerKindFirstText = 260;
inline constexpr int kCreatureKindFirstText = 280;
inline constexpr int kHiddenCreatureText = kCreatureKindFirstText + 8;
inline constexpr int kRouteBlockedText = 410;
inline constexpr int kBonusText = 411; // followed by a space and the bonus

inline constexpr std::array kRequiredTextIds = {
    kContinueGameTextId, kQuickGameTextId,
    kRenamePlayerPromptText, kNewPlayerPromptText, kLanguageNotLoadedText,
    // loading screen: the hint pages' titles and bodies
    1100, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1109, 1110, 1111, 1112, 1113,
    // game screen
    kGameKindFirstText, 205, 206, 207,
    kTowerKindFirstText, 261, 262, 263, 264, 265, 266,
    kCreatureKindFirstText, 281, 282, 283, 284, 285, 286, 287, kHiddenCreatureText,
    kRouteBlockedText, kBonusText,
};

inline constexpr std::array kRequiredFontIds = {"base", "system"};

// The glyph library's icons: the game screen's menu button (at rest, pressed) and the tower kind buttons
// (kinds 0..6 in order; both of a kind button's looks use its one glyph).
inline constexpr char16_t kGlyphLibraryFile[] = u"glyphs.dat";
inline constexpr int kMenuGlyph = 100;
inline constexpr int kMenuPressedGlyph = 101;
inline constexpr std::array kTowerKindGlyphs = {150, 170, 180, 190, 200, 210, 220};
inline constexpr std::array kRequiredGlyphIds = {kMenuGlyph,          kMenuPressedGlyph,   kTowerKindGlyphs[0],
                                                 kTowerKindGlyphs[1], kTowerKindGlyphs[2], kTowerKindGlyphs[3],
                                                 kTowerKindGlyphs[4], kTowerKindGlyphs[5], kTowerKindGlyphs[6]};

// The tutorial's script: a recorded game whose hints name their own layout groups and texts.
inline constexpr char16_t kTutorialFile[] = u"tutorial.txt";
