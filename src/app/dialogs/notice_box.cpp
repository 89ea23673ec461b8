// The notice box ends on its button and returns nothing.
#include "app/dialogs/notice_box.h"

#include "app/dialogs/dialog_form.h"
#include "app/resources/resource_manager.h"
#include "gui/layout/item_layout.h"
#include "plexa/runtime.h"

NoticeBoxForm::NoticeBoxForm()
{
    auto handler = [this](const WidgetEventArg& arg) { OnWidgetEvent(arg); };
    AddMenuButton(second, m_connections, handler);
    AddTitlePanel(first, m_connections, handler);
    AddCaptionLabel(third, m_connections, handler);
    // Children are made before the layout is applied to them; focus ends on the only button.
    ApplyItemConfigToButton(Ok(), kNoticeOkItem.group, kNoticeOkItem.index);
    ApplyItemConfig(Title(), kNoticeTitleItem.group, kNoticeTitleItem.index);
    ApplyItemConfig(Text(), kNoticeTextItem.group, kNoticeTextItem.index);
    plexa::window::set_focus(Ok().Handle());
}

void NoticeBoxForm::OnWidgetEvent(const WidgetEventArg& arg)
{
    // Any click no widget handled ends the loop, whichever child sent it; nothing is recorded.
    if (UnhandledClick(arg)) plexa::quit();
}

void NoticeBoxLauncher::Show()
{
    m_form = std::make_shared<NoticeBoxForm>();
    m_form->Title().ModelAs<LabelModel>().SetText(title);
    m_form->Text().ModelAs<LabelModel>().SetText(text);
}

// The title comes from the layout item's text, and the body comes from the UI text table by id.
void ShowTextNotice(NoticeText text, LayoutItemId titleItem)
{
    ResourceManager& resources = ResourceManager::Instance();
    NoticeBoxLauncher launcher;
    launcher.title = resources.GetItemText(titleItem.group, titleItem.index);
    launcher.text = resources.GetText(text.Id());
    static_cast<ModalScope&>(launcher).Show();
    // Blocks here until a click on the notice quits the loop.
    plexa::run();
}

// The same box, captioned with the wait overlay's title item instead of the notice's own.
void ShowNotLoadedNotice() { ShowTextNotice(kNotLoadedTextId, kWaitTitleItem); }
