// The about screen's layout, its text and its one click.
#include "screens/menus/about_screen.h"

#include "app/core/program_version.h"
#include "app/resources/resource_manager.h"
#include "base/product.h"
#include "base/utf.h"
#include "gui/scene/scene_commands.h"

namespace {

// Ends each line of the about text. For example, "Version 1.2" followed by kLineEnd puts the next
// part on the following line.
constexpr char16_t kLineEnd[] = u"\n\r";
// Two line ends in a row, which leaves one empty line between the sections of the about text.
constexpr char16_t kBlankLine[] = u"\n\r\n\r";

} // namespace

// The whole screen, text included, is built during construction. Any failure while looking up an
// item leaves the constructor.
AboutScreen::AboutScreen(const ParentWindow& parent) : Screen(parent) { Layout(parent); }

void AboutScreen::Layout(const ParentWindow& parent)
{
    using namespace about_item;
    PlaceWindow(root.Handle(), LookupItemConfig(kGroup, kFrame));
    // The back button and the title are attached and configured from their items. The text box is
    // not attached like the other parts.
    Attach(third);
    ApplyItemConfigToButton(Back(), kGroup, kBack);
    Attach(first);
    ApplyItemConfig(Title(), kGroup, kTitle);

    const ItemConfig& box = LookupItemConfig(kGroup, kText);
    // The text box is made directly under the parent, sized to the corners of the text item.
    second = std::make_shared<ScrollTextBox>(parent, plexa::rect{box.x0, box.y0, box.x1, box.y1});
    TextListModel& text = Text().TextModel();
    text.SetText(ComposeAboutText());
    // Notify comes after SetText, so the box shows the newly composed text.
    text.Notify();
}

void AboutScreen::OnClick(const GuiEvent& click)
{
    // Only the back button's id does anything here. Every other click is ignored.
    if (click.widget_id == about_item::kBack) PostShowMainMenu(ShowMainMenuCommand());
}

std::u16string ComposeAboutText()
{
    using namespace about_item;
    ResourceManager& texts = ResourceManager::Instance();
    std::u16string about;
    about += kProductName;
    about += kLineEnd;
    // With major 1 and minor 2, this line reads as the version text, a space and "1.2".
    about += texts.GetText(kVersionText) + u" " + DecimalText(kProgramVersionMajor) + u"." + DecimalText(kProgramVersionMinor);
    about += kBlankLine;
    about += texts.GetText(kMakerText) + u" " + kMakerName + u" " + kLineEnd;
    about += texts.GetText(kCopyrightText) + u" " + texts.GetText(kCopyrightYearText) + kBlankLine;
    // The contact address goes on its own line, starting with one space.
    about += texts.GetText(kContactText) + kLineEnd + u" " + kContactAddress + kBlankLine;
    about += texts.GetText(kClosingText) + kBlankLine;
    return about;
}

void ShowAboutScreen() { ShowScreen<AboutScreen>(); }
