// The help topic's layout, its document and its one way out.
#include "screens/help/help_topic_screen.h"

#include "app/dialogs/notice_box.h"
#include "app/resources/resource_manager.h"
#include "base/utf.h"
#include "gui/scene/scene_commands.h"

namespace {

constexpr const char* kDocumentDoesNotParse = "help document does not parse";
constexpr const char* kFileOutsideResources = "help document outside the resources folder";

} // namespace

HelpTopicScreen::HelpTopicScreen(const ParentWindow& parent, int textId) : Screen(parent)
{
    this->textId = textId;
    Layout(parent);
}

void HelpTopicScreen::Layout(const ParentWindow& parent)
{
    using namespace help_topic_item;
    PlaceFrame(kGroup, kFrame);
    Attach(back);
    ApplyItemConfigToButton(*back, kGroup, kBack);
    Attach(title);
    ApplyItemConfig(*title, kGroup, kTitle);
    const ItemConfig& item = LookupItemConfig(kGroup, kDocument);
    document = std::make_shared<RichTextPanel>(parent, plexa::rect{item.x0, item.y0, item.x1, item.y1});
    // The box takes the item's focus group, so that Left and Right bring the keys to it.
    SetFocusOrder(document->GetBox()->Handle(), item);
    ShowDocument();
    plexa::window::set_focus(back->Handle());
}

void HelpTopicScreen::ShowDocument()
{
    try {
        const std::u16string& fileName = ResourceManager::Instance().GetText(textId);
        if (!IsResourceRelativePath(wide_to_utf8(fileName))) throw HelpDocumentError(kFileOutsideResources);
        if (!document->Document().TryLoad(fileName)) throw HelpDocumentError(kDocumentDoesNotParse);
        // Lays the document out: unknown elements and missing pictures show here.
        document->GetBox()->NotifyModelChanged();
    } catch (const HelpDocumentError&) {
        throw;
    } catch (const std::exception& e) {
        throw HelpDocumentError(e.what());
    } catch (const char* text) {
        throw HelpDocumentError(text);
    }
}

void HelpTopicScreen::OnClick(const GuiEvent&) { PostShowHelpMenu(ShowHelpMenuCommand()); }

int ShowHelpTopicScreen(int textId)
{
    try {
        ShowScreen<HelpTopicScreen>(textId);
    } catch (const HelpDocumentError&) {
        ShowTextNotice(help_topic_item::kNotShownTextId);
    }
    return 1;
}
