// Every layout item, text and font id the program asks the resource tables for, in one place: the code
// names its items by these constants, and the content lint checks each against every size set and
// language. Code that starts asking for another id adds it here.
#pragma once

#include <array>

struct LayoutItemId {
    int group;
    int index;
};

inline constexpr LayoutItemId kScreenItem{0, 1};       // the whole screen: intro band, game backdrop
inline constexpr LayoutItemId kUiFontItem{1, 5};       // main menu's new-game button: the UI font's size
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

inline constexpr std::array kRequiredLayoutItems = {
    kScreenItem,          kUiFontItem,          kBoardItem,          kCaptionItem,         kHudMoneyItem,
    kHudScoreItem,        kHudCountdownItem,    kHudLivesItem,       kHudPreviewItem,
    // dialogs
    kMessageBoxTitleItem, kMessageBoxYesItem,   kMessageBoxNoItem,   kMessageBoxTextItem,  kTextInputTitleItem,
    kTextInputOkItem,     kTextInputCancelItem, kTextInputFieldItem, kLanguageTitleItem,   kLanguageOkItem,
    kLanguageCancelItem,  kLanguageListItem,    kWaitTitleItem,      kWaitTextItem,        kNoticeTitleItem,
    kNoticeOkItem,        kNoticeTextItem,
    // loading screen
    kLoadingTitleItem,    kLoadingHintItem,
};

inline constexpr std::array kRequiredTextIds = {
    kRenamePlayerPromptText, kNewPlayerPromptText, kLanguageNotLoadedText,
    // loading screen: the hint pages' titles and bodies
    1100, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1109, 1110, 1111, 1112, 1113,
};

inline constexpr std::array kRequiredFontIds = {"base", "system"};
