// The loading forms' widgets and layouts.
#include "app/loading/loading_form.h"

#include "app/core/start_up_state.h"
#include "app/resources/required_content.h"
#include "app/resources/resource_manager.h"
#include "graphics/surface.h"
#include "gui/core/z_order.h"
#include "gui/layout/item_layout.h"
#include "gui/look/palette.h"
#include "gui/look/theme.h"
#include "gui/text/text_box.h"

namespace {

// Only a state event with this code moves the bar behind the rest of its level; any other state
// event is dropped by the paint check below.
constexpr int kBarWiredStateCode = 0;
// The bar lies behind everything else of its level once wired.
constexpr int kBarWiredZOrder = 31;

} // namespace

LoadingProgressBar::LoadingProgressBar() : Widget(std::make_shared<LoadingProgressModel>(), plexa::flag_no_focus)
{
    // The bar stays at panel depth until its wired state event arrives.
    plexa::window::set_z_order(Handle(), z_order::kPanel);
}

void LoadingProgressBar::OnEvent(plexa::event& e)
{
    if (e.is<plexa::state_event>() && e.get<plexa::state_event>().state == kBarWiredStateCode) {
        plexa::window::set_z_order(Handle(), kBarWiredZOrder);
        return;
    }
    if (!e.is<plexa::paint_event>()) return;
    Canvas canvas(e.get<plexa::paint_event>());
    // Fills squares 0 through Step inclusive, so step 0 already shows one square; for step 2 three
    // squares start at x = kSquareInset, kSquareInset + kSquarePitch and kSquareInset + 2 *
    // kSquarePitch.
    for (int k = 0; k <= Progress().Step(); ++k) {
        const int x = kSquareInset + kSquarePitch * k;
        plexa::fill_rect(canvas.Device(), {x, kSquareInset, x + kSquareSide, kSquareInset + kSquareSide},
                         kSquareColour, palette::kOpaque);
    }
    // Invalidating after every paint asks for the next one, so a new step shows without any other
    // trigger.
    Invalidate();
}

LoadingHintBox::LoadingHintBox() : FocusWidget(std::make_shared<TextListModel>(), plexa::flag_no_focus)
{
    // Connected after the usual binding, so the listeners hear of a new text before it is wrapped.
    m_textConnection = GetModel().Changes().Connect([this](const ModelChange&) { OnTextChanged(); });
}

void LoadingHintBox::OnTextChanged()
{
    plexa::device d = plexa::create_screen_device();
    // Wraps to the window's current width, so the box must already be placed and sized when its
    // text changes.
    WrapForWidth(TextModel().List(), plexa::window::size(Handle()).width, d);
    plexa::handle_release(d);
    Invalidate();
}

void LoadingHintBox::OnEvent(plexa::event& e)
{
    if (e.is<plexa::paint_event>()) PaintTextList(e.get<plexa::paint_event>(), TextModel());
}

LoadingForm::LoadingForm(LoadingFormKind kind)
{
    // Any kind other than Hints gets the plain layout.
    if (kind == LoadingFormKind::Hints)
        LayoutHints();
    else
        LayoutPlain();
}

void LoadingForm::PlaceHintBox(int group, int index)
{
    const ItemConfig& item = LookupItemConfig(group, index);
    // Placed before the text is set, so the wrap on the change sees the item's width.
    PlaceWindow(hintBox.Handle(), item);
    hintBox.TextModel().SetText(item.text);
    hintBox.NotifyModelChanged();
}

void LoadingForm::LayoutHints()
{
    ApplyItemConfig(title, kLoadingTitleItem.group, kLoadingTitleItem.index);
    plexa::window::move_to(progressBar.Handle(), {0, 0});
    plexa::window::resize(progressBar.Handle(), BackBufferSize(), true);
    // No backdrop: the start-up picture behind the hints stays undimmed.
    plexa::window::hide(overlay.Handle());
    PlaceHintBox(kLoadingHintItem.group, kLoadingHintItem.index);
}

void LoadingForm::LayoutPlain()
{
    ApplyItemConfig(title, kWaitTitleItem.group, kWaitTitleItem.index);
    plexa::window::move_to(progressBar.Handle(), {0, 0});
    // The plain form's bar is a strip across the full width, kPlainStripHeight high, instead of
    // covering the whole back buffer.
    plexa::window::resize(progressBar.Handle(), {BackBufferSize().width, kPlainStripHeight}, true);
    PlaceHintBox(kWaitTextItem.group, kWaitTextItem.index);
}

void ShowHintPage(LoadingForm& form, int n)
{
    ResourceManager& resources = ResourceManager::Instance();
    // Page n takes its title from text id n and its body from n + 1; for page 40 these are texts
    // 40 and 41.
    form.title.ModelAs<LabelModel>().SetText(resources.GetText(n));
    TextListModel& body = form.hintBox.TextModel();
    body.SetText(resources.GetText(n + 1));
    body.Notify();
}
